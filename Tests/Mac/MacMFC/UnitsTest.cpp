/*
 * Checks ConvertLength and the paper size lookup against tables of expected values, including
 * units and rows that have no entry.
 */
#include "Units.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(UnitsTest, ConvertLength)
{
    struct Case {
        double value;
        int from;
        int to;
        int resolution;
        double result;
    };
    // The resolution is pixels per inch or per metre, whichever is the other unit: 2 inches at 300
    // make 600 pixels. Between inches and metres it plays no part, so 0 is fine. Equal units
    // return the value unchanged, even for 3; any other pairing with 3 gives 0.
    const Case cases[] = {
        {300, LENGTH_PIXELS, LENGTH_INCHES, 300, 1.0},
        {11811, LENGTH_PIXELS, LENGTH_METRES, 11811, 1.0},
        {2.0, LENGTH_INCHES, LENGTH_PIXELS, 300, 600.0},
        {0.5, LENGTH_METRES, LENGTH_PIXELS, 1000, 500.0},
        {1.0, LENGTH_INCHES, LENGTH_METRES, 0, 0.0254},
        {0.0254, LENGTH_METRES, LENGTH_INCHES, 0, 1.0},
        {7.5, 3, 3, 0, 7.5},
        {7.5, LENGTH_PIXELS, 3, 300, 0.0},
        {7.5, 3, LENGTH_INCHES, 300, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ConvertLength(c.value, c.from, c.to, c.resolution), c.result) << c.from << " -> " << c.to;
}

TEST(UnitsTest, PaperSizes)
{
    const double sizes[][2] = {{8.5, 11.0}, {8.284, 11.716}, {8.5, 14.0}, {8.5, 11.0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(GetPaperWidth(i), sizes[i][0]) << i;
        EXPECT_DOUBLE_EQ(GetPaperHeight(i), sizes[i][1]) << i;
    }
    // No selection in a list (-1) or a row beyond the table reads nothing.
    EXPECT_EQ(GetPaperWidth(-1), 0.0);
    EXPECT_EQ(GetPaperHeight(4), 0.0);
}

} // namespace
} // namespace jx
