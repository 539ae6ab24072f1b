// Rectangle, segment and code helpers, the locator exceptions and the
// profile helpers.
#include "RlePageFixture.h"

#include "Geometry.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/ProfileFitting.h"
#include "Locator/RectHelpers.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(LocatorHelpersTest, RectangleGapsOverlapsAndBands)
{
    const TXYWHRect left{0, 0, 10, 10}, right{10, 0, 5, 10}, inner{2, 3, 4, 4};
    // The gap runs from the last column of one to the first of the other, 10 - 9 = 1, so touching
    // rectangles have gap 1 and overlap 0.
    EXPECT_EQ(left.HorizontalGap(right), 1);
    EXPECT_EQ(right.HorizontalGap(left), 1);
    EXPECT_EQ(left.HorizontalOverlap(right), 0);
    EXPECT_EQ(OverlapArea(left, right), 0);
    EXPECT_EQ(left.HorizontalOverlap(inner), 4);
    EXPECT_EQ(OverlapArea(left, inner), 16);
    EXPECT_EQ(left.VerticalGap(inner), 0);
    // The band runs from (10, 20) to (19, 14) and is 3 rows thick. Its box has 19 - 10 + 1 = 10
    // columns and 20 - 14 + 3 = 9 rows.
    const TXYWHRect box = TLineBand(10, 20, 19, 14, 3).GetBoundingRect();
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y, 14);
    EXPECT_EQ(box.width, 10);
    EXPECT_EQ(box.height, 9);
    EXPECT_TRUE(left.IntersectsSegment(-5, 5, 5, 5));
    // A segment wholly inside crosses no side and does not count.
    EXPECT_FALSE(left.IntersectsSegment(2, 2, 6, 6));
}

TEST(LocatorHelpersTest, SegmentIntersections)
{
    // Starts at 9, a value the calls are not expected to give, so that the 0 checked below must
    // have been written.
    std::uint8_t parallel = 9;
    std::int32_t point[2] = {-1, -1};
    EXPECT_TRUE(SegmentsIntersect(PackPoint(0, 0), PackPoint(10, 10), PackPoint(0, 10), PackPoint(10, 0), &parallel,
                                  point));
    EXPECT_EQ(parallel, 0);
    EXPECT_EQ(point[0], 5);
    EXPECT_EQ(point[1], 5);
    // Collinear: false when the first reaches beyond the second at both ends.
    EXPECT_FALSE(SegmentsIntersect(PackPoint(0, 0), PackPoint(10, 0), PackPoint(2, 0), PackPoint(5, 0), &parallel));
    EXPECT_EQ(parallel, 1);
    // The same kind of collinear pair with the shorter segment first is accepted: the order of the
    // arguments matters here.
    EXPECT_TRUE(SegmentsIntersect(PackPoint(2, 0), PackPoint(5, 0), PackPoint(0, 0), PackPoint(10, 0)));
    // A vertical segment has no finite slope, yet the crossing must come out exactly at (4, 0).
    EXPECT_TRUE(SegmentsIntersect(PackPoint(4, -5), PackPoint(4, 5), PackPoint(0, 0), PackPoint(10, 0), &parallel,
                                  point));
    EXPECT_EQ(point[0], 4);
    EXPECT_EQ(point[1], 0);
    // The lines would meet at (0, 0), outside the second segment, which begins at column 5.
    EXPECT_FALSE(SegmentsIntersect(PackPoint(0, 0), PackPoint(3, 3), PackPoint(5, 0), PackPoint(9, 0)));
}

TEST(LocatorHelpersTest, ShortRectanglesAndCodes)
{
    TestRlePage page(100, 50);
    ASSERT_TRUE(page.Build());
    const CPageRecognizer& recognizer = page.recognizer;
    TShortRect rect{0, 0, 10, 10};
    // False reports that the page cut the result: the left side would be -2 and is held at 0. The
    // rectangle is changed all the same, with the other sides grown to 12.
    EXPECT_FALSE(recognizer.InflateRectInPage(rect, 2, 2));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 12);
    EXPECT_EQ(rect.bottom, 12);
    TShortRect out{};
    EXPECT_TRUE(recognizer.ClipShortRectToPage(out, {90, 40, 120, 60}));
    EXPECT_EQ(out.right, 100);
    EXPECT_EQ(out.bottom, 50);
    // Left equals right, so the rectangle is empty and refused, though it lies within the page.
    EXPECT_FALSE(recognizer.ClipShortRectToPage(out, {5, 5, 5, 9}));
    // The rows, 0 to 5 and 20 to 30, play no part in the result.
    EXPECT_TRUE(ShortRectsOverlapHorizontally({0, 0, 10, 5}, {10, 20, 15, 30}));   // touching
    EXPECT_FALSE(ShortRectsOverlapHorizontally({0, 0, 10, 5}, {12, 0, 15, 5}));
    EXPECT_TRUE(ShortRectsOverlapHorizontally({10, 0, 20, 5}, {0, 40, 10, 45}));
    // Unlike the overlap test above, a shared side at 5 is not enough for an intersection.
    EXPECT_FALSE(IntersectShortRects(out, {0, 0, 5, 5}, {5, 0, 9, 5}));
    EXPECT_TRUE(UnionShortRects(out, {0, 0, 5, 5}, {5, 2, 9, 8}));
    EXPECT_EQ(out.right, 9);
    EXPECT_EQ(out.bottom, 8);
    // A number is its code less 171, as in 190 - 171 = 19; 171 itself gives -1 instead of 0.
    EXPECT_EQ(NumberCodeToValue(171), -1);
    EXPECT_EQ(NumberCodeToValue(172), 1);
    EXPECT_EQ(NumberCodeToValue(190), 19);
    // The second coordinates decide, -3 before 2, so the sign has to survive packing. By the first
    // ones, 9 is not less than 1.
    EXPECT_TRUE(LessBySecond(PackPoint(9, -3), PackPoint(1, 2)));
    EXPECT_FALSE(LessByFirst(PackPoint(9, -3), PackPoint(1, 2)));
}

TEST(LocatorHelpersTest, ExceptionsDescribeThemselves)
{
    EXPECT_STREQ(static_cast<const char*>(CLocExc_BadNumStave(64).describe()), "CLocExc_BadNumStave(64)");
    EXPECT_STREQ(static_cast<const char*>(CLocExc_BadRect(CRect(5, 6, 5, 10)).describe()), "CLocExc_BadRect(5,6,5,10)");
    try {
        throw CLocExc_NoMemory();
    } catch (CLocExc caught) {   // by value, as the passes catch it
        // Catching by value copies just the base part, so the derived class's text is lost and the
        // general one appears.
        EXPECT_STREQ(static_cast<const char*>(caught.describe()), "CLocExc - unknown");
    }
    // The reference keeps the temporary alive and its dynamic type intact, so the derived name is
    // still printed.
    const CLocExc_BadNum& number = CLocExc_BadNumNote(16);
    EXPECT_STREQ(static_cast<const char*>(number.describe()), "CLocExc_BadNumNote(16)");
}

TEST(LocatorHelpersTest, ProfileFitsAndHistograms)
{
    TestRlePage page(8, 8);
    ASSERT_TRUE(page.Build());
    page.recognizer.SetResolution(64);   // tolerance unit 1
    const CRleImage& image = page.recognizer.Image();
    const std::int16_t line[10] = {0, 3, 5, 7, 9, 11, 0, 0, 0, 0};
    float slope = 0, intercept = 0, residual = 0;
    EXPECT_EQ(image.FitLine(line, 10, slope, intercept, residual), 6);
    // The expected values are those of six points, (0, 0) included: 37.5 / 17.5 = 15/7. The five
    // non-zero values alone would give a slope of 2.
    EXPECT_NEAR(slope, 15.0f / 7, 1e-4);
    EXPECT_NEAR(intercept, 10.0f / 21, 1e-4);
    const std::int16_t refused[4] = {5, 0, 4, 4};
    // The second entry is already zero, and the result 0 reports that no line was fitted.
    EXPECT_EQ(image.FitLine(refused, 4, slope, intercept, residual), 0);
    std::int16_t curve[12] = {0};
    for (int x = 1; x < 12; ++x)
        curve[x] = static_cast<std::int16_t>(x * x - 2 * x + 5);
    float a = 0, b = 0, c = 0;
    // n counts one sample more than the values used, as for the line.
    EXPECT_EQ(image.FitParabola(curve, 12, a, b, c, residual), 12);
    EXPECT_GT(a, 0.5f);
    EXPECT_EQ(image.FitParabola(refused, 4, a, b, c, residual), 0);

    std::int16_t profile[10] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    std::int16_t histogram[40];
    // The result is the highest count: ten columns hold 5. In a rectangle 2 rows high a 5 is
    // impossible, and the count is 0.
    EXPECT_EQ(BuildValueHistogram({0, 0, 10, 20}, profile, histogram), 10);
    EXPECT_EQ(BuildValueHistogram({0, 0, 10, 2}, profile, histogram), 0);
    // A value no profile of the rectangle can hold is not counted.
    profile[0] = 30000;
    // Values serve as indices into the histogram, so counting 30000 would write far past its 40
    // entries.
    EXPECT_EQ(BuildValueHistogram({0, 0, 10, 20}, profile, histogram), 9);
    // The profile's first entry belongs to column 3, the rectangle's left. No 5 reaches 6, so the
    // answer is one column before it, 2; below 6 the last column, 11, matches.
    EXPECT_EQ(FindLastAtLeast(6, {3, 0, 12, 0}, profile + 1), 2);
    EXPECT_EQ(FindLastBelow(6, {3, 0, 12, 0}, profile + 1), 11);
    const std::int16_t heights[3] = {0, 2, 9};
    std::int16_t coverage[4];
    BuildCoverageHistogram({0, 0, 3, 4}, 0, 3, heights, coverage);
    // Entry k counts the columns at least k high: all three for 0, the 2 and the 9 for 1, and the
    // 9 alone for 3.
    EXPECT_EQ(coverage[0], 3);
    EXPECT_EQ(coverage[1], 2);
    EXPECT_EQ(coverage[3], 1);
}

TEST(LocatorHelpersTest, HistogramPeakSearchEndsForSmallPeaks)
{
    // A peak count under 8 cannot lower the level by an eighth; the search
    // must still end.
    std::int16_t profile[6] = {4, 4, 4, 4, 7, 7};
    std::int16_t histogram[40];
    const int peak = BuildValueHistogram({0, 0, 6, 20}, profile, histogram);
    // This is a count, not a value: four columns hold 4 and two hold 7.
    EXPECT_EQ(peak, 4);
    histogram[6] = 0;
    histogram[7] = static_cast<std::int16_t>(peak);
    // In integers 4 / 8 is 0, so such a step leaves the level where it was. The bound is loose
    // because returning at all is the point.
    EXPECT_LT(FindHistogramPeak(histogram), 4000);
}

} // namespace
} // namespace jx
