/*
 * Checks the conversions between rectangles stored as position and size and those stored as edges,
 * including the 16-bit form and a copy of the position alone.
 */
#include "RectForms.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(RectFormsTest, PositionAndSizeRoundTrip)
{
    XYWHRect xywh {10, -20, 30, 40};
    CRect rect = XYWHToCRect(xywh);
    // Right is 10 + 30 = 40 and bottom is -20 + 40 = 20.
    EXPECT_EQ(rect, CRect(10, -20, 40, 20));
    RECT out {};
    XYWHToCRect(xywh, &out);
    EXPECT_EQ(rect, out);

    XYWHRect back = CRectToXYWH(rect);
    EXPECT_EQ(back.x, 10);
    EXPECT_EQ(back.y, -20);
    EXPECT_EQ(back.width, 30);
    EXPECT_EQ(back.height, 40);
    XYWHRect viaPointer;
    CRectToXYWH(rect, &viaPointer);
    EXPECT_EQ(viaPointer.width, 30);
}

TEST(RectFormsTest, Rect16KeepsTheLow16Bits)
{
    Rect16 fits = XYWHToRect16({-5, 6, 100, 200});
    EXPECT_EQ(fits.left, -5);
    EXPECT_EQ(fits.top, 6);
    EXPECT_EQ(fits.right, 95);
    EXPECT_EQ(fits.bottom, 206);

    Rect16 cut = XYWHToRect16({0x12345, 0, 0x7FFFFFFF, 1});
    EXPECT_EQ(cut.left, 0x2345);
    // The right edge is 0x12345 + 0x7FFFFFFF = 0x80012344, of which 0x2344 is left.
    EXPECT_EQ(cut.right, static_cast<std::int16_t>(0x2344));
}

TEST(RectFormsTest, CopyXYCopiesOnlyThePosition)
{
    XYWHRect to {1, 2, 3, 4};
    CopyXY(to, CRect(7, 8, 9, 10));
    EXPECT_EQ(to.x, 7);
    // The source rectangle is 2 by 2, so the 3 and 4 below show that the old size was kept.
    EXPECT_EQ(to.y, 8);
    EXPECT_EQ(to.width, 3);
    EXPECT_EQ(to.height, 4);
}

} // namespace
} // namespace jx
