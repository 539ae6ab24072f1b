#include "Locator/LocPage.h"
#include "Locator/LocStave.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// A page of bare staves (height 80, heads 20 wide) whose stems the tests
// place by hand.
struct ConflictPage {
    CLocPage page{nullptr, nullptr, nullptr};

    explicit ConflictPage(int staves = 1)
    {
        for (int i = 0; i < staves; ++i) {
            CStaveParams& params = page.GetStave(i)->Params();
            params.staveHeight = 80;
            params.headWidthB = 20;
        }
    }
    // A stem at columns x .. x + 3 over rows top .. bottom, appended to the
    // stave (the stems of a stave run right to left).
    CLocStem& AddStem(int stave, int x, int top, int bottom)
    {
        CLocStem stem(&page);
        stem.rect = stem.bounds = stem.fullBounds = CRect(x, top, x + 3, bottom);
        CLocStave& s = *page.GetStave(stave);
        s.InsertStem(s.GetStemCount(), stem);
        return *s.GetStem(s.GetStemCount() - 1);
    }
    static void AddMark(CLocStem& stem, int kind, const CRect& rect)
    {
        stem.marks |= 1u << kind;
        stem.markRects[static_cast<std::size_t>(kind)] = rect;
    }
    static CLocNote& AddHead(CLocStem& stem, const CRect& rect)
    {
        CLocNote& head = stem.notes[static_cast<std::size_t>(stem.noteCount++)];
        head.Init(130, rect, 1);
        return head;
    }
    static void AddDot(CLocStem& stem, CLocNote& head, const CRect& dot)
    {
        head.dotCount = 1;
        head.dotRect = dot;
        stem.dotCount = 1;
    }
    static void AddAccidental(CLocNote& head, const CRect& rect)
    {
        head.accidental = 128;
        head.accidentalRect = rect;
    }
};

bool Has(const CLocStem& stem, int kind) { return (stem.marks & (1u << kind)) != 0; }

TEST(StemConflictsTest, MarksOnOtherSymbolsGoByKind)
{
    const CRect mark(100, 50, 110, 58);
    const CRect across(90, 45, 130, 60);
    enum Blocker { Beam, Guitar, EighthRest, QuarterRest, Forte, FortePiano, PedalUp };
    struct Case {
        int kind;
        Blocker blocker;
        bool dropped;
    };
    const std::vector<Case> cases = {
        {1, Beam, true},         {2, Beam, false},        {1, Guitar, true},       {2, Guitar, true},
        {0, EighthRest, true},   {0, QuarterRest, false}, {7, EighthRest, true},   {7, Forte, true},
        {7, FortePiano, false},  {7, PedalUp, true},      {4, Forte, false},
    };
    for (const Case& c : cases) {
        ConflictPage page;
        CLocStem& stem = page.AddStem(0, 200, 100, 160);
        ConflictPage::AddMark(stem, c.kind, mark);
        CLocPage& locator = page.page;
        switch (c.blocker) {
        case Beam: {
            CLocStem& beamed = page.AddStem(0, 60, 40, 160);
            beamed.beams[0].present = 1;
            beamed.beams[0].start = CPoint(130, 60);
            beamed.beams[0].end = CPoint(62, 45);
            break;
        }
        case Guitar: locator.guitar.Add(0, across); break;
        case EighthRest: locator.rests.Add(0, across, 5, 0); break;
        case QuarterRest: locator.rests.Add(0, across, 4, 0); break;
        case Forte: locator.dynamics.Of(EDynamicKind::F).Add(0, across); break;
        case FortePiano: locator.dynamics.Of(EDynamicKind::FP).Add(0, across); break;
        case PedalUp: locator.dynamics.Of(EDynamicKind::PedalUp).Add(0, across); break;
        }
        EXPECT_EQ(locator.CleanStemMarks(), 1);
        EXPECT_EQ(Has(*locator.StaveAt(0)->GetStem(0), c.kind), !c.dropped)
            << "kind " << c.kind << " against blocker " << c.blocker;
    }
}

TEST(StemConflictsTest, AMarkOfTwoNeighboursStaysWithTheNearerStem)
{
    struct Case {
        int kind;
        int rightOff;   // how far each mark stands off its stem's box
        int leftOff;
        bool rightKeeps;
    };
    const std::vector<Case> cases = {
        {10, 4, 8, true}, {10, 8, 4, false}, {10, 6, 6, true}, {11, 4, 8, true}, {11, 8, 4, false}, {11, 6, 6, true},
    };
    for (const Case& c : cases) {
        ConflictPage page;
        // Boxes 200 .. 230 and 190 .. 220 share columns; their tops and
        // bottoms differ by 20 rows.
        CLocStem& right = page.AddStem(0, 200, 100, 160);
        right.bounds.right = 230;
        CLocStem& left = page.AddStem(0, 190, 120, 180);
        left.bounds.right = 220;
        // Tall rectangles, so that they overlap whatever the offsets.
        const auto markAt = [&c](const CLocStem& stem, int off) {
            return c.kind == 11 ? CRect(205, stem.bounds.bottom + off - 60, 215, stem.bounds.bottom + off)
                                : CRect(205, stem.bounds.top - off, 215, stem.bounds.top - off + 60);
        };
        ConflictPage::AddMark(right, c.kind, markAt(right, c.rightOff));
        ConflictPage::AddMark(left, c.kind, markAt(left, c.leftOff));
        page.page.CleanStemMarks();
        const CLocStave& stave = *page.page.StaveAt(0);
        EXPECT_EQ(Has(*stave.GetStem(0), c.kind), c.rightKeeps) << c.kind << " " << c.rightOff << "/" << c.leftOff;
        EXPECT_EQ(Has(*stave.GetStem(1), c.kind), !c.rightKeeps) << c.kind << " " << c.rightOff << "/" << c.leftOff;
    }
}

TEST(StemConflictsTest, MarksOfStemsApartAreNotCompared)
{
    ConflictPage page;
    CLocStem& right = page.AddStem(0, 300, 100, 160);
    CLocStem& left = page.AddStem(0, 200, 100, 160);
    ConflictPage::AddMark(right, 10, CRect(150, 80, 320, 90));
    ConflictPage::AddMark(left, 10, CRect(150, 80, 320, 90));
    page.page.CleanStemMarks();
    EXPECT_TRUE(Has(*page.page.StaveAt(0)->GetStem(0), 10));
    EXPECT_TRUE(Has(*page.page.StaveAt(0)->GetStem(1), 10));
}

TEST(StemConflictsTest, AStaccatoThatIsTheDotOfANearerHeadAboveGoes)
{
    // Stave 0 holds a head with its single dot at 230 .. 236, rows 157 ..
    // 163; stave 1 a stem whose staccato above covers the same pixels.
    struct Case {
        int ownHeadTop;   // the staccato's own head, below it
        bool staccatoGoes;
    };
    for (const Case& c : std::vector<Case>{{175, true}, {164, false}}) {
        ConflictPage page(2);
        CLocStem& upper = page.AddStem(0, 220, 100, 170);
        CLocNote& head = ConflictPage::AddHead(upper, CRect(200, 150, 220, 170));
        ConflictPage::AddDot(upper, head, CRect(230, 157, 236, 163));
        CLocStem& lower = page.AddStem(1, 240, 170, 240);
        ConflictPage::AddHead(lower, CRect(220, c.ownHeadTop, 240, c.ownHeadTop + 20));
        ConflictPage::AddMark(lower, 10, CRect(231, 158, 237, 164));
        page.page.ResolveStaccatoDots();
        EXPECT_EQ(Has(*page.page.StaveAt(1)->GetStem(0), 10), !c.staccatoGoes) << c.ownHeadTop;
        EXPECT_EQ(page.page.StaveAt(0)->GetStem(0)->notes[0].dotCount, c.staccatoGoes ? 1 : 0) << c.ownHeadTop;
    }
}

TEST(StemConflictsTest, AKeySignatureGoesOnlyWhenTheStemClaimsIt)
{
    struct Case {
        int accidentalRight;   // the head starts at 200 and is 20 wide
        bool entryGoes;
    };
    for (const Case& c : std::vector<Case>{{198, true}, {170, false}}) {
        ConflictPage page;
        CLocStem& stem = page.AddStem(0, 220, 100, 170);
        stem.bounds.left = 150;
        CLocNote& head = ConflictPage::AddHead(stem, CRect(200, 150, 220, 170));
        ConflictPage::AddAccidental(head, CRect(c.accidentalRight - 12, 140, c.accidentalRight, 175));
        const TShortRect key{150, 140, 210, 175};
        page.page.keySigns.AddLocated(0, 0, 1, &key);
        page.page.DropKeySignsAtStems();
        EXPECT_EQ(page.page.keySigns.GetCount(), c.entryGoes ? 0 : 1) << c.accidentalRight;
        EXPECT_EQ(page.page.StaveAt(0)->GetStem(0)->notes[0].accidental, c.entryGoes ? 128 : -1) << c.accidentalRight;
    }
}

// A key read on into the accidental right before a head keeps the
// accidentals left of it; the head keeps its own.
TEST(StemConflictsTest, AKeyReadIntoANotesAccidentalKeepsTheAccidentalsLeftOfIt)
{
    ConflictPage page;
    CLocStem& stem = page.AddStem(0, 220, 100, 170);
    stem.bounds.left = 150;
    CLocNote& head = ConflictPage::AddHead(stem, CRect(200, 150, 220, 170));
    ConflictPage::AddAccidental(head, CRect(186, 140, 198, 175));
    const TShortRect key[3] = {{100, 130, 112, 165}, {120, 145, 132, 180}, {186, 140, 198, 175}};
    page.page.keySigns.AddLocated(0, 0, 3, key);
    page.page.DropKeySignsAtStems();
    ASSERT_EQ(page.page.keySigns.GetCount(), 1);
    const auto& entry = page.page.keySigns.Entry(0);
    EXPECT_EQ(entry.accidentalCount, 2);
    EXPECT_EQ(entry.rect, CRect(100, 130, 132, 180));
    EXPECT_EQ(page.page.StaveAt(0)->GetStem(0)->notes[0].accidental, 128);
}

TEST(StemConflictsTest, EighthAndSixteenthRestsRightOfAStemTakeItsDots)
{
    struct Case {
        int restKind;
        int restLeft;
        int dotsLeft;
    };
    // The stem's notes end at 223, its dot spans 226 .. 232; stave 0 has
    // no rest, so the walk starts on stave 1.
    const std::vector<Case> cases = {{5, 228, 0}, {6, 228, 0}, {4, 228, 1}, {5, 222, 1}, {5, 270, 1}};
    for (const Case& c : cases) {
        ConflictPage page(2);
        CLocStem& stem = page.AddStem(1, 220, 300, 370);
        CLocNote& head = ConflictPage::AddHead(stem, CRect(200, 350, 220, 370));
        ConflictPage::AddDot(stem, head, CRect(226, 357, 232, 363));
        stem.fullBounds = CRect(200, 300, 223, 370);
        page.page.rests.Add(1, CRect(c.restLeft, 330, c.restLeft + 22, 380), c.restKind, 0);
        page.page.TrimDotsAtRests();
        EXPECT_EQ(page.page.StaveAt(1)->GetStem(0)->notes[0].dotCount, c.dotsLeft) << c.restKind << " at " << c.restLeft;
    }
}

TEST(StemConflictsTest, AStemInsideItsOwnHeadsAccidentalGoes)
{
    // A short stem at 230 .. 233 over rows 150 .. 190 with its head right
    // of it, and a stem at 260 whose head beside it holds the natural too:
    // a natural whose box holds the whole short stem is that stem. One left
    // of it, one the stem reaches past, or one no other head holds stays.
    struct Case {
        const char* name;
        CRect sign;
        bool held, kept;
    };
    for (const Case& c : {Case{"inside the sign", CRect(215, 140, 233, 190), true, false},
                          Case{"the sign left of the stem", CRect(212, 140, 228, 190), true, true},
                          Case{"the stem reaching below the sign", CRect(215, 140, 233, 185), true, true},
                          Case{"the sign the short stem's alone", CRect(215, 140, 233, 190), false, true}}) {
        SCOPED_TRACE(c.name);
        ConflictPage page;
        CLocStem& real = page.AddStem(0, 260, 100, 170);
        CLocNote& head = ConflictPage::AddHead(real, CRect(238, 158, 260, 178));
        if (c.held)
            ConflictPage::AddAccidental(head, CRect(215, 139, 234, 190));
        CLocStem& stroke = page.AddStem(0, 230, 150, 190);
        ConflictPage::AddAccidental(ConflictPage::AddHead(stroke, CRect(233, 160, 255, 180)), c.sign);
        page.page.RemoveStemsInOwnAccidentals();
        const CLocStave& stave = *page.page.StaveAt(0);
        EXPECT_EQ(stave.GetStemCount(), c.kept ? 2 : 1);
        EXPECT_EQ(stave.GetStem(0)->rect.left, 260);
    }
}

TEST(StemConflictsTest, OverlappingStemsShareNoAccidental)
{
    ConflictPage page;
    CLocStem& right = page.AddStem(0, 230, 100, 170);
    CLocStem& left = page.AddStem(0, 225, 100, 170);
    CLocNote& a = ConflictPage::AddHead(right, CRect(210, 150, 230, 170));
    CLocNote& b = ConflictPage::AddHead(left, CRect(205, 150, 225, 170));
    ConflictPage::AddAccidental(a, CRect(190, 140, 202, 175));
    ConflictPage::AddAccidental(b, CRect(188, 142, 200, 176));
    right.UpdateBounds(true);
    left.UpdateBounds(true);
    page.page.DropOverlappingAccidentals();
    EXPECT_EQ(page.page.StaveAt(0)->GetStem(0)->notes[0].accidental, -1);
    EXPECT_EQ(page.page.StaveAt(0)->GetStem(1)->notes[0].accidental, 128) << "the later stem keeps it";
}

// The lower digit of a time signature before the first head reads as that
// head's sharp: an accidental centred within a part of a located signature
// goes, on any stave of the system; one beside the signature stays, and so
// does one that only the entry's box spanning both staves holds (between
// the parts, in the gap between the staves).
TEST(StemConflictsTest, AnAccidentalWithinATimeSignatureIsOneOfItsDigits)
{
    struct Case {
        const char* name;
        int stave;
        CRect accidental;
        int kept;
    };
    for (const Case& c : {Case{"on the upper stave's lower digit", 0, CRect(188, 140, 212, 175), -1},
                          Case{"on the lower stave's lower digit", 1, CRect(188, 340, 212, 375), -1},
                          Case{"beside the signature", 0, CRect(150, 140, 170, 175), 128},
                          Case{"between the staves", 1, CRect(188, 230, 212, 250), 128}}) {
        SCOPED_TRACE(c.name);
        ConflictPage page(2);
        const int head = c.accidental.top + 10;
        CLocStem& stem = page.AddStem(c.stave, 245, head - 50, head + 20);
        ConflictPage::AddAccidental(ConflictPage::AddHead(stem, CRect(225, head, 245, head + 20)), c.accidental);
        stem.UpdateBounds(true);
        page.page.timeSigns.AddOrExtendLast(true, 0, CRect(185, 100, 215, 182), 3, 8);
        page.page.timeSigns.AddOrExtendLast(false, 1, CRect(185, 300, 215, 382), 3, 8);
        page.page.DropAccidentalsInTimeSigns();
        const CLocStem& kept = *page.page.StaveAt(c.stave)->GetStem(0);
        EXPECT_EQ(kept.notes[0].accidental, c.kept);
        EXPECT_EQ(kept.bounds.left, c.kept == -1 ? 225 : c.accidental.left);
    }
}

TEST(StemConflictsTest, AMarkOfferedToAStaveStaysWithTheNearerOwner)
{
    ConflictPage empty;
    CLocStem offering(&empty.page);
    offering.bounds = CRect(200, 100, 203, 160);
    EXPECT_EQ(empty.page.FindMarkOwner(CRect(195, 170, 205, 178), 1u << 4, 4, 0, offering), 0)
        << "a stave without stems";

    struct Case {
        int ownerTop;   // the owner's box top; its mark sits at rows 170 .. 178
        int answer;
        bool ownerKeeps;
    };
    for (const Case& c : std::vector<Case>{{185, 1, true}, {240, 0, false}}) {
        ConflictPage page;
        CLocStem& owner = page.AddStem(0, 200, c.ownerTop, c.ownerTop + 60);
        ConflictPage::AddMark(owner, 4, CRect(195, 170, 205, 178));
        EXPECT_EQ(page.page.FindMarkOwner(CRect(196, 171, 206, 179), 1u << 4, 4, 0, offering), c.answer);
        EXPECT_EQ(Has(*page.page.StaveAt(0)->GetStem(0), 4), c.ownerKeeps);
    }
}

TEST(StemConflictsTest, AMarkBelowAStaveThatTheNextStaveOwnsLeavesTheUpperStem)
{
    ConflictPage page(2);
    CLocStem& upper = page.AddStem(0, 200, 100, 160);
    ConflictPage::AddMark(upper, 5, CRect(195, 200, 205, 208));
    CLocStem& lower = page.AddStem(1, 200, 215, 275);
    ConflictPage::AddMark(lower, 4, CRect(195, 200, 205, 208));
    page.page.HandMarksToNextStave();
    EXPECT_FALSE(Has(*page.page.StaveAt(0)->GetStem(0), 5));
    EXPECT_TRUE(Has(*page.page.StaveAt(1)->GetStem(0), 4));
}

} // namespace
TEST(StemConflictsTest, AFlagOverTheNeighboursHollowHeadDropsTheNeighbourAndItsBeam)
{
    // A stem up at 200 with its flag hanging right over rows 100 .. 155;
    // left of it a stem down whose one head reaches the first stem's
    // column. A hollow head under the flag is the flag's ink; a solid one
    // is a note of its own.
    for (const int solid : {0, 1}) {
        ConflictPage page;
        CLocStem& flagged = page.AddStem(0, 200, 100, 160);
        flagged.flagCount = 1;
        flagged.flagRect = CRect(203, 100, 215, 155);
        CLocStem& other = page.AddStem(0, 190, 90, 160);
        other.direction = 1;
        ConflictPage::AddHead(other, CRect(192, 145, 206, 160)).solid = solid;
        other.headBounds = other.notes[0].rect;
        other.bounds.right = 206;
        CLocBeamPage beam(&page.page);
        beam.AddStem(0, 0, 0);
        beam.AddStem(0, 1, 0);
        page.page.beams.AddPage(beam);

        page.page.CheckStemPairs();
        const CLocStave& stave = *page.page.StaveAt(0);
        ASSERT_EQ(stave.GetStemCount(), solid != 0 ? 2 : 1) << "solid " << solid;
        EXPECT_EQ(stave.GetStem(0)->rect.left, 200);
        EXPECT_EQ(page.page.beams.PageAt(0).HasStem(0, 1), solid) << "solid " << solid;
    }
}

TEST(StemConflictsTest, StemPairsWithinTheStaveHeightGiveUpDotsOnTheOthersHeads)
{
    // The right stem's dot lies on the left stem's head; stems further
    // apart than the stave height (80) are not compared.
    struct Case {
        int gap;   // between the left stem's bounds and the right stem's
        bool cleared;
    };
    for (const Case& c : std::vector<Case>{{40, true}, {90, false}}) {
        ConflictPage page;
        CLocStem& right = page.AddStem(0, 300, 100, 170);
        CLocNote& head = ConflictPage::AddHead(right, CRect(280, 150, 300, 170));
        right.headBounds = head.rect;
        right.bounds.left = 280;
        const int leftEdge = 280 - c.gap;
        CLocStem& left = page.AddStem(0, leftEdge - 3, 180, 250);
        CLocNote& low = ConflictPage::AddHead(left, CRect(leftEdge - 23, 230, leftEdge - 3, 250));
        left.headBounds = low.rect;
        left.bounds.left = leftEdge - 23;
        ConflictPage::AddDot(right, head, CRect(leftEdge - 16, 237, leftEdge - 10, 243));

        page.page.CheckStemPairs();
        const CLocStem& kept = *page.page.StaveAt(0)->GetStem(0);
        EXPECT_EQ(kept.notes[0].dotCount, c.cleared ? 0 : 1) << "gap " << c.gap;
        EXPECT_EQ(page.page.StaveAt(0)->GetStemCount(), 2) << "gap " << c.gap;
    }
}

} // namespace jx
