#include "ScanDlgGeometry.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(ScanDlgGeometry, SlidersStepClampAndLandPageStepsOnMultiplesOf25)
{
    struct Case {
        UINT code;
        int value;
        int position;
        int resolution;
        int brightness;
    };
    const Case cases[] = {
        {2, 300, 0, 275, 100},    // page left
        {2, 301, 0, 300, 100},
        {3, 301, 0, 325, 100},    // page right
        {3, 300, 0, 325, 100},
        {2, 160, 0, 150, 100},    // clamped at the bottom
        {3, 590, 0, 600, 100},
        {0, 150, 0, 150, 100},    // line left at the bottom
        {6, 400, 0, 399, 100},    // leftmost steps like a line
        {1, 600, 0, 600, 100},
        {7, 400, 0, 401, 100},
        {4, 400, 222, 222, 100},  // thumb position
        {5, 400, 700, 600, 100},
        {8, 400, 222, 400, 100},  // end of a drag: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanResolutionStep(c.code, c.value, c.position), c.resolution) << c.code << " " << c.value;

    EXPECT_EQ(ScanBrightnessStep(2, -25, 0), -35);
    EXPECT_EQ(ScanBrightnessStep(3, -25, 0), -15);
    EXPECT_EQ(ScanBrightnessStep(2, -95, 0), -100);
    EXPECT_EQ(ScanBrightnessStep(1, 100, 0), 100);
    EXPECT_EQ(ScanBrightnessStep(5, 0, -140), -100);
    EXPECT_EQ(ScanBrightnessStep(9, 17, 50), 17);
}

TEST(ScanDlgGeometry, CropBandsGrabEdgesAndCornersWithTheirCursors)
{
    // The margin: 8, a quarter of a small side (rounded down to 4s first).
    EXPECT_EQ(ScanCropMargin(CRect(10, 10, 110, 30)), 5);
    EXPECT_EQ(ScanCropMargin(CRect(10, 10, 110, 41)), 7);
    EXPECT_EQ(ScanCropMargin(CRect(10, 10, 110, 42)), 8);
    EXPECT_EQ(ScanCropMargin(CRect(10, 10, 110, 210)), 8);

    const CRect crop(50, 60, 150, 200);
    const CRect window(0, 0, 300, 370);
    struct Case {
        CPoint point;
        int edges;
        UINT cursor;
    };
    const Case cases[] = {
        {{100, 100}, 0, IDC_CROSS},
        {{50, 100}, kScanEdgeLeft, IDC_SIZEWE},
        {{43, 100}, kScanEdgeLeft, IDC_SIZEWE},
        {{41, 100}, 0, IDC_CROSS},
        {{157, 100}, kScanEdgeRight, IDC_SIZEWE},
        {{100, 53}, kScanEdgeTop, IDC_SIZENS},
        {{100, 205}, kScanEdgeBottom, IDC_SIZENS},
        {{52, 62}, kScanEdgeLeft | kScanEdgeTop, IDC_SIZENWSE},
        {{148, 198}, kScanEdgeRight | kScanEdgeBottom, IDC_SIZENWSE},
        {{150, 60}, kScanEdgeRight | kScanEdgeTop, IDC_SIZENESW},
        {{50, 200}, kScanEdgeLeft | kScanEdgeBottom, IDC_SIZENESW},
        // Along an edge the band ends where the grown rectangle ends.
        {{50, 30}, 0, IDC_CROSS},
    };
    for (const Case& c : cases) {
        const int edges = ScanCropHitTest(crop, c.point, window);
        EXPECT_EQ(edges, c.edges) << c.point.x << "," << c.point.y;
        EXPECT_EQ(ScanCropCursor(edges), c.cursor) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(ScanCropHitTest(CRect(), CPoint(0, 0), window), 0);
    // The bands stop at the window.
    EXPECT_EQ(ScanCropHitTest(CRect(0, 0, 100, 100), CPoint(-3, 50), window), 0);
    EXPECT_EQ(ScanCropHitTest(CRect(0, 0, 100, 100), CPoint(3, 50), window), kScanEdgeLeft);
}

TEST(ScanDlgGeometry, ACropFollowsThePreviewToItsNewSize)
{
    EXPECT_EQ(ScanCropRescaled(CRect(10, 20, 110, 220), CSize(200, 400), CSize(300, 200)), CRect(15, 10, 165, 110));
    EXPECT_EQ(ScanCropRescaled(CRect(), CSize(200, 400), CSize(300, 200)), CRect());
    EXPECT_EQ(ScanCropRescaled(CRect(1, 2, 3, 4), CSize(0, 400), CSize(300, 200)), CRect(1, 2, 3, 4));
}

TEST(ScanDlgGeometry, CropOfAPrescanMapsToInchesOfTheBed)
{
    // A 300 by 400 preview of a prescan at 100 dpi reduced by 2 covers
    // 6 by 8 inches.
    const ScanRegion whole = ScanCropToInches(CRect(0, 0, 300, 400), 2, 300, 400, 100.0);
    EXPECT_DOUBLE_EQ(whole.left, 0.0);
    EXPECT_DOUBLE_EQ(whole.top, 0.0);
    EXPECT_DOUBLE_EQ(whole.right, 6.0);
    EXPECT_DOUBLE_EQ(whole.bottom, 8.0);
    const ScanRegion part = ScanCropToInches(CRect(150, 200, 30, 40), 2, 300, 400, 100.0);
    EXPECT_DOUBLE_EQ(part.left, 0.6);
    EXPECT_DOUBLE_EQ(part.top, 0.8);
    EXPECT_DOUBLE_EQ(part.right, 3.0);
    EXPECT_DOUBLE_EQ(part.bottom, 4.0);
    // An odd width puts the centre half a pixel to the right.
    EXPECT_NEAR(ScanCropToInches(CRect(0, 0, 301, 10), 1, 301, 10, 100.0).left, 0.0, 1e-9);
    // Past the preview the region stops at its edges; no crop is the bed.
    const ScanRegion beyond = ScanCropToInches(CRect(-10, -10, 400, 500), 2, 300, 400, 100.0);
    EXPECT_DOUBLE_EQ(beyond.left, 0.0);
    EXPECT_DOUBLE_EQ(beyond.bottom, 8.0);
    EXPECT_DOUBLE_EQ(ScanCropToInches(CRect(), 2, 300, 400, 100.0).right, 32767.0);
    EXPECT_DOUBLE_EQ(ScanCropToInches(CRect(5, 5, 5, 9), 2, 300, 400, 100.0).bottom, 32767.0);
}

TEST(ScanDlgGeometry, ResolutionPromptOnlyBeyondTenDpiAndBeforeTwoResets)
{
    EXPECT_FALSE(ScanResolutionNeedsPrompt(290, 300, 0));
    EXPECT_FALSE(ScanResolutionNeedsPrompt(310, 300, 0));
    EXPECT_TRUE(ScanResolutionNeedsPrompt(320, 300, 0));
    EXPECT_TRUE(ScanResolutionNeedsPrompt(280, 300, 1));
    EXPECT_FALSE(ScanResolutionNeedsPrompt(380, 300, 2));
}

} // namespace
} // namespace jx::test
