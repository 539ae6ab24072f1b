#include "ArcPageFixture.h"

#include "Locator/LocStem.h"
#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace jx {
namespace {

constexpr int N = ArcPage::kN;
constexpr int T = ArcPage::kT;

TEST(ArcPassTest, BandsReachToTheGapsMiddleOrAFlaggedNeighboursFullHeightWhicheverIsFarther)
{
    // Stave tops (first line rows 1 below) and the second stave's flags.
    const struct {
        int top0, top1, flags1, height;
        CRect band0, band1;
    } cases[] = {
        // One stave near the top: 3 H above is cut at the page.
        {100, -1, 0, 500, {50, 0, 649, 341}, {}},
        // One stave near the bottom: 3 H below is cut at the page; the
        // page's first stave reaches 3 H above too, where an ending over
        // its highest notes stands.
        {400, -1, 0, 500, {50, 161, 649, 500}, {}},
        // Two: they meet halfway between 181 and 301.
        {100, 300, 0, 600, {50, 0, 649, 241}, {50, 241, 649, 541}},
        // A flagged second stave: both bands full.
        {100, 300, 8, 600, {50, 0, 649, 341}, {50, 141, 649, 541}},
        // Flagged and far: full bands leave 341 .. 541 between them, so
        // both reach halfway between 181 and 701 as well.
        {100, 700, 8, 1000, {50, 0, 649, 441}, {50, 441, 649, 941}},
    };
    for (const auto& c : cases) {
        ArcPage page(700, c.height);
        page.Stave5(c.top0);
        if (c.top1 >= 0)
            page.Stave5(c.top1).joinFlags = c.flags1;
        CLocArches& arcs = page.Ready();
        EXPECT_EQ(arcs.StaveBand(*page.staves, 0), c.band0) << c.top0 << " " << c.top1;
        if (c.top1 >= 0) {
            ASSERT_TRUE(arcs.SetCurrentStave(*page.staves, 1));
            EXPECT_EQ(arcs.StaveBand(*page.staves, 1), c.band1) << c.top0 << " " << c.top1;
        }
    }
}

TEST(ArcPassTest, OnlyRunsLongerThanAHeadStartALowArc)
{
    for (const int length : {N, N + 1}) {
        ArcPage page;
        page.Stave5(200);
        page.FlatArc(300, 120, length, 8, 8);
        CLocArches& arcs = page.Ready();
        arcs.LocatePage(*page.staves);
        EXPECT_EQ(arcs.arcs.size(), length > N ? 1u : 0u) << length;
    }
}

TEST(ArcPassTest, ARunShorterThanAHeadStartsOnlyASteepArc)
{
    // A top shorter than a head with one leg falling a column every two
    // rows: the half of a slur that leaves a note at a line's end. It is an
    // arc once its leg falls three spacings and its top is wider than a
    // quarter of a head (4).
    const struct {
        int top, fall;
        std::size_t arcs;
    } cases[] = {{12, 70, 1}, {12, 50, 0}, {5, 70, 1}, {4, 70, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.fall);
        ArcPage page;
        page.Stave5(200);
        page.Fill(300, 100, 300 + c.top, 101);
        for (int k = 1; k <= c.fall; ++k)
            page.Fill(300 - (k + 1) / 2, 100 + k, 302 - (k + 1) / 2, 101 + k);
        CLocArches& arcs = page.Ready();
        arcs.LocatePage(*page.staves);
        ASSERT_EQ(arcs.arcs.size(), c.arcs);
        if (c.arcs == 0)
            continue;
        EXPECT_EQ(arcs.arcs[0]->code, kArcSlur);
        EXPECT_EQ(arcs.arcs[0]->end1.y, 100 + c.fall);
        EXPECT_EQ(arcs.arcs[0]->end2, CPoint(299 + c.top, 100));
    }
}

TEST(ArcPassTest, ArcsAreSoughtOnThePageAsItWasAndAgainOnTheErasedOne)
{
    ArcPage page;
    page.Stave5(200);
    page.FlatArc(300, 120, 40, 8, 8);
    CLocArches& arcs = page.Ready();
    std::vector<std::uint8_t> block = page.BitmapBlock();
    // A word located over the cap's top takes it off the erased page.
    CLocPage& locator = page.Locator();
    locator.text.Add(0, CRect(295, 115, 345, 125));
    locator.EraseLocatedSymbols(reinterpret_cast<BITMAPINFOHEADER*>(block.data()), *page.staves);
    std::vector<std::int16_t> rows(500);
    ASSERT_EQ(page.Recognizer().Image().CountBlack(300, 120, 40, 1, rows.data()), 0);
    locator.RunArcsOnErasedImage(*page.staves);
    ASSERT_EQ(arcs.arcs.size(), 1u);
    EXPECT_LT(arcs.arcs[0]->end1.x, 300);
    // The passes after it see the erased page.
    EXPECT_EQ(page.Recognizer().Image().CountBlack(300, 120, 40, 1, rows.data()), 0);
}

// Two opposite arcs (a cap and a cup) with given ends.
CArcheInfo Opposite(CPoint e1, CPoint e2, bool below)
{
    CArcheInfo arc(nullptr, nullptr);
    arc.end1 = e1;
    arc.end2 = e2;
    arc.rect = CRect(e1.x + 10, 300, e2.x - 10, 303);
    arc.below = below ? 1 : 0;
    arc.code = kArcSlur;
    arc.UpdateEndsRect();
    return arc;
}

TEST(ArcPassTest, OppositeArcsSharingAnEndAreBothRemoved)
{
    const struct {
        CPoint b1, b2;
        std::size_t left;
    } cases[] = {
        {{107, 327}, {300, 380}, 0},   // first ends 9.9 apart
        {{106, 328}, {300, 380}, 2},   // exactly 10.0 apart
        {{106, 328}, {293, 327}, 0},   // and the other ends 9.9 apart
    };
    for (const auto& c : cases) {
        ArcPage page;
        page.Stave5(200);
        CLocArches& arcs = page.Ready();
        arcs.arcs.push_back(std::make_unique<CArcheInfo>(Opposite({100, 320}, {300, 320}, false)));
        arcs.arcs.push_back(std::make_unique<CArcheInfo>(Opposite(c.b1, c.b2, true)));
        EXPECT_EQ(arcs.CleanUpArcPairs(), c.left == 0);
        EXPECT_EQ(arcs.arcs.size(), c.left);
    }
}

TEST(ArcPassTest, CupsAboveTheFirstStaveAreStray)
{
    ArcPage page;
    page.Stave5(200);
    CLocArches& arcs = page.Ready();
    auto cup = std::make_unique<CArcheInfo>(Opposite({100, 150}, {300, 150}, true));
    cup->rect = CRect(110, 150, 290, 160);
    auto cap = std::make_unique<CArcheInfo>(Opposite({100, 420}, {300, 420}, false));
    cap->rect = CRect(110, 400, 290, 403);
    arcs.arcs.push_back(std::move(cup));
    arcs.arcs.push_back(std::move(cap));
    EXPECT_TRUE(arcs.CleanUpArcPairs());
    ASSERT_EQ(arcs.arcs.size(), 1u);
    EXPECT_EQ(arcs.arcs[0]->below, 0);
}

TEST(ArcTraceTest, LegsMakeTiesOrSlursAndFlatCapsAreDropped)
{
    const struct {
        int h1, h2;
        bool stored;
        int code;
    } cases[] = {
        {8, 8, true, kArcTie},
        {8, 8 + T - 1, true, kArcTie},
        {8, 8 + T, true, kArcSlur},    // ends exactly T apart in height
        {6, 6, true, kArcTie},         // exactly 0.6 T high
        {5, 5, false, 0},
    };
    for (const auto& c : cases) {
        ArcPage page;
        page.Stave5(200);
        page.FlatArc(300, 120, N + 1, c.h1, c.h2);
        CLocArches& arcs = page.Ready();
        EXPECT_EQ(arcs.TraceArc(CRect(300, 120, 300 + N + 1, 120), true), c.stored) << c.h1 << " " << c.h2;
        ASSERT_EQ(arcs.arcs.size(), c.stored ? 1u : 0u);
        if (!c.stored)
            continue;
        const CArcheInfo& arc = *arcs.arcs[0];
        EXPECT_EQ(arc.code, c.code);
        EXPECT_EQ(arc.end1, CPoint(300 - c.h1, 120 + c.h1));
        EXPECT_EQ(arc.end2, CPoint(300 + N + c.h2, 120 + c.h2));
        EXPECT_EQ(arc.below, 0);
        EXPECT_EQ(arc.rect.top, 120);
    }
}

TEST(ArcTraceTest, AStartOnWhiteIsDropped)
{
    ArcPage page;
    page.Stave5(200);
    page.FlatArc(300, 120, N + 1, 8, 8);
    CLocArches& arcs = page.Ready();
    CPoint end(299, 120);
    EXPECT_FALSE(arcs.FollowLeftEndDown(CPoint(299, 120), end, true));
    EXPECT_FALSE(arcs.TraceArc(CRect(299, 120, 300 + N + 1, 120), true));
    EXPECT_TRUE(arcs.arcs.empty());
}

TEST(ArcTraceTest, ACapInsideTheStaveOverAClefIsNeverTraced)
{
    for (const bool clef : {false, true}) {
        ArcPage page;
        page.Stave5(200);
        page.FlatArc(300, 205, N + 1, 8, 8);
        CLocArches& arcs = page.Ready();
        if (clef)
            page.Locator().clefs.Add(0, CRect(290, 195, 330, 290), 1);
        EXPECT_EQ(arcs.TraceArc(CRect(300, 205, 300 + N + 1, 205), true), !clef);
        EXPECT_EQ(arcs.arcs.size(), clef ? 0u : 1u);
    }
}

TEST(ArcTraceTest, ArcsBetweenStavesGoToTheStaveTheyLieNearer)
{
    ArcPage page(700, 600);
    page.Stave5(100);   // lines 101 .. 181
    page.Stave5(300);   // lines 301 .. 381
    CLocArches& arcs = page.Ready();
    const struct {
        int s, side, y, expected;
    } cases[] = {
        {0, -1, 205, 0},   // a cap below stave 0: d2 / 4 = d1
        {0, -1, 206, 1},   // one row lower: d2 / 4 < d1
        {0, -1, 150, 0},   // inside the stave
        {1, 1, 290, 1},    // a cup just above stave 1
        {1, 1, 200, 0},    // a cup close under stave 0
        {1, -1, 450, 1},   // below the last stave
    };
    for (const auto& c : cases)
        EXPECT_EQ(arcs.StaveForSide(c.s, c.side, 300, c.y), c.expected) << c.s << " " << c.y;
}

TEST(ArcFollowTest, ALegRunningIntoAStrokeEndsWhereItTurnedSteady)
{
    ArcPage page;
    page.Stave5(300);
    // A leg down to the left for 10 rows, then a stroke 60 rows down.
    for (int k = 0; k <= 10; ++k)
        page.Fill(200 - k, 100 + k, 202 - k, 101 + k);
    page.Fill(190, 110, 192, 170);
    CLocArches& arcs = page.Ready();
    CPoint end(200, 100);
    EXPECT_TRUE(arcs.FollowLeftEndDown(CPoint(200, 100), end, true));
    // The last row that moved, on the edge the stroke kept.
    EXPECT_EQ(end, CPoint(191, 109));
}

TEST(ArcFollowTest, ALegMeetingABlobIsCarriedOnAlongItsOwnLine)
{
    ArcPage page;
    page.Stave5(300);
    // A leg down to the left for 10 rows into a block 46 wide, 20 high.
    for (int k = 0; k <= 10; ++k)
        page.Fill(200 - k, 100 + k, 202 - k, 101 + k);
    page.Fill(150, 111, 196, 131);
    CLocArches& arcs = page.Ready();
    CPoint end(200, 100);
    EXPECT_TRUE(arcs.FollowLeftEndDown(CPoint(200, 100), end, true));
    // On along the leg's slope through the block, to its last row.
    EXPECT_EQ(end, CPoint(171, 130));
}

TEST(ArcFollowTest, GapsUpToThreePixelsAreBridged)
{
    for (const int gap : {1, 2, 3, 4}) {
        ArcPage page;
        page.Stave5(300);
        // A leg down to the left whose rows from 110 on start gap columns
        // right of the row above.
        for (int k = 0; k <= 30; ++k) {
            const int x = 200 - k + (k >= 10 ? gap + 1 : 0);
            page.Fill(x, 100 + k, x + 2, 101 + k);
        }
        CLocArches& arcs = page.Ready();
        CPoint end(200, 100);
        EXPECT_TRUE(arcs.FollowLeftEndDown(CPoint(200, 100), end, true));
        EXPECT_EQ(end.y, gap <= 3 ? 130 : 109) << gap;
    }
}

// A stored slur (a cap) from (100, 150) to (300, 150), apex 120 .. 130.
CArcheInfo StoredCap()
{
    CArcheInfo arc(nullptr, nullptr);
    arc.rect = CRect(150, 120, 250, 130);
    arc.end1 = CPoint(100, 150);
    arc.end2 = CPoint(300, 150);
    arc.code = kArcSlur;
    arc.UpdateEndsRect();
    return arc;
}

TEST(ArcMergeTest, NewArcsMergeIntoStoredOnes)
{
    enum Outcome { kKept, kDropped, kExtended, kReplaced };
    const struct {
        const char* name;
        CRect rect;
        CPoint e1, e2;
        int below;
        Outcome outcome;
    } cases[] = {
        {"same first end", {160, 122, 240, 126}, {100, 150}, {280, 160}, 0, kDropped},
        // Within 0.3 of the stored apex's height to the right, within 0.2 of
        // it in height.
        {"apex just right", {251, 121, 320, 131}, {230, 150}, {360, 150}, 0, kExtended},
        {"apex too far right", {253, 121, 320, 131}, {230, 150}, {360, 150}, 0, kKept},
        {"apex lower", {251, 122, 320, 132}, {230, 150}, {360, 150}, 0, kKept},
        // A cup over most of the cap: the cap covers more of the cup.
        {"smaller cup", {160, 140, 240, 150}, {120, 125}, {280, 125}, 1, kDropped},
        // A cup the cap covers less of replaces it.
        {"larger cup", {120, 150, 300, 160}, {60, 118}, {360, 118}, 1, kReplaced},
    };
    for (const auto& c : cases) {
        ArcPage page;
        page.Stave5(300);
        CLocArches& arcs = page.Ready();
        arcs.arcs.push_back(std::make_unique<CArcheInfo>(StoredCap()));
        CArcheInfo arc(nullptr, nullptr);
        arc.rect = c.rect;
        arc.end1 = c.e1;
        arc.end2 = c.e2;
        arc.below = c.below;
        arc.code = kArcSlur;
        arc.UpdateEndsRect();
        EXPECT_EQ(arcs.MergeWithKnownArc(arc), c.outcome != kKept) << c.name;
        const CArcheInfo& stored = *arcs.arcs[0];
        EXPECT_EQ(stored.end2, c.outcome == kExtended ? c.e2 : c.outcome == kReplaced ? c.e2 : CPoint(300, 150))
            << c.name;
        EXPECT_EQ(stored.rect.right, c.outcome == kExtended || c.outcome == kReplaced ? c.rect.right : 250) << c.name;
        EXPECT_EQ(stored.below, c.outcome == kReplaced ? 1 : 0) << c.name;
    }
}

TEST(ArcShapeTest, AOneLegArcMustRiseAThirdOfItsLegLessAShortLegThreeQuarters)
{
    // An apex 12 wide at rows 50..52 with only a left leg: its rise b over
    // its reach a decides. Slurs whose other end runs into a stem's top
    // rise a third of their reach or a little more.
    const struct {
        int a, b;
        bool arc;
    } cases[] = {
        {40, 10, false},   // 0.25
        {40, 11, false},   // 0.275
        {40, 12, true},    // 0.3
        {40, 14, true},    // 0.35
        {N - 1, 12, true},    // 0.8
        {N - 1, 11, false},   // 0.73 is too flat for a leg shorter than a head
    };
    for (const auto& c : cases) {
        ArcPage page;
        page.Stave5(300);
        const CLocArches& arcs = page.Ready();
        CArcheInfo arc(nullptr, nullptr);
        arc.rect = CRect(100, 50, 112, 52);
        arc.end1 = CPoint(100 - c.a, 52 + c.b);
        arc.end2 = CPoint(112, 51);
        arc.code = kArcSlur;
        arc.UpdateEndsRect();
        EXPECT_EQ(arc.IsNotArc(arcs.CurrentParams()), !c.arc) << c.a << " " << c.b;
    }
}

TEST(ArcShapeTest, ALongFlatPieceInsideTheStaveIsATieOnlyBetweenTwoHeadsOfOnePitch)
{
    // Stave lines 101 .. 181 (S 20). A cup from (118, 160) to (398, 160)
    // whose apex sags to row 170: wider than 10 N and no higher than
    // 1.2 T, as a long tie between two quarters sags between two lines.
    const struct {
        const char* what;
        int position1, position2, x2;
        bool arc;
    } cases[] = {
        {"two heads of one pitch on stems at its ends", 4, 4, 400, true},
        {"heads of two pitches", 4, 5, 400, false},
        {"the second head farther than 2.83 S from its end", 4, 4, 460, false},
    };
    for (const auto& c : cases) {
        ArcPage page;
        page.Stave5(100);
        CLocArches& arcs = page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        // Stems right to left, as the stave keeps them.
        const std::pair<int, int> heads[] = {{c.x2, c.position2}, {100, c.position1}};
        for (const auto& [x, position] : heads) {
            CLocStem stem(&page.Locator());
            stem.rect = stem.bounds = stem.fullBounds = CRect(x + 15, 100, x + 17, 164);
            stem.notes[0].Init(position, CRect(x, 150, x + 16, 164), 1);
            stem.noteCount = 1;
            stave.InsertStem(stave.GetStemCount(), stem);
        }
        CArcheInfo arc(nullptr, nullptr);
        arc.rect = CRect(150, 166, 370, 170);
        arc.end1 = CPoint(118, 160);
        arc.end2 = CPoint(398, 160);
        arc.below = 1;
        arc.code = kArcTie;
        arc.UpdateEndsRect();
        EXPECT_EQ(arcs.IsNotArcInStave(arc), !c.arc) << c.what;
    }
}

TEST(ArcStrokeTest, LineEndsBridgeShortGaps)
{
    const struct {
        int leftGap;
        bool bridge;
        int left, right;
    } cases[] = {
        {2, true, 100, 201},
        {3, true, 123, 201},
        {2, false, 122, 180},
    };
    for (const auto& c : cases) {
        ArcPage page;
        page.Stave5(300);
        // A line two rows thick from 100 to 200, broken at 120 and 180.
        page.Fill(100, 99, 120, 101);
        page.Fill(120 + c.leftGap, 99, 180, 101);
        page.Fill(184, 99, 201, 101);
        CLocArches& arcs = page.Ready();
        CRect line(130, 99, 170, 100);
        CPoint left, right;
        arcs.TraceLineEnds(line, c.bridge, &left, &right);
        EXPECT_EQ(line.left, c.left) << c.leftGap << c.bridge;
        EXPECT_EQ(line.right, c.right) << c.leftGap << c.bridge;
        EXPECT_EQ(right.x, c.right);
    }
}

TEST(HairpinTest, WedgesBetweenStavesGoToTheUpperStaveClearOfTheLinesUnlessFarNearerTheLower)
{
    ArcPage page(700, 600);
    page.Stave5(100);   // lines 101 .. 181, a tenth of a spacing is 2
    page.Stave5(300);   // lines 301 .. 381
    page.Ready();
    const struct {
        int s, top, bottom;
        bool rejected;
        int stave;
    } cases[] = {
        {0, 221, 261, false, 0},   // midway below stave 0
        {1, 221, 261, false, 0},   // midway above stave 1
        {1, 255, 285, false, 0},   // nearer stave 1, by less than a stave height
        {0, 285, 297, false, 1},   // nearer stave 1 by more: over its notes
        {1, 285, 297, false, 1},
        {0, 183, 200, true, 0},    // within a tenth of stave 0's last line
        {0, 184, 200, false, 0},
        {1, 280, 299, true, 0},    // within a tenth of stave 1's first line
        {0, 300, 320, true, 0},    // across stave 1's lines
        {1, 400, 420, false, 1},   // under the last stave
    };
    for (const auto& c : cases) {
        CArcheInfo wedge(nullptr, &page.Locator());
        wedge.rect = CRect(200, c.top, 300, c.bottom);
        wedge.stave = -1;
        const CStaveParams& params = page.Locator().StaveAt(c.s)->Params();
        EXPECT_EQ(wedge.AssignHairpinStave(params, c.s, 2), c.rejected) << c.s << " " << c.top;
        if (!c.rejected)
            EXPECT_EQ(wedge.stave, c.stave) << c.s << " " << c.top;
    }
}

TEST(HairpinTest, OpenWedgesAreFoundOnceAndFilledOnesNot)
{
    const struct {
        bool crescendo, filled;
    } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const auto& c : cases) {
        ArcPage page;
        page.Stave5(150);   // lines 151 .. 231
        const int vertex = c.crescendo ? 150 : 450;
        page.Wedge(vertex, 330, 300, 18, c.crescendo);
        if (c.filled)
            for (int x = 150; x <= 450; ++x) {
                const int half = 18 * (c.crescendo ? x - 150 : 450 - x) / 300;
                page.Fill(x, 330 - half, x + 1, 330 + half + 3);
            }
        CLocArches& arcs = page.Ready();
        arcs.LocatePage(*page.staves);
        std::size_t wedges = 0;
        for (const auto& arc : arcs.arcs) {
            EXPECT_EQ(arc->code, c.crescendo ? kArcCrescendo : kArcDecrescendo);
            ++wedges;
        }
        EXPECT_EQ(wedges, c.filled ? 0u : 1u) << c.crescendo << c.filled;
    }
}

TEST(HairpinTest, ACrescendoMetAgainFromTheNextRowOfItsUpperLineIsKeptOnce)
{
    ArcPage page;
    page.Stave5(150);   // lines 151 .. 231
    page.Wedge(150, 330, 300, 18, true);
    CLocArches& arcs = page.Ready();
    ASSERT_TRUE(arcs.SetCurrentStave(*page.staves, 0));
    // The upper line's rows at its open end, each a run the sweep starts at.
    std::vector<CRect> found;
    for (const int row : {312, 313}) {
        const CLocArches::TRun at = arcs.RowRun(449, row);
        ASSERT_TRUE(at.black) << row;
        CRect run(at.from, row, at.to, row + 1);
        ASSERT_TRUE(arcs.FindCrescendo(run)) << row;
        found.push_back(run);
    }
    EXPECT_NE(found[0], found[1]) << "the two rows give rects a pixel apart";
    ASSERT_EQ(arcs.arcs.size(), 1u);
    EXPECT_EQ(arcs.arcs[0]->code, kArcCrescendo);
}

TEST(HairpinTest, NarrowWedgesWhoseLinesRunShorterThanAHeadAreFound)
{
    // A wedge 80 wide opening to 40 high: its 3-row lines give row runs of
    // about 12, less than a head (16), so no run reaches the arc tracing.
    // Opening to 60 high the runs are about 8, no more than half a head
    // but more than a quarter (4); to 120 high they are 4 and reach
    // nothing.
    const struct {
        int spread;
        bool crescendo;
        std::size_t wedges;
    } cases[] = {{20, true, 1}, {20, false, 1}, {30, true, 1}, {30, false, 1}, {60, true, 0}};
    for (const auto& c : cases) {
        ArcPage page;
        page.Stave5(150);   // lines 151 .. 231
        page.Wedge(c.crescendo ? 300 : 380, 330, 80, c.spread, c.crescendo);
        CLocArches& arcs = page.Ready();
        arcs.LocatePage(*page.staves);
        ASSERT_EQ(arcs.arcs.size(), c.wedges) << c.spread << c.crescendo;
        if (c.wedges != 0)
            EXPECT_EQ(arcs.arcs[0]->code, c.crescendo ? kArcCrescendo : kArcDecrescendo);
    }
}

TEST(HairpinTest, ALowerLineBeginningJustBelowTheVertexIsFollowed)
{
    // The lower line starts two rows under the upper one's end and a few
    // columns inwards, so that no run joins them.
    for (const bool crescendo : {true, false}) {
        ArcPage page;
        page.Stave5(150);   // lines 151 .. 231
        if (crescendo) {
            page.Line(150, 330, 450, 312, 3);
            page.Line(154, 334, 450, 352, 3);
        } else {
            page.Line(150, 312, 450, 330, 3);
            page.Line(150, 352, 446, 334, 3);
        }
        CLocArches& arcs = page.Ready();
        arcs.LocatePage(*page.staves);
        ASSERT_EQ(arcs.arcs.size(), 1u) << crescendo;
        EXPECT_EQ(arcs.arcs[0]->code, crescendo ? kArcCrescendo : kArcDecrescendo);
    }
}

TEST(HairpinTest, AWedgeOpenAtItsVertexIsFoundWhenItsLinesStartWithinTwoThirdsOfASpacing)
{
    // The lines' narrow ends stand apart by gap rows below the upper one's
    // last row; the spacing is 20.
    const struct {
        int gap;
        bool found;
    } cases[] = {{5, true}, {12, true}, {14, false}};
    for (const bool crescendo : {true, false})
        for (const auto& c : cases) {
            ArcPage page;
            page.Stave5(150);   // lines 151 .. 231
            const int lower = 333 + c.gap;
            if (crescendo) {
                page.Line(150, 330, 450, 312, 3);
                page.Line(150, lower, 450, lower + 18, 3);
            } else {
                page.Line(150, 312, 450, 330, 3);
                page.Line(150, lower + 18, 450, lower, 3);
            }
            CLocArches& arcs = page.Ready();
            arcs.LocatePage(*page.staves);
            const auto hairpins = std::count_if(arcs.arcs.begin(), arcs.arcs.end(),
                                                [](const auto& arc) { return IsHairpinCode(arc->code); });
            EXPECT_EQ(hairpins, c.found ? 1 : 0) << crescendo << " " << c.gap;
        }
}

TEST(HairpinTest, AnOpenWedgeOfDoubledRowsIsFoundAndALinePassingUnderItsVertexIsNot)
{
    // A page read at twice its resolution doubles every row: each line is
    // a staircase of runs 11 wide, two rows high, stepping 6 columns, and
    // the narrow ends stand 6 rows apart. A line followed from the vertex
    // rows of the upper one stays within them and is not taken for the
    // lower line. A straight lower line that runs on 60 columns past the
    // vertex belongs to something else.
    const auto hairpinsOf = [](ArcPage& page) {
        CLocArches& arcs = page.Ready();
        arcs.LocatePage(*page.staves);
        return std::count_if(arcs.arcs.begin(), arcs.arcs.end(),
                             [](const auto& arc) { return IsHairpinCode(arc->code); });
    };
    for (const bool crescendo : {true, false}) {
        ArcPage doubled;
        doubled.Stave5(150);   // lines 151 .. 231
        for (int j = 0; j < 30; ++j) {
            const int x = crescendo ? 150 + 6 * j : 350 - 6 * j - 11;
            doubled.Fill(x, 329 - 2 * j, x + 11, 331 - 2 * j);
            doubled.Fill(x, 336 + 2 * j, x + 11, 338 + 2 * j);
        }
        EXPECT_EQ(hairpinsOf(doubled), 1) << crescendo;
        ArcPage passing;
        passing.Stave5(150);
        if (crescendo) {
            passing.Line(150, 330, 350, 309, 4);
            passing.Line(90, 340, 350, 361, 4);
        } else {
            passing.Line(150, 309, 350, 330, 4);
            passing.Line(150, 361, 410, 340, 4);
        }
        EXPECT_EQ(hairpinsOf(passing), 0) << crescendo;
    }
}

} // namespace
} // namespace jx
