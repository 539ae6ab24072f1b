#include "BeamPageFixture.h"
#include "Locator/BeamSlopeFinder.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/StemEndLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// A stem at columns 200 .. 203 rising from row 170 to its top row, with
// beam lines of the given thickness drawn over columns [left, right) from
// row top down, gap rows apart.
struct BeamedStem {
    int left = 140;
    int right = 260;
    int thickness = 8;
    int lines = 1;
    int gap = 4;
    int top = 40;
};

CLocStem DrawBeamedStem(BeamPage& page, const BeamedStem& b)
{
    for (int k = 0; k < b.lines; ++k) {
        const int y = b.top + k * (b.thickness + b.gap);
        page.Fill(b.left, y, b.right, y + b.thickness);
    }
    return page.Stem(200, b.top, 170);
}

TEST(BeamTraceTest, TracedBeamAtTheTopEnd)
{
    struct Case {
        BeamedStem beam;
        int present, lines, thickness;
    };
    const std::vector<Case> cases = {
        {{}, 1, 1, 8},
        // Each half shorter than a third of the stave height.
        {{178, 228}, 0, 0, 0},
        // Two lines' worth no taller than a quarter of the stave: one line.
        {{140, 260, 16}, 1, 1, 16},
        {{140, 260, 24}, 1, 3, 8},
    };
    for (const Case& c : cases) {
        BeamPage page;
        CLocStem stem = DrawBeamedStem(page, c.beam);
        CStaveParams& params = page.Ready();
        stem.SetPage(&page.Locator());
        stem.FindBeams(params, 0);
        SCOPED_TRACE(c.beam.right - c.beam.left + c.beam.thickness);
        EXPECT_EQ(stem.BeamAt(1).present, 0);
        ASSERT_EQ(stem.BeamAt(0).present, c.present);
        if (c.present == 0) {
            EXPECT_THROW(stem.GetBeam(0), CLocExc_NotRecognizedBeam);
            continue;
        }
        const TLocBeam& beam = stem.GetBeam(0);
        EXPECT_EQ(beam.lines, c.lines);
        EXPECT_EQ(beam.thickness, c.thickness);
        EXPECT_EQ(beam.start, CPoint(c.beam.left, 40));
        EXPECT_EQ(beam.end, CPoint(c.beam.right - 1, 40));
        EXPECT_DOUBLE_EQ(beam.slope, 0.0);
    }
}

TEST(BeamTraceTest, AMarkStandingOnTheBeamsEndDoesNotLiftItsEndRow)
{
    // A number ten rows high over the beam's last 20 columns: the traced
    // edge climbs onto it, the beam's end stays on the beam's own row.
    BeamPage page;
    CLocStem stem = DrawBeamedStem(page, {});
    page.Fill(240, 30, 260, 40);
    CStaveParams& params = page.Ready();
    stem.SetPage(&page.Locator());
    stem.FindBeams(params, 0);
    const TLocBeam& beam = stem.GetBeam(0);
    EXPECT_EQ(beam.start, CPoint(140, 40));
    EXPECT_GE(beam.end.x, 240);
    EXPECT_NEAR(beam.end.y, 40, 1);
}

TEST(BeamTraceTest, TheEdgeGoesOnThroughInkTouchingTheBeamFromOutside)
{
    // Ink standing on the beam's upper edge over the right half, 20 rows
    // tall, with the stave's stems 4 columns wide. A crossing stem and a
    // block wider than the largest step both cut the right half too short
    // to count, leaving the left half; a letter's stroke is passed and the
    // beam runs on to its end; ink the beam ends in ends it where the ink
    // begins.
    struct Case {
        int left, right, bottom, endX;
    };
    const std::vector<Case> cases = {
        {215, 219, 40, 200},
        {215, 221, 40, 259},
        {215, 223, 40, 259},
        {215, 245, 40, 200},
        {245, 280, 48, 244},
    };
    for (const Case& c : cases) {
        BeamPage page;
        CLocStem stem = DrawBeamedStem(page, {});
        page.Fill(c.left, 20, c.right, c.bottom);
        CStaveParams& params = page.Ready();
        params.medianStemWidth = 4;
        stem.SetPage(&page.Locator());
        stem.FindBeams(params, 0);
        SCOPED_TRACE(c.right - c.left);
        const TLocBeam& beam = stem.GetBeam(0);
        EXPECT_EQ(beam.start, CPoint(140, 40));
        EXPECT_EQ(beam.end, CPoint(c.endX, 40));
        EXPECT_DOUBLE_EQ(beam.slope, 0.0);
    }
}

TEST(BeamTraceTest, TheEdgeStepsOverThinStaveLines)
{
    // Stave line 0 covers rows 100 .. 102; a beam starts at row 110 below
    // it. A line thinner than a beam line is stepped over, a thick one is
    // taken for the edge.
    for (const int extra : {0, 3}) {
        BeamPage page;
        page.Fill(20, 103, 480, 103 + extra);
        page.Fill(140, 110, 260, 118);
        page.Ready();
        TLocBeam beam(&page.Locator());
        std::vector<std::int16_t> edge(400);
        int n = 0;
        beam.TraceEdge(204, 104 + extra, 1, true, n, edge.data(), page.Locator().GetStave(0)->Params());
        ASSERT_GT(n, 10);
        EXPECT_EQ(edge[5], extra == 0 ? 110 : 100) << extra;
    }
}

TEST(BeamTraceTest, AWhiteGapBelowTheTopMovesTheStemToTheBeam)
{
    // A blot over the stem's first rows, white rows from row 42, then the
    // beam: the retry needs the gap's last row more than 3 rows below the
    // stem's top (40).
    struct Case {
        int beamRow, present, top;
    };
    for (const Case& c : std::vector<Case>{{44, 0, 40}, {45, 1, 44}, {46, 1, 45}}) {
        BeamPage page;
        page.Fill(190, 30, 215, 42);
        page.Fill(140, c.beamRow, 260, c.beamRow + 8);
        page.Fill(200, c.beamRow, 204, 170);
        CStaveParams& params = page.Ready();
        CLocStem stem(&page.Locator(), true);
        stem.rect = CRect(200, 40, 204, 170);
        stem.FindBeams(params, 0);
        ASSERT_EQ(stem.BeamAt(0).present, c.present) << c.beamRow;
        EXPECT_EQ(stem.rect.top, c.top) << c.beamRow;
        if (c.present != 0)
            EXPECT_EQ(stem.BeamAt(0).start.x, 140);
    }
}

TEST(BeamTraceTest, TheSlantedSearchFillsAStemWithoutATracedBeam)
{
    for (const int slanted : {0, 1}) {
        BeamPage page;
        CLocStem stem = DrawBeamedStem(page, {178, 228});
        CStaveParams& params = page.Ready();
        stem.SetPage(&page.Locator());
        stem.FindBeams(params, slanted);
        ASSERT_EQ(stem.BeamAt(0).present, slanted);
        if (slanted != 0) {
            EXPECT_EQ(stem.BeamAt(0).start, CPoint(178, 40));
            EXPECT_EQ(stem.BeamAt(0).end.x, 227);
        }
    }
}

TEST(BeamTraceTest, ThePagePassAsksTheSlantedSearchInItsMode)
{
    // A beam too short for the trace at either side of the stem: only the
    // slanted search finds it.
    for (const int mode : {0, 1}) {
        BeamPage page;
        CLocStem stem = DrawBeamedStem(page, {178, 228});
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        stem.SetPage(&page.Locator());
        stave.InsertStem(0, stem);
        page.Locator().FindStemEndBeams(mode);
        ASSERT_EQ(stave.GetStem(0)->BeamAt(0).present, mode);
        if (mode != 0)
            EXPECT_EQ(stave.GetStem(0)->BeamAt(0).start, CPoint(178, 40));
    }
}

// ---- The slope finder ------------------------------------------------------

TEST(BeamSlopeFinderTest, FindsFlatBeamsOfAtLeastTwoSpacings)
{
    struct Case {
        int left, right;
        bool found;
    };
    // Two spacings are 40 columns; the beam from 185 is 35 wide however
    // dense.
    for (const Case& c : std::vector<Case>{{178, 228, true}, {185, 220, false}, {100, 300, true}}) {
        BeamPage page;
        const CLocStem stem = DrawBeamedStem(page, {c.left, c.right});
        CStaveParams& params = page.Ready();
        CBeamSlopeFinder finder(stem, page.Locator(), params);
        const TBeamBand band = finder.FindAtEnd(0);
        ASSERT_EQ(band.density >= 0, c.found) << c.left;
        if (!c.found)
            continue;
        EXPECT_EQ(band.x0, c.left);
        EXPECT_EQ(band.x1, c.right - 1);
        EXPECT_EQ(band.y0, 40);
        EXPECT_EQ(band.y1, 40);
        EXPECT_LE(band.outside, 400);
    }
}

TEST(BeamSlopeFinderTest, FindsASlantedBeam)
{
    BeamPage page;
    // Rising to the right by one row in five columns.
    for (int x = 150; x < 250; ++x)
        page.Fill(x, 80 - (x - 150) / 5, x + 1, 88 - (x - 150) / 5);
    const CLocStem stem = page.Stem(200, 70, 170);
    CStaveParams& params = page.Ready();
    CBeamSlopeFinder finder(stem, page.Locator(), params);
    const TBeamBand band = finder.FindAtEnd(0);
    ASSERT_GE(band.density, 800);
    EXPECT_NEAR(band.x0, 150, 3);
    EXPECT_NEAR(band.x1, 249, 3);
    EXPECT_NEAR(static_cast<double>(band.y1 - band.y0) / (band.x1 - band.x0), -0.2, 0.03);
}

TEST(BeamSlopeFinderTest, OfEqualBeamsAtBothEndsTheBottomOneStays)
{
    BeamPage page;
    page.Fill(178, 40, 228, 48);
    page.Fill(178, 220, 228, 228);
    const CLocStem stem = page.Stem(200, 40, 228);
    CStaveParams& params = page.Ready();
    TLocBeam upper(&page.Locator()), lower(&page.Locator());
    CBeamSlopeFinder(stem, page.Locator(), params).FindBeams(upper, lower);
    EXPECT_EQ(upper.present, 0);
    ASSERT_EQ(lower.present, 1);
    EXPECT_EQ(lower.end.x - lower.start.x, 49);
}

TEST(BeamSlopeFinderTest, SeedsNeedInkWellAboveTheStaveLines)
{
    // The seed's window holds 120 black pixels: refused when that is below
    // 1.6 times the reference count, and always without one.
    for (const auto& [ref, found] : std::vector<std::pair<int, bool>>{{15, true}, {75, true}, {76, false}, {0, false}}) {
        BeamPage page;
        const CLocStem stem = DrawBeamedStem(page, {178, 228});
        CStaveParams& params = page.Ready(ref);
        CBeamSlopeFinder finder(stem, page.Locator(), params);
        EXPECT_EQ(finder.FindSeed(6, 0).density >= 0, found) << ref;
    }
}

TEST(BeamSlopeFinderTest, BandsLeavingThePageAreNeverMeasured)
{
    BeamPage page;
    const CLocStem stem = DrawBeamedStem(page, {});
    CStaveParams& params = page.Ready();
    CBeamSlopeFinder finder(stem, page.Locator(), params);
    struct Case {
        TBeamBand band;
        bool measured;
    };
    for (Case c : std::vector<Case>{{{0, 40, 30, 40, 8}, true},
                                    {{-1, 40, 30, 40, 8}, false},
                                    {{470, 392, 499, 392, 8}, true},
                                    {{470, 392, 499, 393, 8}, false},
                                    {{470, 10, 500, 10, 8}, false}}) {
        EXPECT_EQ(finder.Measure(c.band), c.measured) << c.band.x0 << "," << c.band.y1;
        EXPECT_EQ(c.band.density >= 0, c.measured);
    }
    // A seed narrower than two columns is its own fit.
    const TBeamBand seed(200, 40, 200, 40, 5);
    const TBeamBand fit = finder.FitSlope(seed, 0);
    EXPECT_EQ(fit.x1, seed.x1);
    EXPECT_EQ(fit.y1, seed.y1);
    EXPECT_EQ(fit.density, seed.density);
}

TEST(BeamSlopeFinderTest, BandRowsRoundHalfAwayFromZero)
{
    const TBeamBand band(0, 10, 4, 12, 3);
    // 2 / 4 per column: x 1 gives 10.5 (11), x -1 gives 9.5 (9).
    const std::vector<std::pair<int, int>> rows = {{0, 10}, {1, 11}, {2, 11}, {3, 12}, {-1, 9}, {8, 14}};
    for (const auto& [x, y] : rows)
        EXPECT_EQ(band.YAt(x), y) << x;
}

// ---- Line stacks at stem ends ------------------------------------------------

TEST(StemEndLinesTest, StacksStartFromABeamReachingPastTheStem)
{
    struct Case {
        int row, leftX, rightX, end;
        int result, left, right, base, top;
    };
    // Stem 200 .. 203 over rows 40 .. 169, pitch 8: a side needs the beam
    // 12 columns past the stem; a base within 6 rows of the end is pulled
    // halfway to it.
    const std::vector<Case> cases = {
        {40, 140, 260, 0, 1, 1, 1, 40, 40},
        {46, 188, 215, 0, 1, 1, 0, 43, 46},
        {47, 140, 260, 0, 1, 1, 1, 47, 47},
        {40, 189, 215, 0, 0, 0, 0, 40, 40},
        {160, 140, 216, 1, 1, 1, 1, 169, 40},
    };
    for (const Case& c : cases) {
        CLocStem stem(nullptr, true);
        stem.rect = CRect(200, 40, 204, 170);
        EXPECT_EQ(stem.InitEndLines(c.row, c.leftX, c.rightX, 8, 0.0, c.end), c.result) << c.row;
        const TStemEndLines& lines = stem.endLines[static_cast<std::size_t>(c.end)];
        EXPECT_EQ(lines.leftCount, c.left);
        EXPECT_EQ(lines.rightCount, c.right);
        EXPECT_EQ(lines.baseRow, c.base);
        EXPECT_EQ(stem.rect.top, c.top);
        if (c.result == 0)
            continue;
        // A second beam at the same end changes nothing.
        EXPECT_EQ(stem.InitEndLines(c.row + 20, 100, 300, 8, 0.0, c.end), 0);
        EXPECT_EQ(lines.baseRow, c.base);
    }
}

TEST(StemEndLinesTest, LinesOfAStackAreCountedPerSide)
{
    CLocStem stem(nullptr, true);
    stem.rect = CRect(200, 40, 204, 170);
    stem.endLines[1] = {2, 1, 100, 84, 92, -8, 0.0};
    int x = 0, from = 0, to = 0;
    EXPECT_EQ(stem.GetEndLine(1, 0, x, from, to, 1), 1);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(from, 84);
    EXPECT_EQ(to, 92);
    EXPECT_EQ(stem.GetEndLine(1, 0, x, from, to, 2), 0);
    EXPECT_EQ(stem.GetEndLine(1, 1, x, from, to, 1), 0);
    EXPECT_EQ(stem.GetEndLineSpan(1, 1, x, from, to), 1);
    EXPECT_EQ(x, 204);
    EXPECT_EQ(from, 92);
    EXPECT_EQ(to, 100);
    stem.ClearEndLines(1);
    EXPECT_EQ(stem.GetEndLineSpan(1, 0, x, from, to), 0);
}

TEST(StemEndLinesTest, EachBeamLineOfAGroupCountsOnBothSides)
{
    // Eighths, sixteenths and thirty-seconds: the beam traced at the stem,
    // its stack started as the beam pass does, and grown along the stem.
    for (const int count : {1, 2, 3}) {
        BeamPage page;
        CLocStem stem = DrawBeamedStem(page, {140, 260, 8, count});
        CStaveParams& params = page.Ready();
        stem.SetPage(&page.Locator());
        stem.FindBeams(params, 0);
        const TLocBeam& beam = stem.GetBeam(0);
        const int pitch = (2 * params.beamThickness + beam.thickness + 1) / 3;
        ASSERT_EQ(stem.InitEndLines(beam.YAt(202), beam.start.x, beam.end.x, pitch, beam.slope, 0), 1);
        stem.ExtendEndLines(0, params);
        EXPECT_EQ(stem.endLines[0].leftCount, count);
        EXPECT_EQ(stem.endLines[0].rightCount, count);
        // The stack ends at the last line's lower edge.
        int x = 0, from = 0, to = 0;
        ASSERT_EQ(stem.GetEndLineSpan(0, 0, x, from, to), 1);
        EXPECT_EQ(from, 40);
        EXPECT_NEAR(to, 40 + count * 12 - 4, 1) << count;
    }
}

TEST(StemEndLinesTest, ABoxBesideASlantedStemsEndKeepsTheBeamLine)
{
    // Two lines right of a stem from its top end. Near the end the stem's
    // ink leans right of its box, so the box's columns are white beside
    // both lines and the gap: the lines still count from the stem's end.
    for (const int lean : {0, 2}) {
        BeamPage page;
        page.Fill(202, 40, 320, 48);
        page.Fill(202, 52, 320, 60);
        page.Fill(200 + lean, 40, 204 + lean, 64);
        page.Fill(200, 64, 204, 170);
        CStaveParams& params = page.Ready();
        CLocStem stem(nullptr, true);
        stem.rect = stem.bounds = CRect(200, 40, 204 - lean, 170);
        stem.SetPage(&page.Locator());
        ASSERT_EQ(stem.InitEndLines(40, 202, 319, 8, 0.0, 0), 1);
        stem.ExtendEndLines(0, params);
        EXPECT_EQ(stem.endLines[0].baseRow, 40) << lean;
        EXPECT_EQ(stem.endLines[0].rightCount, 2) << lean;
    }
}

// A sixteenth pair of lines at rows 40 and 52 over the stem at column 200,
// with a thirty-second stub right of it when stub, their gap filled beside
// the stem when worn; the stem's top lines started and followed down.
CLocStem JoinedLinesStem(BeamPage& page, bool stub, bool worn)
{
    page.Fill(140, 40, 260, 48);
    page.Fill(140, 52, 260, 60);
    if (stub)
        page.Fill(204, 64, 224, 72);
    if (worn)
        page.Fill(170, 48, 240, 52);
    CLocStem stem = page.Stem(200, 40, 170);
    CStaveParams& params = page.Ready();
    stem.SetPage(&page.Locator());
    EXPECT_EQ(stem.InitEndLines(40, 140, 259, 8, 0.0, 0), 1);
    stem.ExtendEndLines(0, params);
    return stem;
}

TEST(StemEndLinesTest, ALineJoinedToTheOneBeforeItKeepsItsPlaceInTheStack)
{
    // A sixteenth pair with a thirty-second stub right of the stem, too
    // short to count off its place. Worn ink may fill the gap between the
    // first two lines beside the stem: the second line then still ends
    // where it is drawn and the stub one gap after it still counts.
    for (const bool worn : {false, true}) {
        BeamPage page;
        CLocStem stem = JoinedLinesStem(page, true, worn);
        EXPECT_EQ(stem.endLines[0].leftCount, 2) << worn;
        EXPECT_EQ(stem.endLines[0].rightCount, 3) << worn;
        int x = 0, from = 0, to = 0;
        ASSERT_EQ(stem.GetEndLineSpan(0, 1, x, from, to), 1);
        EXPECT_NEAR(to, 72, 1) << worn;
    }
}

TEST(StemEndLinesTest, ALineJoinedToTheOneBeforeItMovesToItsFarEdgeOnlyOnFinePages)
{
    // The sixteenth pair of the worn case above, the gap filled beside the
    // stem. At a fine spacing the second line is placed by its far edge; on
    // a coarse page it stays at the searched row.
    struct Case {
        int spacing;
        int end;   // the left stack's last row
    } cases[] = {{CStaveParams::kFineSpacing - 1, 56}, {CStaveParams::kFineSpacing, 60}};
    for (const Case& c : cases) {
        BeamPage page(500, 400, c.spacing);
        CLocStem stem = JoinedLinesStem(page, false, true);
        EXPECT_EQ(stem.endLines[0].leftCount, 2) << c.spacing;
        int x = 0, from = 0, to = 0;
        ASSERT_EQ(stem.GetEndLineSpan(0, 0, x, from, to), 1);
        EXPECT_NEAR(to, c.end, 1) << c.spacing;
    }
}

TEST(StemEndLinesTest, AStubAgainstAStaveLineCounts)
{
    // An eighth's line across a stem's top end and a sixteenth's stub right
    // of the stem, 7 rows below it where the stack's gap is 4. Where the
    // stub's lower edge meets the stave line at row 100 the two read as one
    // line too thick for its place, yet the stub still counts; not where a
    // head stands a few rows below the stave line there. A stave line alone
    // below the beam is no line.
    struct Case {
        const char* name;
        int top;    // the beam line's first row
        bool stub;
        bool head;  // a head right of the stem below the stave line
        int right;  // lines counted right of the stem
    };
    const Case cases[] = {
        {"stub clear of the stave line", 69, true, false, 2},
        {"stub against the stave line", 77, true, false, 2},
        {"head past the stave line", 77, true, true, 1},
        {"no stub", 77, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeamPage page;
        page.Fill(140, c.top, 260, c.top + 8);
        if (c.stub)
            page.Fill(204, c.top + 15, 224, c.top + 23);
        if (c.head)
            page.Fill(204, 105, 224, 120);
        CLocStem stem = page.Stem(200, c.top, 210);
        CStaveParams& params = page.Ready();
        stem.SetPage(&page.Locator());
        ASSERT_EQ(stem.InitEndLines(c.top, 140, 259, 8, 0.0, 0), 1);
        stem.ExtendEndLines(0, params);
        EXPECT_EQ(stem.endLines[0].leftCount, 1);
        EXPECT_EQ(stem.endLines[0].rightCount, c.right);
    }
}

TEST(StemEndLinesTest, StackLinesNeedRowsAndColumnsApart)
{
    BeamPage page;
    page.Fill(140, 52, 260, 60);
    CStaveParams& params = page.Ready();
    struct Case {
        int rowA, rowB, fromX, toX, found;
    };
    for (const Case& c : std::vector<Case>{{48, 56, 200, 184, 1}, {48, 51, 200, 184, 0}, {48, 56, 200, 197, 0}}) {
        int a = c.rowA, b = c.rowB, far = 0;
        EXPECT_EQ(FindStackLine(a, b, far, c.fromX, c.toX, 0.0, params, page.Locator()), c.found) << c.rowB << c.toX;
        if (c.found != 0) {
            EXPECT_NEAR(a, 52, 1);
            EXPECT_EQ(b - a, c.rowB - c.rowA);
        }
    }
}

} // namespace
} // namespace jx
