// The wavy vertical line test: arpeggio-like lines against straight strokes.
#include "BarlinePageFixture.h"

#include <gtest/gtest.h>


namespace jx {
namespace {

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
