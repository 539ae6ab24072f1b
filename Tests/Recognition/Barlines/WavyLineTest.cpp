// The wavy vertical line test: arpeggio-like lines against straight strokes.
#include "ArpeggioGlyph.h"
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

// Its edges are read from each row's run wherever it lies: at a fixed
// column they would miss the strokes that swing away from it.
TEST(WavyLineTest, ShortEngravedArpeggioAcrossStaveLinesIsWavy)
{
    BarlinePage p(200, 200);
    DrawTwoWaveArpeggio([&p](int l, int t, int r, int b) { p.Fill(l, t, r, b); }, 100, 40, p.page.width);
    ASSERT_TRUE(p.Build());
    std::vector<std::int16_t> edges(1000);
    CRect rect(101, 40, 118, 90);   // the ink's box as the symbol pass hands it over
    EXPECT_TRUE(p.Recognizer().IsWavyVerticalLine(rect, edges.data(), 1000, 20));
    EXPECT_LE(rect.left, 101);
    EXPECT_GE(rect.right, 118);
}

auto Filler(BarlinePage& p)
{
    return [&p](int l, int t, int r, int b) { p.Fill(l, t, r, b); };
}

// Engraved arpeggios: one whose edges swing by three pixels only, and a
// zigzag on a coarse page that swings further out of its thin core than half
// the core's width.
TEST(WavyLineTest, ShallowAndCoarseEngravedArpeggiosAreWavy)
{
    struct Case {
        const char* name;
        void (*draw)(BarlinePage&);
        CRect box;
        int inkLeft, inkRight;   // the columns the swings reach, right exclusive
        int minimumPeriod;       // a quarter of the stave's height
    };
    const Case cases[] = {
        {"shallow", [](BarlinePage& p) { DrawArpeggioRows(kShallowArpeggio, Filler(p), 100, 40, p.page.width); },
         CRect(105, 41, 112, 97), 105, 114, 17},
        {"coarse zigzag",
         [](BarlinePage& p) { DrawArpeggioRows(kCoarseZigzagArpeggio, Filler(p), 100, 40, p.page.width); },
         CRect(105, 41, 109, 75), 105, 111, 11},
        {"two-pixel zigzag",
         [](BarlinePage& p) { DrawArpeggioRows(kTwoPixelZigzagArpeggio, Filler(p), 100, 40, p.page.width); },
         CRect(104, 41, 109, 101), 104, 109, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarlinePage p(200, 200);
        c.draw(p);
        ASSERT_TRUE(p.Build());
        std::vector<std::int16_t> edges(1000);
        CRect rect = c.box;
        EXPECT_TRUE(p.Recognizer().IsWavyVerticalLine(rect, edges.data(), 1000, c.minimumPeriod));
        EXPECT_LT(rect.left, c.inkLeft);
        EXPECT_GT(rect.right, c.inkRight);
    }
}

// A sign of strokes side by side, such as a segno's slash through its S, is
// crossed twice by its rows and is no wavy line.
TEST(WavyLineTest, ArpeggioWithAStrokeThroughItIsNotWavy)
{
    BarlinePage p(200, 200);
    DrawTwoWaveArpeggio([&p](int l, int t, int r, int b) { p.Fill(l, t, r, b); }, 100, 40, p.page.width);
    for (int y = 44; y < 86; ++y) {
        const int x = 118 - (y - 44) * 18 / 42;
        p.Fill(x, y, x + 2, y + 1);
    }
    ASSERT_TRUE(p.Build());
    std::vector<std::int16_t> edges(1000);
    CRect rect(101, 40, 120, 90);
    EXPECT_FALSE(p.Recognizer().IsWavyVerticalLine(rect, edges.data(), 1000, 20));
    EXPECT_EQ(rect, CRect(101, 40, 120, 90));
}

TEST(WavyLineTest, StraightOrBrokenStrokesAreNotWavy)
{
    BarlinePage p(400, 300);
    p.Fill(100, 50, 103, 250);    // a barline
    p.Fill(200, 50, 203, 140);    // a line with a break
    p.Fill(200, 145, 203, 250);
    for (int y = 50; y < 250; ++y) {   // a stem whose edges a scan's noise moves by two pixels
        static constexpr int kShift[] = {0, 1, 2, 1};
        const int x = 300 + kShift[(y / 5) % 4];
        p.Fill(x, y, x + 3, y + 1);
    }
    ASSERT_TRUE(p.Build());
    std::vector<std::int16_t> edges(1000);
    for (const int x : {90, 190, 290}) {
        SCOPED_TRACE(x);
        CRect rect(x, 50, x + 23, 250);
        EXPECT_FALSE(p.Recognizer().IsWavyVerticalLine(rect, edges.data(), 1000, 40));
        EXPECT_EQ(rect, CRect(x, 50, x + 23, 250));
    }
}

// On a coarse page an arpeggio's edges swing by two pixels, and a stem's
// that a scan's noise moves by one stay straight.
TEST(WavyLineTest, StemWithOnePixelNoiseOnACoarsePageIsNotWavy)
{
    BarlinePage p(200, 200);
    for (int y = 50; y < 110; ++y) {
        static constexpr int kShift[] = {0, 1, 1, 0};
        const int x = 100 + kShift[(y / 3) % 4];
        p.Fill(x, y, x + 2, y + 1);
    }
    ASSERT_TRUE(p.Build());
    std::vector<std::int16_t> edges(1000);
    CRect rect(96, 50, 106, 110);
    EXPECT_FALSE(p.Recognizer().IsWavyVerticalLine(rect, edges.data(), 1000, 9));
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
