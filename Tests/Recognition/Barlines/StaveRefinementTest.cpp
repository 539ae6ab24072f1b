// Stave refinement on drawn pages: line ink, the in-stave search and the
// search in the gaps between staves (300 dpi unless stated: t = 4).
#include "BarlinePageFixture.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

constexpr int kRefineTop = 100;   // the first stave's top line

TEST(StaveRefinementTest, OneStavePageFindsItsBarlinesWithoutAGapSearch)
{
    BarlinePage p(1100, 300);
    p.AddStave(50, 1050, kRefineTop);
    p.StaveStroke(50, 3, kRefineTop);      // the start line
    p.StaveStroke(300, 3, kRefineTop);     // thin
    p.StaveStroke(500, 12, kRefineTop);    // 3t wide: thick
    p.StaveStroke(1020, 3, kRefineTop);    // the final barline, thin then thick
    p.StaveStroke(1032, 12, kRefineTop);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);

    EXPECT_NEAR(p.Stave(0).lineInk, 5 * BarlinePage::kThickness, 1);
    EXPECT_EQ(p.Recognizer().SpaceBarLines().Count(0), 0);
    const std::vector<std::pair<int, int>> expected = {
        {50, kBarlineThin}, {300, kBarlineThin}, {500, kBarlineThick}, {1020, kBarlineThin}, {1032, kBarlineThick}};
    EXPECT_EQ(p.Barlines(0), expected);
}

// Two staves with barlines through both and through the gap between them.
// The page is 1100 x 400.
void DrawTwoJoinedStaves(BarlinePage& p)
{
    const int lower = kRefineTop + 160;
    p.AddStave(100, 1050, kRefineTop);
    p.AddStave(100, 1050, lower);
    p.JoinSystem(0, 1);
    for (const int x : {100, 400, 700, 1047})
        p.Fill(x, kRefineTop, x + 3, BarlinePage::LineY(lower, 4) + BarlinePage::kThickness);
}

TEST(StaveRefinementTest, GapSearchNeedsEndJoinBitEight)
{
    for (const bool endJoined : {true, false}) {
        SCOPED_TRACE(endJoined);
        BarlinePage p(1100, 400);
        DrawTwoJoinedStaves(p);
        if (!endJoined)
            p.staves->staves[1].endJoinFlags &= ~8;   // joinFlags still say joined above
        ASSERT_TRUE(p.Build());
        ASSERT_EQ(p.Refine(), 1);
        if (endJoined) {
            EXPECT_EQ(p.Recognizer().SpaceBarLines().Count(0), 5);   // the system's merged list
            EXPECT_EQ(p.Stave(0).barlineJoinFlags & 6, 6);
            EXPECT_EQ(p.Stave(1).barlineJoinFlags & 10, 10);
            EXPECT_EQ(p.Barlines(1).size(), 4u);
        } else {
            EXPECT_EQ(p.Stave(1).barlineJoinFlags, 0);
            EXPECT_EQ(p.Recognizer().SpaceBarLines().Count(1), 0);
        }
    }
}

TEST(StaveRefinementTest, GapRunAtTheStaveStartIsCutRoundTheLeftEdge)
{
    // Starting at left x + t the run is the stave's start line: cut to 2t
    // round the left x. One column further right it is a stroke of its own.
    const int u = 100, t = 4;
    for (const int start : {u + t, u + t + 1}) {
        SCOPED_TRACE(start);
        BarlinePage p(1100, 400);
        p.AddStave(u, 1050, kRefineTop);
        p.AddStave(u, 1050, kRefineTop + 160);
        p.JoinSystem(0, 1);
        p.Fill(start, BarlinePage::LineY(kRefineTop, 4) + 3, start + 3 * t, kRefineTop + 160);
        ASSERT_TRUE(p.Build());
        BarlinePage& page = p;
        ASSERT_EQ(page.Refine(), 1);
        // The gap's own slot is the merged list's source; look at the run
        // the gap search took as its first entry.
        const TBarlineEntry* gap = page.Recognizer().SpaceBarLines().Slot(1);
        if (start == u + t) {
            ASSERT_GE(page.Recognizer().SpaceBarLines().Count(1), 2);
            EXPECT_EQ(gap[1].left, u - t);
            EXPECT_NE(gap[1].kind, 0);
        } else {
            ASSERT_GE(page.Recognizer().SpaceBarLines().Count(1), 2);
            EXPECT_EQ(gap[1].left, start);
        }
    }
}

TEST(StaveRefinementTest, RunTableKeepsTheNinetyNineLeftmostRuns)
{
    std::vector<std::int16_t> profile(600, 0);
    for (int i = 0; i < 120; ++i)
        profile[static_cast<std::size_t>(5 * i)] = 10;
    TBarlineRunTable runs;
    EXPECT_EQ(runs.Collect(profile.data(), 600, 1000, 10), 99);
    EXPECT_EQ(runs.End(), 198);
    EXPECT_EQ(runs.Start(2), 1000);
    EXPECT_EQ(runs.Start(198), 1000 + 5 * 98);
    EXPECT_EQ(runs.Width(198), 1);
}

TEST(StaveRefinementTest, InStaveThresholdIsAtLeastTwoSpacingsAbove192Dpi)
{
    // Line ink 15 or 16: 2k - k/8 = 29 or 30; two spacings 40. A stroke over
    // the top two lines puts 35 pixels into its columns with the other three
    // lines: a run at 192 dpi, not at 193.
    for (const int dpi : {192, 193}) {
        SCOPED_TRACE(dpi);
        BarlinePage p(1100, 300);
        p.AddStave(50, 1050, kRefineTop);
        p.Fill(600, kRefineTop, 602, kRefineTop + 26);
        ASSERT_TRUE(p.Build(dpi));
        ASSERT_EQ(p.Refine(), 1);
        const TBarlineRunTable& runs = p.Recognizer().BarlineRuns();
        bool found = false;
        for (int k = 2; k <= runs.End(); k += 2)
            found = found || (runs.Start(k) <= 600 && runs.Right(k) >= 602);
        EXPECT_EQ(found, dpi == 192);
    }
}

TEST(StaveRefinementTest, StrokeWithinTOfThePreviousEntryIsADuplicate)
{
    BarlinePage p(1100, 300);
    p.AddStave(50, 1050, kRefineTop);
    p.StaveStroke(600, 3, kRefineTop);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    CPageRecognizer& recognizer = p.Recognizer();
    TBarlineRunTable& runs = recognizer.BarlineRuns();
    runs.values[0] = 2;
    runs.Set(2, 600, 3);
    TBarlineEntry* slot = recognizer.BarLines().Slot(0);
    const int a = p.Stave(0).lineInk / 8 + p.Stave(0).spacing;
    for (const int previous : {600 - 4, 600 - 5}) {
        SCOPED_TRACE(previous);
        slot[1] = TBarlineEntry{static_cast<std::int16_t>(previous), 95, static_cast<std::int16_t>(previous + 3), 187,
                                kBarlineThin};
        p.staves->current = 0;
        TBarlineEntry entry;
        EXPECT_EQ(recognizer.ClassifyBarlineSingle(2, 2, a, entry), previous == 596 ? 0 : kBarlineThin);
    }
}

TEST(StaveRefinementTest, SolidBlockAcrossTheGapIsNoBarline)
{
    // A wide block at the stave start: its run is cut round the left x, and
    // the window of the cut run lies wholly in the block. A start line in
    // the same place is a barline.
    for (const int halfWidth : {15, 1}) {
        SCOPED_TRACE(halfWidth);
        BarlinePage p(1100, 400);
        p.AddStave(100, 1050, kRefineTop);
        p.AddStave(100, 1050, kRefineTop + 160);
        p.JoinSystem(0, 1);
        p.Fill(100 - halfWidth, BarlinePage::LineY(kRefineTop, 4) + 3, 101 + halfWidth, kRefineTop + 160);
        ASSERT_TRUE(p.Build());
        ASSERT_EQ(p.Refine(), 1);
        ASSERT_GE(p.Recognizer().SpaceBarLines().Count(1), 2);
        const TBarlineEntry& entry = p.Recognizer().SpaceBarLines().Slot(1)[1];
        if (halfWidth > 1)
            EXPECT_EQ(entry.kind, 1);
        else
            EXPECT_GT(entry.kind, 1);
    }
}

} // namespace
} // namespace jx
