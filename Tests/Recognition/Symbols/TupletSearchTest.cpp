#include "TupletPageFixture.h"
#include "RecogOptionScope.h"

#include "Locator/LocBeamPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

// The stave's first line at row 150; brackets drawn on row 100 above it.
constexpr int kRow = 100;

// A hook at column x: down (extent > 0) or up (extent < 0) from the row.
void Hook(TupletPage& page, int x, int extent)
{
    if (extent > 0)
        page.Fill(x, kRow, x + 2, kRow + extent);
    else
        page.Fill(x, kRow + extent, x + 2, kRow + 1);
}

// A bracket broken for its number: halves 200-240 and 280-320 on kRow,
// hooked 14 rows down at their outer ends.
void SplitBracket(TupletPage& page)
{
    page.Fill(200, kRow, 240, kRow + 1);
    Hook(page, 200, 14);
    page.Fill(280, kRow, 320, kRow + 1);
    Hook(page, 318, 14);
}

TEST(TupletSearchTest, TheHooksOfARunDecideWhetherItIsABracket)
{
    const struct {
        const char* name;
        int left, right;
        std::size_t count;
        bool complete;
    } cases[] = {
        {"hooks of 8", 8, 8, 0, false},
        {"hooks of 9", 9, 9, 1, true},
        {"hooks of 1.5 S", 30, 30, 1, true},
        {"hooks longer than 1.5 S", 31, 31, 0, false},
        {"twice the other", 20, 10, 1, true},
        {"more than twice the other", 20, 9, 1, false},
        {"hooks pointing different ways", 12, -12, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        page.Fill(200, kRow, 320, kRow + 1);
        Hook(page, 200, c.left);
        Hook(page, 318, c.right);
        CLocArches& arcs = page.Ready();
        page.Digit(255, kRow + 6, 10, 12, 3);
        EXPECT_FALSE(arcs.FindTupletBracket(CRect(200, kRow, 320, kRow)));
        ASSERT_EQ(arcs.tuplets.size(), c.count);
        if (c.count == 0)
            continue;
        const CTuplet& t = *arcs.tuplets[0];
        EXPECT_EQ(t.IsComplete(), c.complete);
        EXPECT_EQ(t.side, -1);
        EXPECT_EQ(t.kind, 1);
        EXPECT_EQ(t.rect.left, 200);
        EXPECT_EQ(t.rect.right, 320);
        if (c.complete) {
            EXPECT_EQ(t.number, 3);
            EXPECT_EQ(t.leftPart.right, 252);
            EXPECT_EQ(t.rightPart.left, 268);
        } else {
            EXPECT_TRUE(t.rightPart.IsRectEmpty());
        }
    }
}

TEST(TupletSearchTest, TwoHalvesMergeOverTheirNumberAndALaterOverlappingHalfIsDropped)
{
    TupletPage page;
    page.Stave5(150);
    SplitBracket(page);
    CLocArches& arcs = page.Ready();

    arcs.FindTupletBracket(CRect(200, kRow, 240, kRow));
    ASSERT_EQ(arcs.tuplets.size(), 1u);
    const CRect firstHalf = arcs.tuplets[0]->rect;
    // No number between them: each half stays alone, the first unchanged.
    arcs.FindTupletBracket(CRect(280, kRow, 320, kRow));
    ASSERT_EQ(arcs.tuplets.size(), 2u);
    EXPECT_EQ(arcs.tuplets[0]->rect, firstHalf);
    EXPECT_TRUE(arcs.tuplets[0]->rightPart.IsRectEmpty());

    arcs.tuplets.pop_back();
    page.Digit(254, kRow + 2, 12, 12, 5);
    arcs.FindTupletBracket(CRect(280, kRow, 320, kRow));
    ASSERT_EQ(arcs.tuplets.size(), 1u);
    const CTuplet& t = *arcs.tuplets[0];
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(t.number, 5);
    EXPECT_EQ(t.numberRect, CRect(254, kRow + 2, 266, kRow + 14));
    EXPECT_EQ(t.rect.left, 200);
    EXPECT_EQ(t.rect.right, 320);

    CTuplet half(&page.Locator());
    half.SetSide(-1);
    half.SetLeftPart(CRect(205, kRow + 8, 236, kRow + 20));
    arcs.AddOrMergeTuplet(half);
    ASSERT_EQ(arcs.tuplets.size(), 1u);
    EXPECT_EQ(arcs.tuplets[0]->leftPart.left, 200);
}

TEST(TupletSearchTest, DigitsThreeFiveAndSixLookForABracketBesideThem)
{
    for (const int digit : {3, 4, 5, 6, 7}) {
        SCOPED_TRACE(digit);
        TupletPage page;
        page.Stave5(150);
        // A line left of the digit with its hook down at the outer end.
        page.Fill(230, kRow, 296, kRow + 1);
        Hook(page, 230, 12);
        CLocArches& arcs = page.Ready();
        page.Digit(300, kRow - 7, 10, 14, digit);
        arcs.FindTupletsFromNumbers();
        const bool searched = digit == 3 || digit == 5 || digit == 6;
        ASSERT_EQ(arcs.tuplets.size(), searched ? 1u : 0u);
        if (!searched)
            continue;
        const CTuplet& t = *arcs.tuplets[0];
        EXPECT_EQ(t.side, -1);
        EXPECT_EQ(t.number, digit);
        // The part reaches down to the end of its hook.
        EXPECT_EQ(t.leftPart, CRect(230, kRow, 296, kRow + 12));
        EXPECT_EQ(t.numberRect, CRect(300, kRow - 7, 310, kRow + 7));
    }
}

TEST(TupletSearchTest, TheHalvesBesideADigitBecomeOneTuplet)
{
    // Halves 200-240 and 256-296 of a line three rows thick, hooked 14 rows
    // at their outer ends, a 3 from the digit list between them on the line.
    // The page's text may hold the left half and the 3 read together as
    // letters, or a syllable on the digit alone.
    enum class Word { None, BracketAndDigit, Syllable };
    const struct {
        const char* name;
        int hook;
        Word word;
        bool merged;
    } cases[] = {
        {"above the notes", 14, Word::None, true},
        {"below the notes", -14, Word::None, true},
        {"read with the bracket as letters", 14, Word::BracketAndDigit, true},
        {"a syllable on the digit", 14, Word::Syllable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        page.Fill(200, kRow, 240, kRow + 3);
        page.Fill(256, kRow, 296, kRow + 3);
        for (const int x : {200, 294}) {
            if (c.hook > 0)
                page.Fill(x, kRow, x + 2, kRow + c.hook);
            else
                page.Fill(x, kRow + c.hook, x + 2, kRow + 3);
        }
        if (c.word == Word::BracketAndDigit)
            page.words.front().push_back(TupletPage::Char("ra", CRect(200, kRow - 10, 256, kRow + 12)));
        if (c.word == Word::Syllable)
            page.words.front().push_back(TupletPage::Char("la", CRect(240, kRow - 8, 256, kRow + 10)));
        CLocArches& arcs = page.Ready();
        page.Digit(242, kRow - 7, 12, 16, 3);
        arcs.FindTupletsFromNumbers();
        ASSERT_EQ(arcs.tuplets.size(), c.merged ? 1u : 2u);
        const CTuplet& t = *arcs.tuplets[0];
        EXPECT_EQ(t.side, c.hook > 0 ? -1 : 1);
        EXPECT_EQ(t.IsComplete(), c.merged);
        if (!c.merged)
            continue;
        EXPECT_EQ(t.number, 3);
        EXPECT_EQ(t.numberRect, CRect(242, kRow - 7, 254, kRow + 9));
        EXPECT_EQ(t.rect.left, 200);
        EXPECT_EQ(t.rect.right, 296);
    }
}

TEST(TupletSearchTest, TheHalvesBesideOneDigitMergeWhenSlantedOrTouchedByALineHookedTheOtherWay)
{
    // Halves 200-240 and 256-296 hooked 14 rows down at their outer ends, a
    // 5 from the digit list between them. Slanted, the right half stands 24
    // rows lower, more than two beam thicknesses, beside a taller 5. A slur leaving
    // the right hook is held as a lone line hooked upwards, found without a
    // number, over the right half's columns.
    const struct {
        const char* name;
        int drop, digitTop, digitHeight;
        bool slur;
    } cases[] = {
        {"level", 0, kRow - 7, 16, false},
        {"slanted", 24, kRow - 2, 28, false},
        {"a slur leaving the right hook", 0, kRow - 7, 16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(200);
        page.Fill(200, kRow, 240, kRow + 1);
        page.Fill(200, kRow, 202, kRow + 14);
        page.Fill(256, kRow + c.drop, 296, kRow + c.drop + 1);
        page.Fill(294, kRow + c.drop, 296, kRow + c.drop + 14);
        CLocArches& arcs = page.Ready();
        if (c.slur) {
            CTuplet line(&page.Locator());
            line.SetSide(1);
            line.SetLeftPart(CRect(294, kRow + 4, 380, kRow + 14));
            arcs.AddOrMergeTuplet(line);
        }
        page.Digit(242, c.digitTop, 12, c.digitHeight, 5);
        arcs.FindTupletsFromNumbers();
        ASSERT_EQ(arcs.tuplets.size(), c.slur ? 2u : 1u);
        const CTuplet& t = *arcs.tuplets.back();
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(t.side, -1);
        EXPECT_EQ(t.number, 5);
        EXPECT_EQ(t.rect.left, 200);
        EXPECT_EQ(t.rect.right, 296);
    }
}

TEST(TupletSearchTest, GroupNumbersTouchingTheirBeamAreTakenAndUnknownOnesAdded)
{
    // Spacing 20: a group's digit 23 rows tall or more, narrower than tall,
    // standing on its beam (rows 40 to 50, columns 80 to 580, under
    // numbers at rows 17 to 40) is taken. A bracket's tuplet, a half, a
    // low, a wide number and one on a line two rows thick stay in the list.
    TupletPage page;
    page.Stave5(150);
    page.Fill(80, 40, 580, 50);
    page.Fill(620, 40, 660, 42);
    CLocArches& arcs = page.Ready();
    const auto add = [&](int kind, bool complete, int left, int width, int height, int bottom) {
        auto tuplet = std::make_unique<CTuplet>(&page.Locator());
        tuplet->kind = kind;
        tuplet->numberRect = CRect(left + 30, bottom - height, left + 30 + width, bottom);
        tuplet->SetLeftPart(CRect(left, 100, left + 20, 110));
        if (complete)
            tuplet->SetRightPart(CRect(left + 60, 100, left + 80, 110));
        tuplet->SetSide(-1);
        arcs.tuplets.push_back(std::move(tuplet));
    };
    add(2, true, 100, 16, 23, 40);
    add(1, true, 200, 16, 23, 40);
    add(2, false, 300, 16, 23, 40);
    add(2, true, 400, 16, 22, 40);
    add(2, true, 500, 23, 23, 40);
    add(2, true, 600, 16, 23, 40);
    std::vector<std::unique_ptr<CTuplet>> taken = arcs.TakeTouchingGroupTuplets();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->rect.left, 100);
    std::vector<int> kept;
    for (const auto& tuplet : arcs.tuplets)
        kept.push_back(tuplet->rect.left);
    EXPECT_EQ(kept, (std::vector<int>{200, 300, 400, 500, 600}));

    // Back on a list that has a tuplet over it, it is not added again;
    // on one without, it is.
    arcs.tuplets.resize(1);
    arcs.tuplets[0]->SetLeftPart(CRect(150, 100, 170, 110));
    arcs.AddUnknownTuplets(taken);
    EXPECT_EQ(arcs.tuplets.size(), 1u);
    EXPECT_TRUE(taken.empty());
    taken.push_back(std::make_unique<CTuplet>(&page.Locator()));
    taken[0]->SetLeftPart(CRect(600, 100, 620, 110));
    taken[0]->SetRightPart(CRect(640, 100, 660, 110));
    arcs.AddUnknownTuplets(taken);
    ASSERT_EQ(arcs.tuplets.size(), 2u);
    EXPECT_EQ(arcs.tuplets[1]->rect.left, 600);
}

TEST(TupletSearchTest, AGroupNumberMeetsASlopedBeamAlongHalfItsFootAndMayReachPastItsEnd)
{
    // Spacing 20: a number over columns 130 to 146, its foot on row 40;
    // the beam below it, 10 rows thick, its top edge on the foot's row up
    // to column `level`, then falling (or rising) one row per `slope`
    // columns.
    const struct {
        const char* name;
        int from;   // the beam's first column
        int level;  // the last column its edge meets the foot at
        int slope;  // columns per row; negative rises, 0 level
        int number;
        bool taken;
    } cases[] = {
        {"level", 80, 300, 0, 5, true},
        {"level, any number", 80, 300, 0, 9, true},
        {"meeting half the foot, then falling away", 80, 138, 2, 3, true},
        {"falling away, then meeting half the foot", 80, 138, -2, 6, true},
        {"ending under the number's middle", 136, 300, 0, 3, true},
        {"ending under less than half of it", 140, 300, 0, 3, false},
        {"meeting the foot at a corner only", 80, 132, 3, 5, false},
        {"sloped under a number groups are seldom counted in", 80, 138, 2, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        for (int x = c.from; x < 300; ++x) {
            int drop = 0;
            if (c.slope > 0 && x > c.level)
                drop = (x - c.level) / c.slope;
            else if (c.slope < 0 && x < 146 - (c.level - 130))
                drop = (146 - (c.level - 130) - x) / -c.slope;
            page.Fill(x, 40 + drop, x + 1, 50 + drop);
        }
        CLocArches& arcs = page.Ready();
        auto tuplet = std::make_unique<CTuplet>(&page.Locator());
        tuplet->kind = 2;
        tuplet->number = c.number;
        tuplet->numberRect = CRect(130, 17, 146, 40);
        tuplet->SetLeftPart(CRect(100, 100, 120, 110));
        tuplet->SetRightPart(CRect(160, 100, 180, 110));
        tuplet->SetSide(-1);
        arcs.tuplets.push_back(std::move(tuplet));
        EXPECT_EQ(arcs.TakeTouchingGroupTuplets().size(), c.taken ? 1u : 0u);
    }
}

// Heads beside a number are no beam: their ink comes up to the foot at
// both ends and falls away between. Nor is a stem going on below a thin
// shape read as a number: it spans half its columns, but not half a
// spacing.
TEST(TupletSearchTest, HeadsOrAStemAtANumbersFootAreNoBeam)
{
    const struct {
        const char* name;
        int numberLeft, numberRight;
        std::vector<CRect> ink;
    } cases[] = {
        {"heads at both ends", 130, 146, {CRect(125, 40, 134, 50), CRect(134, 45, 142, 55), CRect(142, 40, 151, 50)}},
        {"a stem", 130, 138, {CRect(134, 40, 138, 80)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        for (const CRect& r : c.ink)
            page.Fill(r.left, r.top, r.right, r.bottom);
        CLocArches& arcs = page.Ready();
        auto tuplet = std::make_unique<CTuplet>(&page.Locator());
        tuplet->kind = 2;
        tuplet->number = 3;
        tuplet->numberRect = CRect(c.numberLeft, 17, c.numberRight, 40);
        tuplet->SetLeftPart(CRect(100, 100, 120, 110));
        tuplet->SetRightPart(CRect(160, 100, 180, 110));
        tuplet->SetSide(-1);
        arcs.tuplets.push_back(std::move(tuplet));
        EXPECT_TRUE(arcs.TakeTouchingGroupTuplets().empty());
    }
}

TEST(TupletSearchTest, TheHalvesOfASlopedBracketMergeOverTheirNumberWhenOnOneLine)
{
    // A bracket over a rising group, hooked 14 rows down at its outer ends:
    // halves 150-246 and 282-378 climbing a row every six columns, so no row
    // holds a run of even a head, and their middles stand 22 rows apart. The
    // engine reads a 6 in the gap. Lifted off the left half's line, the
    // right half is another mark's. A half alone is no tuplet. The page is
    // passed over twice, its tuplets dropped in between, as the page
    // locator does over the erased image first.
    enum class Right { OnTheLine, Lifted, None };
    const struct {
        const char* name;
        Right right;
    } cases[] = {
        {"on one line", Right::OnTheLine},
        {"the right half lifted off the line", Right::Lifted},
        {"the left half alone", Right::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(260);
        page.Line(150, 180, 246, 164, 2);
        page.Fill(150, 180, 152, 194);
        if (c.right != Right::None) {
            const int right = c.right == Right::Lifted ? 146 : 158;
            page.Line(282, right, 378, right - 16, 2);
            page.Fill(376, right - 16, 378, right - 2);
        }
        page.Fill(258, 150, 270, 172);
        page.engineReads = {TupletPage::Char("6", CRect(258, 150, 270, 172))};
        CLocArches& arcs = page.Ready();
        arcs.LocatePage(*page.staves);
        arcs.tuplets.clear();
        arcs.LocatePage(*page.staves);
        if (c.right != Right::OnTheLine) {
            EXPECT_TRUE(arcs.tuplets.empty());
            continue;
        }
        ASSERT_EQ(arcs.tuplets.size(), 1u);
        const CTuplet& t = *arcs.tuplets[0];
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(t.number, 6);
        EXPECT_EQ(t.side, -1);
        EXPECT_EQ(t.rect.left, 150);
        EXPECT_EQ(t.rect.right, 379);
    }
}

TEST(TupletSearchTest, AWholeSlopedBracketHookedDownBelowAStaveNumbersTheStaveBelow)
{
    // The bracket of the sloped test, hooked down towards the notes of the
    // lower stave but standing nearer the upper one's lines: whole, it is
    // the lower stave's, as a level bracket would be.
    TupletPage page(700, 600);
    page.Stave5(40);
    page.Stave5(450);
    page.Line(150, 180, 246, 164, 2);
    page.Fill(150, 180, 152, 194);
    page.Line(282, 158, 378, 142, 2);
    page.Fill(376, 142, 378, 156);
    page.Fill(258, 150, 270, 172);
    page.engineReads = {TupletPage::Char("6", CRect(258, 150, 270, 172))};
    CLocArches& arcs = page.Ready();
    arcs.LocatePage(*page.staves);
    ASSERT_EQ(arcs.tuplets.size(), 1u);
    EXPECT_EQ(arcs.tuplets[0]->number, 6);
    EXPECT_EQ(arcs.tuplets[0]->side, -1);
    EXPECT_EQ(arcs.tuplets[0]->stave, 1);
}

TEST(TupletSearchTest, ThePagePassLooksForTupletsOnlyWithTheOptionOn)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        RecogOptionScope option(kOptionRecognizeTuplets, on);
        TupletPage page;
        page.Stave5(150);
        page.Fill(200, kRow, 320, kRow + 1);
        Hook(page, 200, 12);
        Hook(page, 318, 12);
        CLocArches& arcs = page.Ready();
        page.Digit(255, kRow + 6, 10, 12, 3);
        arcs.LocatePage(*page.staves);
        EXPECT_EQ(arcs.tuplets.size(), on ? 1u : 0u);
    }
}

TEST(TupletSearchTest, AnArcOverADigitStaysASlurAndMakesNoTuplet)
{
    // A cap above the stave with a 3 under its top, as a slur over a
    // triplet's number is drawn.
    RecogOptionScope option(kOptionRecognizeTuplets, true);
    TupletPage page;
    page.Stave5(150);
    page.FlatArc(300, kRow, 40, 12, 12);
    CLocArches& arcs = page.Ready();
    page.Digit(314, kRow + 4, 10, 12, 3);
    EXPECT_TRUE(arcs.TraceArc(CRect(300, kRow, 340, kRow), true));
    ASSERT_EQ(arcs.arcs.size(), 1u);
    EXPECT_EQ(arcs.arcs[0]->code, kArcTie);
    EXPECT_TRUE(arcs.tuplets.empty());
}

TEST(TupletSearchTest, AMissingHalfIsFoundAlongTheRowsOfThePresentOne)
{
    TupletPage page;
    page.Stave5(150);
    SplitBracket(page);
    CLocArches& arcs = page.Ready();
    page.Digit(254, kRow + 2, 12, 12, 6);
    CTuplet half(&page.Locator());
    half.SetSide(-1);
    half.SetLeftPart(CRect(200, kRow, 240, kRow + 14));
    EXPECT_TRUE(half.CompleteHooks(arcs, arcs.CurrentParams()));
    EXPECT_TRUE(half.IsComplete());
    EXPECT_EQ(half.number, 6);
    EXPECT_EQ(half.rightPart.right, 320);
    EXPECT_EQ(half.rect.right, 320);
}

// A beam on row 100 over stems hanging from it at 300, 250, 200 and 150;
// a second line joins the two left ones. With one stem only the first.
// Side 1 has the beam at the stems' lower ends. A beam that rises climbs
// that many rows from each stem to the next on its right.
void Beam(TupletPage& page, int stems, int side = 0, int rise = 0)
{
    CLocStave& stave = *page.Locator().GetStave(0);
    const std::array<std::array<int, 3>, 4> ends = {{{300, 1, 1}, {250, 1, 1}, {200, 2, 1}, {150, 1, 2}}};
    CLocBeamPage beam(&page.Locator());
    const auto rowAt = [&](int x) { return 100 - rise * (x - 150) / 50; };
    for (int i = 0; i < stems; ++i) {
        const auto& [x, left, right] = ends[static_cast<std::size_t>(i)];
        CLocStem stem(&page.Locator(), true);
        const int row = rowAt(x);
        stem.rect = stem.bounds = CRect(x, row, x + 4, 230);
        stem.endLines[0] = {left, right, row, row + 8 * left, row + 8 * right, 8, 0.0};
        stave.InsertStem(i, stem);
        beam.AddStem(0, i, side);
    }
    TLocBeam line(&page.Locator());
    line.present = 1;
    line.start = CPoint(150, 100);
    line.end = CPoint(303, rowAt(303));
    line.thickness = 8;
    beam.SetBeam(line);
    page.Locator().beams.AddPage(beam);
}

TEST(TupletSearchTest, ANumberOverABeamOfTwoOrMoreStemsMakesABeamedTuplet)
{
    for (const int stems : {1, 4}) {
        SCOPED_TRACE(stems);
        TupletPage page;
        page.Stave5(150);
        CLocArches& arcs = page.Ready();
        Beam(page, stems);
        page.Digit(220, 70, 12, 16, 3);
        arcs.FindBeamedGroupTuplets();
        ASSERT_EQ(arcs.tuplets.size(), stems > 1 ? 1u : 0u);
        if (stems == 1)
            continue;
        const CTuplet& t = *arcs.tuplets[0];
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(t.kind, 2);
        EXPECT_EQ(t.number, 3);
        EXPECT_EQ(t.side, -1);
        EXPECT_EQ(t.numberRect, CRect(220, 70, 232, 86));
        EXPECT_EQ(t.rect.left, 130 - ArcPage::kN / 2);
        EXPECT_EQ(t.rect.right, 325);
    }
}

TEST(TupletSearchTest, AShapeWiderThanTallBesideTheBeamIsNoDigit)
{
    // A 7 read over the beam's middle, a slur crossing it or not; half as
    // wide again as tall it is a slur's arc running along the beam.
    for (const int width : {12, 16, 24}) {
        SCOPED_TRACE(width);
        TupletPage page;
        page.Stave5(150);
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        page.Digit(220, 70, width, 16, 7);
        arcs.FindBeamedGroupTuplets();
        ASSERT_EQ(arcs.tuplets.size(), width < 24 ? 1u : 0u);
        if (width < 24)
            EXPECT_EQ(arcs.tuplets[0]->number, 7);
    }
}

TEST(TupletSearchTest, ANumberBetweenTwoBeamsIsTheNearerOnesAlone)
{
    // Beam A on row 100 over stems down to the stave; beam B on row 40
    // under stems rising from it, its number looked for below it. Both
    // zones hold the digit: on rows 70 to 86 it is 14 rows from A and 30
    // from B, on rows 60 to 76 24 from A and 20 from B.
    for (const auto& [top, side] : {std::pair{70, -1}, {60, 1}}) {
        SCOPED_TRACE(top);
        TupletPage page;
        page.Stave5(150);
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        CLocStave& stave = *page.Locator().GetStave(0);
        CLocBeamPage upper(&page.Locator());
        for (int i = 0; i < 3; ++i) {
            CLocStem stem(&page.Locator(), true);
            const int x = 160 + 60 * i;
            stem.rect = stem.bounds = CRect(x, 0, x + 4, 48);
            stem.endLines[1] = {1, 1, 40, 40, 40, 8, 0.0};
            stave.InsertStem(4 + i, stem);
            upper.AddStem(0, 4 + i, 1);
        }
        TLocBeam line(&page.Locator());
        line.present = 1;
        line.start = CPoint(160, 40);
        line.end = CPoint(284, 40);
        line.thickness = 8;
        upper.SetBeam(line);
        page.Locator().beams.AddPage(upper);
        page.Digit(220, top, 12, 16, 3);
        arcs.FindBeamedGroupTuplets();
        ASSERT_EQ(arcs.tuplets.size(), 1u);
        EXPECT_EQ(arcs.tuplets[0]->side, side);
    }
}

TEST(TupletSearchTest, ATwoOrFourOverThreeChordsAloneIsAThree)
{
    // Three chords come to three units: a 2 or 4 read over them is a
    // misread 3. Over four chords, or three with a rest among them, the
    // number stays; other numbers over three chords stay too. A slur's thin
    // stroke read as the 2 or 4 is no 3 (number 0: no tuplet).
    const struct {
        int stems;
        bool rest;
        int read;
        int number;
        bool slur = false;
    } cases[] = {{3, false, 4, 3}, {4, false, 4, 4}, {3, true, 4, 4}, {3, false, 2, 3},
                 {4, false, 2, 2}, {3, true, 2, 2},  {3, false, 5, 5}, {3, false, 4, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stems + 10 * c.rest + 100 * c.read + 1000 * c.slur);
        TupletPage page;
        page.Stave5(150);
        if (c.slur)
            for (int x = 245; x < 257; ++x)
                page.Fill(x, 71 + (x - 245) * 4 / 3, x + 1, 74 + (x - 245) * 4 / 3);
        CLocArches& arcs = page.Ready();
        Beam(page, c.stems);
        if (c.rest)
            page.Locator().rests.Add(0, CRect(270, 170, 282, 200), 5, 0);
        page.Digit(245, 70, 12, 16, c.read);
        arcs.FindBeamedGroupTuplets();
        ASSERT_EQ(arcs.tuplets.size(), c.number != 0 ? 1u : 0u);
        if (c.number != 0)
            EXPECT_EQ(arcs.tuplets[0]->number, c.number);
    }
}

TEST(TupletSearchTest, AGroupsTupletTakesInAStemBesideItsBeamThatHoldsABeamPieceAlone)
{
    // The beam runs over the stems 150 .. 303 with a 3 over its middle; a
    // chord of one head left of its stem stands beside it, the group going
    // on past a rest. Its tuplet starts at 130 - N / 2 and ends at 325
    // without it.
    struct Extra {
        int x, lines, end = 0;
    };
    const struct {
        const char* name;
        std::vector<Extra> stems;
        bool clefBetween;
        int left, right;
    } cases[] = {
        {"a piece left of the beam", {{100, 2}}, false, 100 - ArcPage::kN, 325},
        {"a piece right of the beam", {{350, 1}}, false, 130 - ArcPage::kN / 2, 354},
        {"a piece at the end away from the beam", {{100, 2, 1}}, false, 100 - ArcPage::kN, 325},
        {"a quarter beside the beam", {{100, 0}}, false, 130 - ArcPage::kN / 2, 325},
        {"more than four heads off", {{80, 2}}, false, 130 - ArcPage::kN / 2, 325},
        {"a quarter between", {{100, 2}, {128, 0}}, false, 130 - ArcPage::kN / 2, 325},
        {"a clef between", {{100, 2}}, true, 130 - ArcPage::kN / 2, 325},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        CLocStave& stave = *page.Locator().GetStave(0);
        for (const Extra& e : c.stems) {
            CLocStem stem(&page.Locator(), true);
            stem.rect = stem.bounds = CRect(e.x, 100, e.x + 4, 230);
            stem.noteCount = 1;
            stem.notes[0].rect = CRect(e.x - ArcPage::kN, 215, e.x, 230);
            stem.endLines[static_cast<std::size_t>(e.end)].leftCount = e.lines;
            stave.InsertStem(stave.GetStemCount(), stem);
        }
        if (c.clefBetween)
            page.Locator().clefs.Add(0, CRect(110, 150, 125, 230), 1);
        page.Digit(220, 70, 12, 16, 3);
        arcs.FindBeamedGroupTuplets();
        ASSERT_EQ(arcs.tuplets.size(), 1u);
        EXPECT_EQ(arcs.tuplets[0]->rect.left, c.left);
        EXPECT_EQ(arcs.tuplets[0]->rect.right, c.right);
    }
}

TEST(TupletSearchTest, ADigitAmongTheGroupsStemsCountsOnlyAsThreeFiveOrSixAndAnEightOverItOnlyAsTheNetsThreeFiveOrSix)
{
    // Row 150 lies between the beam and the heads: only the last resort,
    // the page's digits anywhere beside the stems, looks there; row 70 is
    // the number's place over the beam. An 8 read there is an ottava's
    // unless the digit net reads the shape as a tuplet's 3, 5 or 6.
    const struct {
        int y;
        int digit;
        int net;
        int number;
    } cases[] = {{150, 1, -1, 0}, {150, 4, -1, 0}, {150, 5, -1, 5}, {70, 6, -1, 6}, {70, 8, -1, 0},
                 {70, 8, 8, 0},   {70, 8, 2, 0},   {70, 8, 5, 5},   {70, 8, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.digit << " " << c.net);
        TupletPage page;
        page.Stave5(150);
        page.Fill(220, c.y, 232, c.y + 16);
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        page.Digit(220, c.y, 12, 16, c.digit);
        // The net's codes count the digits from 17; -1 is no reading.
        page.Locator().digits.SetClassifier([&c](const TXYWHRect&) { return c.net < 0 ? -1 : 17 + c.net; });
        arcs.FindBeamedGroupTuplets();
        ASSERT_EQ(arcs.tuplets.size(), c.number != 0 ? 1u : 0u);
        if (c.number != 0)
            EXPECT_EQ(arcs.tuplets[0]->number, c.number);
    }
}

TEST(TupletSearchTest, ANumberReadBeyondTheStaveStandsAloneNotAsAWordsFirstLetter)
{
    // The stave's first line at row 70: the zone over the beam (row 100)
    // reaches into it, so the number is looked for above the stave, rows 20
    // to 60. The engine reads a 5 at 220-232 there; a letter may stand next
    // to it, as the "e" of a pedal mark beside its "P"; so may the number's
    // own stroke that the box read cuts off, or a slur's end, a line 3
    // rows thick falling one row a column into its foot from the left.
    const struct {
        const char* name;
        CRect ink;
        bool found;
        bool slurEnd = false;
    } cases[] = {
        {"alone", CRect(), true},
        {"a letter two columns off", CRect(234, 33, 244, 48), false},
        {"a letter four columns off", CRect(236, 33, 246, 48), true},
        // Touching the digit, the letter makes a shape wider than tall.
        {"a letter touching it", CRect(232, 33, 246, 48), false},
        {"the top of a 6 reaching past the box", CRect(228, 18, 238, 31), true},
        // A thick beam its foot runs into: grown over it, the shape reaches
        // the widest it may grow, and the beam runs on past it.
        {"a thick beam under its foot", CRect(170, 44, 290, 62), true},
        {"a slur's end running into its foot", CRect(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(70);
        page.Fill(220, 25, 232, 48);
        if (!c.ink.IsRectEmpty())
            page.Fill(c.ink.left, c.ink.top, c.ink.right, c.ink.bottom);
        if (c.ink.Width() > 100)
            page.Fill(224, 16, 228, 25);
        if (c.slurEnd)
            for (int x = 180; x < 220; ++x)
                page.Fill(x, x - 175, x + 1, x - 172);
        page.engineReads = {TupletPage::Char("5", CRect(220, 25, 232, 48))};
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        arcs.FindBeamedGroupTuplets();
        ASSERT_EQ(arcs.tuplets.size(), c.found ? 1u : 0u);
        if (c.found)
            EXPECT_EQ(arcs.tuplets[0]->number, 5);
    }
}

TEST(TupletSearchTest, ANumberStandsBeyondTheMarksOverTheBeam)
{
    // An accent over the beam (row 100) at rows 80 to 95 fills the zone
    // next to it; the page's 5 stands above the accent, rows 45 to 68.
    // Only a mark on the beam's side moves the zone: one below the chord
    // is no mark over the beam.
    for (const auto& [bit, found] :
         {std::pair{CLocStem::kMarkAccentAbove, true}, {CLocStem::kMarkAccentBelow, false}}) {
        SCOPED_TRACE(bit);
        TupletPage page;
        page.Stave5(150);
        page.Fill(244, 80, 258, 95);
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        CLocStem& stem = *page.Locator().GetStave(0)->GetStem(1);
        stem.marks = bit;
        stem.markRects[bit == CLocStem::kMarkAccentAbove ? 4 : 5] = CRect(244, 80, 258, 95);
        page.Digit(220, 45, 12, 23, 5);
        arcs.FindBeamedGroupTuplets();
        ASSERT_EQ(arcs.tuplets.size(), found ? 1u : 0u);
        if (found)
            EXPECT_EQ(arcs.tuplets[0]->numberRect, CRect(220, 45, 232, 68));
    }
}

TEST(TupletSearchTest, ADigitReadBesideTheHeadsStandsMoreThanASpacingTallAndAlone)
{
    // Spacing 20, the heads ending at row 230 as in the test after: the 5
    // the engine reads in the zone below them is a tuplet's from 23 rows
    // on; a shorter shape there is a slur's end or a head's top. A letter
    // just left of it makes it a chord name's digit (the "7" of "G7").
    const struct {
        int height;
        bool letter;
        bool found;
    } cases[] = {{23, false, true}, {22, false, false}, {16, false, false}, {23, true, false}};
    for (const auto& [height, letter, found] : cases) {
        SCOPED_TRACE(testing::Message() << height << (letter ? " after a letter" : ""));
        TupletPage page;
        page.Stave5(150);
        page.Fill(220, 235, 232, 235 + height);
        if (letter)
            page.Fill(204, 236, 218, 258);
        page.engineReads = {TupletPage::Char("5", CRect(220, 235, 232, 235 + height))};
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        arcs.FindBeamedGroupTuplets();
        EXPECT_EQ(arcs.tuplets.size(), found ? 1u : 0u);
    }
}

TEST(TupletSearchTest, ANumberReadBesideTheHeadsMustSitInTheZoneLookedAt)
{
    // The heads end at row 230; the zone looked at beside them is two
    // spacings below. The engine reports the shape it read either there or
    // back among the heads, as a crop grown towards them reads an accidental.
    for (const auto& [top, found] : {std::pair{235, true}, {205, false}}) {
        SCOPED_TRACE(top);
        TupletPage page;
        page.Stave5(150);
        page.Fill(220, 235, 232, 258);
        page.engineReads = {TupletPage::Char("5", CRect(220, top, 232, top + 23))};
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        arcs.FindBeamedGroupTuplets();
        ASSERT_EQ(arcs.tuplets.size(), found ? 1u : 0u);
        if (found)
            EXPECT_EQ(arcs.tuplets[0]->number, 5);
    }
}

TEST(TupletSearchTest, ADigitOfThePagePastTheBeamsEndNumbersTheGroupItCentres)
{
    // The beam runs from 130 to 324 on row 100 with the stems below it, or
    // above it (side 1); its own search looks at its middle half only. A
    // group going on past the beam in rests has its number centred over
    // all of it.
    const struct {
        const char* name;
        int stems, x, y, digit;
        bool fromText, found;
        int side = 0;
        bool onStem = false;
        int staveEnd = 650;
    } cases[] = {
        {"past the end", 4, 320, 70, 5, false, true},
        {"under a beam below its stems", 4, 320, 112, 5, false, true, 1},
        {"read by the page's text", 4, 320, 70, 5, true, true},
        {"over a beam of one stem", 1, 320, 70, 5, false, false},
        {"a four", 4, 320, 70, 4, false, false},
        {"beyond half the beam past its end", 4, 450, 70, 5, false, false},
        {"beside the heads", 4, 320, 240, 5, false, false},
        // Another group's stem with its beam stub beside it, read as a 5.
        {"on a stem of the stave", 4, 320, 70, 5, false, false, 0, true},
        // The group it centres would end at 538, past the lines: a page
        // number over the last beam of a system.
        {"centring a group past the stave's lines", 4, 320, 70, 5, false, false, 0, false, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150).rightX = c.staveEnd;
        CLocArches& arcs = page.Ready();
        Beam(page, c.stems, c.side);
        if (c.onStem) {
            CLocStave& stave = *page.Locator().GetStave(0);
            CLocStem stem(&page.Locator(), true);
            stem.rect = stem.bounds = CRect(328, 60, 331, 130);
            stave.InsertStem(stave.GetStemCount(), stem);
        }
        const char text[2] = {static_cast<char>('0' + c.digit), 0};
        if (c.fromText)
            page.words[0].push_back(TupletPage::Char(text, CRect(c.x, c.y, c.x + 12, c.y + 16)));
        else
            page.Digit(c.x, c.y, 12, 16, c.digit);
        arcs.FindBeamedGroupTuplets();
        EXPECT_TRUE(arcs.tuplets.empty());
        arcs.FindKnownNumbersBesideBeams();
        ASSERT_EQ(arcs.tuplets.size(), c.found ? 1u : 0u);
        if (!c.found)
            continue;
        const CTuplet& t = *arcs.tuplets[0];
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(t.kind, 2);
        EXPECT_EQ(t.number, 5);
        EXPECT_EQ(t.numberRect, CRect(320, c.y, 332, c.y + 16));
        // From the first head, left of its stem at 130 under a beam above
        // and right of it over one below, to half a head past the head as
        // far past the number's middle (326) as that head's centre stands
        // before it.
        const int firstHead = c.side == 1 ? 130 + ArcPage::kN / 2 : 130 - ArcPage::kN / 2;
        EXPECT_EQ(t.rect.left, c.side == 1 ? 130 : firstHead);
        EXPECT_EQ(t.rect.right, 2 * 326 - firstHead + ArcPage::kN / 2 + 1);
    }
}

TEST(TupletSearchTest, ANumberReadAtTheBeamsEndNumbersTheGroupItCentres)
{
    // The beam runs from 130 to 324 on row 100 with the stems below it; no
    // digit of the page stands beside it. The number is drawn just past its
    // right end, over rests that go on the group.
    const struct {
        const char* name;
        const char* read;
        int headWidth;
        bool clefInGroup, numberedAlready, found;
        // The shape's right edge: wider than tall, it is a slur's end.
        int right = 342;
        // The rect of an accent the last stem carries, over the shape.
        CRect mark;
    } cases[] = {
        {"a five", "5", ArcPage::kN, false, false, true},
        {"a four", "4", ArcPage::kN, false, false, false},
        {"heads of 15 pixels", "5", 15, false, false, false},
        {"a clef within the group it would centre", "5", ArcPage::kN, true, false, false},
        {"a group numbered already", "5", ArcPage::kN, false, true, false},
        {"a five wider than tall", "5", ArcPage::kN, false, false, false, 354},
        {"a five on the end stem's accent", "5", ArcPage::kN, false, false, false, 342, CRect(328, 62, 344, 90)},
        {"a five whose foot was read as that accent", "5", ArcPage::kN, false, false, true, 342,
         CRect(331, 80, 341, 88)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        page.Fill(330, 65, c.right, 88);
        page.engineReads = {TupletPage::Char(c.read, CRect(330, 65, c.right, 88))};
        CLocArches& arcs = page.Ready();
        if (c.headWidth != ArcPage::kN) {
            page.Locator().InitStaveParams(0, &page.Stave(0), &page.Recognizer().Header(), c.headWidth, c.headWidth,
                                           15);
            CStaveParams& params = page.Locator().GetStave(0)->Params();
            params.beamThickness = ArcPage::kT;
            params.SetTrBufs(page.buffers.data());
            ASSERT_TRUE(arcs.SetCurrentStave(*page.staves, 0));
        }
        Beam(page, 4);
        if (!c.mark.IsRectEmpty()) {
            CLocStem& stem = *page.Locator().GetStave(0)->GetStem(3);
            stem.marks = CLocStem::kMarkAccentAbove;
            stem.markRects[4] = c.mark;
        }
        if (c.clefInGroup)
            page.Locator().clefs.Add(0, CRect(500, 150, 530, 230), 1);
        if (c.numberedAlready) {
            auto bracket = std::make_unique<CTuplet>(&page.Locator());
            bracket->SetSide(-1);
            bracket->SetLeftPart(CRect(120, 70, 300, 90));
            bracket->SetRightPart(CRect(340, 70, 520, 90));
            bracket->kind = 1;
            arcs.tuplets.push_back(std::move(bracket));
        }
        arcs.FindKnownNumbersBesideBeams();
        if (c.numberedAlready) {
            EXPECT_EQ(arcs.tuplets.size(), 1u);
            EXPECT_TRUE(page.asked.empty());
            continue;
        }
        ASSERT_EQ(arcs.tuplets.size(), c.found ? 1u : 0u);
        if (!c.found)
            continue;
        const CTuplet& t = *arcs.tuplets[0];
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(t.kind, 2);
        EXPECT_EQ(t.number, 5);
        EXPECT_EQ(t.side, -1);
        EXPECT_EQ(t.numberRect, CRect(330, 65, 342, 88));
        // From the beam's start to the right edge of the head mirroring
        // the first one about the number's middle (336).
        EXPECT_EQ(t.rect.left, 130 - ArcPage::kN / 2);
        EXPECT_EQ(t.rect.right, 2 * 336 - (130 - ArcPage::kN / 2) + ArcPage::kN / 2 + 1);
    }
}

TEST(TupletSearchTest, ATallBoxOverTheBeamsMiddleIsReadByTheTextEngine)
{
    // The beam runs from 130 to 324 on row 100 with the stems below it, its
    // middle at 227. The digit net set aside a box two spacings tall above
    // it, too tall for its digits.
    const struct {
        const char* name;
        int left, right;
        const char* read;
        // The engine's rectangle for what it read; the box's own when empty.
        CRect readRect;
        bool found;
    } cases[] = {
        {"a three over the middle", 221, 233, "3", CRect(), true},
        {"a four over the middle", 221, 233, "4", CRect(), false},
        {"a three more than half a head off the middle", 233, 245, "3", CRect(), false},
        // A letter's upright stroke: the engine reads the ink beside it.
        {"a narrow stroke read with ink beside it", 221, 226, "3", CRect(221, 55, 250, 95), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        page.Fill(c.left, 55, c.right, 95);
        const CRect box(c.left, 55, c.right, 95);
        page.engineReads = {TupletPage::Char(c.read, c.readRect.IsRectEmpty() ? box : c.readRect)};
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        page.Locator().digits.tallBoxes.push_back({c.left, 55, c.right - c.left, 40});
        arcs.FindKnownNumbersBesideBeams();
        ASSERT_EQ(arcs.tuplets.size(), c.found ? 1u : 0u);
        if (!c.found)
            continue;
        const CTuplet& t = *arcs.tuplets[0];
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(t.kind, 2);
        EXPECT_EQ(t.number, 3);
        EXPECT_EQ(t.side, -1);
        EXPECT_EQ(t.numberRect, box);
    }
}

TEST(TupletSearchTest, WhatIsReadAtTheBeamsEndWhereOneOfItsStemsRunsThroughIsNoNumber)
{
    // The 5 past the beam's right end numbers the group; a stem of the beam
    // coming down from above through the same rows (a cross-staff note's,
    // its beam stub and a hairpin's tip by it read as a digit) makes it none.
    for (const bool crossing : {false, true}) {
        SCOPED_TRACE(crossing);
        TupletPage page;
        page.Stave5(150);
        page.Fill(330, 65, 342, 88);
        page.engineReads = {TupletPage::Char("5", CRect(330, 65, 342, 88))};
        CLocArches& arcs = page.Ready();
        if (!crossing) {
            Beam(page, 4);
        } else {
            CLocStave& stave = *page.Locator().GetStave(0);
            CLocBeamPage beam(&page.Locator());
            const std::array<std::array<int, 3>, 4> ends = {{{300, 1, 1}, {250, 1, 1}, {200, 2, 1}, {150, 1, 2}}};
            for (int i = 0; i < 4; ++i) {
                const auto& [x, left, right] = ends[static_cast<std::size_t>(i)];
                CLocStem stem(&page.Locator(), true);
                stem.rect = stem.bounds = CRect(x, 100, x + 4, 230);
                stem.endLines[0] = {left, right, 100, 100 + 8 * left, 100 + 8 * right, 8, 0.0};
                stave.InsertStem(i, stem);
                beam.AddStem(0, i, 0);
            }
            CLocStem down(&page.Locator(), true);
            down.rect = down.bounds = CRect(334, 40, 338, 108);
            down.endLines[1] = {1, 0, 108, 100, 108, -8, 0.0};
            stave.InsertStem(4, down);
            beam.AddStem(0, 4, 1);
            TLocBeam line(&page.Locator());
            line.present = 1;
            line.start = CPoint(150, 100);
            line.end = CPoint(337, 100);
            line.thickness = 8;
            beam.SetBeam(line);
            page.Locator().beams.AddPage(beam);
        }
        arcs.FindKnownNumbersBesideBeams();
        EXPECT_EQ(arcs.tuplets.size(), crossing ? 0u : 1u);
    }
}

TEST(TupletSearchTest, ANumberAHeadInsideTheBeamsEndIsReadThere)
{
    // The beam runs from 130 to 324 on row 100; its group goes on left of
    // it, and its 5 stands over the beam's first notes, clear of the zone
    // centred on the beam's start (114 to 146).
    TupletPage page;
    page.Stave5(150);
    page.Fill(148, 65, 160, 88);
    page.engineReads = {TupletPage::Char("5", CRect(148, 65, 160, 88))};
    CLocArches& arcs = page.Ready();
    Beam(page, 4);
    arcs.FindKnownNumbersBesideBeams();
    ASSERT_EQ(arcs.tuplets.size(), 1u);
    const CTuplet& t = *arcs.tuplets[0];
    EXPECT_EQ(t.number, 5);
    EXPECT_EQ(t.numberRect, CRect(148, 65, 160, 88));
    EXPECT_LT(t.rect.left, 130);
}

TEST(TupletSearchTest, ANumberAHeadPastTheBeamsEndIsReadThere)
{
    // The beam's right end at 324, the zone centred on it spanning 308 to
    // 340. A group broken by a rest has its number between its two beams,
    // a head past the first one's end: read in the zone a head outwards
    // (324 to 356). A number beyond that zone too is not looked for, and
    // the rest itself read as a digit there is none.
    const struct {
        const char* name;
        int left;
        bool onRest, found;
    } cases[] = {
        {"a head outwards", 344, false, true},
        {"beyond that zone", 362, false, false},
        {"a rest read as a digit", 344, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        const CRect number(c.left, 65, c.left + 12, 88);
        page.Fill(number.left, number.top, number.right, number.bottom);
        page.engineReads = {TupletPage::Char("3", number)};
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        if (c.onRest)
            page.Locator().rests.Add(0, number, 6, 0);
        arcs.FindKnownNumbersBesideBeams();
        ASSERT_EQ(arcs.tuplets.size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_EQ(arcs.tuplets[0]->number, 3);
            EXPECT_EQ(arcs.tuplets[0]->numberRect, number);
        }
    }
}

TEST(TupletSearchTest, ANumberAtTheBeamsLowEndMayStandLevelWithItsHighEnd)
{
    // The beam over the stems climbs from row 103 at its left end (130) to
    // row 76 at its right end (324), or lies level on row 100. A number
    // kept level over a sloped group stands over the beam's left end as
    // high as its right end: clear of the zone along the left end's row
    // (rows 57 to 97), within the zone level with the right end (rows 33
    // to 73). A shape reaching into that zone from far above it, its middle
    // beyond the zone, is another sign.
    const struct {
        const char* name;
        int rise, top, bottom;
        bool found;
    } cases[] = {
        {"over a rising beam", 7, 30, 54, true},
        {"over a level beam", 0, 30, 54, false},
        {"reaching in from far off", 7, 2, 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        const CRect number(124, c.top, 136, c.bottom);
        page.Fill(number.left, number.top, number.right, number.bottom);
        page.engineReads = {TupletPage::Char("5", number)};
        CLocArches& arcs = page.Ready();
        Beam(page, 4, 0, c.rise);
        arcs.FindKnownNumbersBesideBeams();
        ASSERT_EQ(arcs.tuplets.size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_EQ(arcs.tuplets[0]->number, 5);
            EXPECT_EQ(arcs.tuplets[0]->numberRect, number);
        }
    }
}

TEST(TupletSearchTest, ANumberHalfOffTheZoneAtTheBeamsEndIsReadAboutTheInkCropped)
{
    // The beam's right end at 324: the zone looked at spans columns 308 to
    // 340. The number over the middle of the group stands further left: its
    // bowl reaches into the zone, 14 rows high, too low for a digit, while
    // its upright stands left of the zone. Read again about the bowl, the
    // crop takes in the whole number.
    for (const bool upright : {true, false}) {
        SCOPED_TRACE(upright);
        TupletPage page;
        page.Stave5(150);
        page.Fill(300, 72, 322, 86);
        if (upright)
            page.Fill(294, 50, 304, 72);
        page.engineReads = {TupletPage::Char("5", CRect(294, 50, 322, 86))};
        CLocArches& arcs = page.Ready();
        Beam(page, 4);
        arcs.FindKnownNumbersBesideBeams();
        ASSERT_EQ(arcs.tuplets.size(), upright ? 1u : 0u);
        if (upright) {
            EXPECT_EQ(arcs.tuplets[0]->number, 5);
            EXPECT_EQ(arcs.tuplets[0]->numberRect, CRect(294, 50, 322, 86));
        }
    }
}

TEST(TupletSearchTest, AGroupWhoseBracketWasFoundTakesNoDigitBesideItsBeam)
{
    TupletPage page;
    page.Stave5(150);
    CLocArches& arcs = page.Ready();
    Beam(page, 4);
    page.Digit(320, 70, 12, 16, 5);
    auto bracket = std::make_unique<CTuplet>(&page.Locator());
    bracket->SetSide(-1);
    bracket->SetLeftPart(CRect(120, 70, 300, 90));
    bracket->SetRightPart(CRect(340, 70, 520, 90));
    bracket->kind = 1;
    arcs.tuplets.push_back(std::move(bracket));
    arcs.FindKnownNumbersBesideBeams();
    EXPECT_EQ(arcs.tuplets.size(), 1u);
}

TEST(TupletSearchTest, AFingeringOnABeamDropsTheFirstBeamedTupletWhoseNumberItIs)
{
    TupletPage page;
    page.Stave5(150);
    CLocArches& arcs = page.Ready();
    for (const int kind : {1, 2, 2}) {
        auto t = std::make_unique<CTuplet>(&page.Locator());
        t->SetLeftPart(CRect(100, 100, 140, 110));
        t->SetRightPart(CRect(160, 100, 200, 110));
        t->numberRect = CRect(145, 95, 155, 110);
        t->kind = kind;
        t->stave = static_cast<int>(arcs.tuplets.size());
        arcs.tuplets.push_back(std::move(t));
    }
    arcs.DropGroupTupletAt(CRect(144, 95, 154, 110));
    ASSERT_EQ(arcs.tuplets.size(), 2u);
    EXPECT_EQ(arcs.tuplets[0]->kind, 1);
    EXPECT_EQ(arcs.tuplets[1]->stave, 2);
    // Covering less than 650 per mille of the digit: nothing goes.
    arcs.DropGroupTupletAt(CRect(151, 95, 161, 110));
    EXPECT_EQ(arcs.tuplets.size(), 2u);
}

TEST(TupletSearchTest, NoStaveOfAPageStaysCurrentAfterItsReset)
{
    // The beamed groups are searched before any stave of the next page is
    // made current: the last page's stave must not answer for its index.
    TupletPage page;
    page.Stave5(150);
    CLocArches& arcs = page.Ready();
    ASSERT_NE(arcs.ParamsOfStave(0), nullptr);
    page.Locator().Reset();
    EXPECT_EQ(arcs.ParamsOfStave(0), nullptr);
}

} // namespace
} // namespace jx
