// Vertical stroke tracing, run listings and box growth on small drawings.
#include "RlePageFixture.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// A 300 dpi page (sixth 50, tolerance unit 4), so the step threshold is 38.
TEST(RleStrokeAndBoxTest, TracesTheLongestStrokeAndFollowsItsShiftedTop)
{
    TestRlePage page(20, 200);
    for (int y = 100; y < 180; ++y)
        page.black[y][5] = true;   // the stroke's lower part
    for (int y = 40; y < 110; ++y)
        page.black[y][6] = true;   // its upper part, one column right
    for (int y = 120; y < 150; ++y)
        page.black[y][12] = true;   // a shorter stroke
    ASSERT_TRUE(page.Build());
    const CRleImage& image = page.recognizer.Image();
    std::int16_t top[2], bottom[2];
    EXPECT_EQ(image.TraceVerticalLine({0, 120, 20, 160}, 0, top, bottom), 1);
    EXPECT_EQ(bottom[0], 5);
    EXPECT_EQ(bottom[1], 180);
    EXPECT_EQ(top[0], 6);
    EXPECT_EQ(top[1], 40);

    // An empty window gives column 0 from row 0.
    EXPECT_EQ(image.TraceVerticalLine({14, 0, 20, 30}, 0, top, bottom), 1);
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[1], 0);
}

TEST(RleStrokeAndBoxTest, BridgesAShortGapOnlyWhenAllowed)
{
    TestRlePage page(10, 200);
    for (int y = 50; y < 150; ++y)
        page.black[y][4] = y < 100 || y >= 102;   // a gap of 2 rows
    ASSERT_TRUE(page.Build());
    const CRleImage& image = page.recognizer.Image();
    std::int16_t top[2], bottom[2];
    image.TraceVerticalLine({0, 60, 10, 90}, 3, top, bottom);
    EXPECT_EQ(bottom[1], 150);
    image.TraceVerticalLine({0, 60, 10, 90}, 2, top, bottom);
    EXPECT_EQ(bottom[1], 100);
    EXPECT_EQ(top[1], 50);
}

TEST(RleStrokeAndBoxTest, ListsRunsOnceAndGrowsBoxesOverInk)
{
    TestRlePage page(16, 8);
    TestRlePage::FromRows(page, {"................",
                                 "..####...##.....",
                                 "..####..........",
                                 "..######........",
                                 "......#.........",
                                 "......#.........",
                                 "......#.........",
                                 "................"});
    ASSERT_TRUE(page.Build());
    const CRleImage& image = page.recognizer.Image();
    const std::int32_t intervals[] = {0, 5, 3, 12};
    std::int32_t runs[8];
    int count = 4;
    EXPECT_EQ(image.ListRowRuns(intervals, 2, 1, runs, count, 0), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(runs[0], 2);
    EXPECT_EQ(runs[1], 5);
    EXPECT_EQ(runs[2], 9);
    EXPECT_EQ(runs[3], 10);
    count = 0;
    EXPECT_EQ(image.ListRowRuns(intervals, 2, 1, runs, count, 0), 0);
    EXPECT_EQ(count, 0);

    std::vector<std::int32_t> columnRuns;
    const std::int32_t wholePage[4] = {0, 0, 0, 0};
    image.ListColumnRuns({1, 2}, 6, columnRuns, wholePage, 1, true);
    ASSERT_EQ(columnRuns.size(), 2u);
    EXPECT_EQ(columnRuns[0], 0);   // widened from row 1 to row 0
    EXPECT_EQ(columnRuns[1], 2);

    TShortRect box{3, 2, 3, 2};
    EXPECT_EQ(image.GrowBoxSideways(box), 1);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 5);
    box = {2, 1, 5, 3};
    EXPECT_FALSE(image.GrowBox(box, 2));   // already past the limit
    EXPECT_EQ(box.right, 5);
    box = {2, 1, 5, 1};
    EXPECT_TRUE(image.GrowBox(box, 10));
    EXPECT_EQ(box.right, 5);    // column 6 is white over row 1
    EXPECT_EQ(box.bottom, 3);   // row 4 is white under the box
    box = {2, 1, 5, 2};
    EXPECT_EQ(image.GrowBoxDown(box, 3), 1);
    EXPECT_EQ(box.bottom, 3);   // row 4 holds only a short run far from the box's left
    box = {6, 3, 7, 3};
    image.GrowBoxDown(box, 3);
    EXPECT_EQ(box.bottom, 3);   // a short run under the box, then white past its right
    box = {6, 3, 6, 3};
    image.GrowBoxDown(box, 1);
    EXPECT_EQ(box.bottom, 6);   // down the stroke to the white row
}

} // namespace
} // namespace jx
