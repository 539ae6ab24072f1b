// The wavy vertical line test: arpeggio-like lines against straight strokes.
#include "BarlinePageFixture.h"

#include <gtest/gtest.h>

#include <cmath>


namespace jx {
namespace {

// A zigzag line about x = 100 over rows 40 .. 159 (amplitude 6, period 15,
// 8 pixels thick), as an arpeggio sign is drawn.
void DrawArpeggio(BarlinePage& p)
{
    for (int y = 40; y < 160; ++y) {
        const double swing = (2 / 3.14159265358979) * std::asin(std::sin(2 * 3.14159265358979 * y / 15));
        const int x = 100 + static_cast<int>(std::lround(6 * swing));
        p.Fill(x - 4, y, x + 4, y + 1);
    }
}

TEST(WavyLineTest, ArpeggioIsWavyInARectangleAtLeastTwiceAsHighAsWide)
{
    BarlinePage p(200, 200);
    DrawArpeggio(p);
    ASSERT_TRUE(p.Build());
    std::vector<std::int16_t> edges(1000);
    CRect rect(75, 40, 125, 140);   // 50 wide, 100 high
    EXPECT_TRUE(p.Recognizer().IsWavyVerticalLine(rect, edges.data(), 1000, 20));
    EXPECT_LT(rect.Width(), 50);    // tightened round the line
    EXPECT_LE(rect.left, 94);
    EXPECT_GE(rect.right, 106);
    CRect lower(75, 40, 125, 139);  // one row less
    EXPECT_FALSE(p.Recognizer().IsWavyVerticalLine(lower, edges.data(), 1000, 20));
    CRect small(75, 40, 125, 140);  // an edge buffer too short for the rows
    EXPECT_FALSE(p.Recognizer().IsWavyVerticalLine(small, edges.data(), 100, 20));
}

TEST(WavyLineTest, StraightOrBrokenStrokesAreNotWavy)
{
    BarlinePage p(400, 300);
    p.Fill(100, 50, 103, 250);    // a barline
    p.Fill(200, 50, 203, 140);    // a line with a break
    p.Fill(200, 145, 203, 250);
    ASSERT_TRUE(p.Build());
    std::vector<std::int16_t> edges(1000);
    for (const int x : {90, 190}) {
        SCOPED_TRACE(x);
        CRect rect(x, 50, x + 23, 250);
        EXPECT_FALSE(p.Recognizer().IsWavyVerticalLine(rect, edges.data(), 1000, 40));
        EXPECT_EQ(rect, CRect(x, 50, x + 23, 250));
    }
}

TEST(WavyLineTest, RangeOfNothingIsTheEmptyMark)
{
    const std::int16_t values[] = {5, -3, 9, 2};
    EXPECT_EQ(CPageRecognizer::RangeOfValues(values, 0, 4), 12);
    EXPECT_EQ(CPageRecognizer::RangeOfValues(values, 1, 2), 0);
    EXPECT_EQ(static_cast<unsigned>(CPageRecognizer::RangeOfValues(values, 2, 2)), 0x80000001u);
}

} // namespace
} // namespace jx
