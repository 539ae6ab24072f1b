/*
 * Draws simple filled shapes on a small page, measures the moments of the ink inside a chosen
 * rectangle and compares them with values that follow from the shape's geometry. Each test sets
 * ink in the page's grid, then calls Build(), then hands the recognizer's image to a CGlyphMoments
 * by address, so the page has to outlive it. Compute() comes before the readings, which describe
 * the last rectangle measured.
 */
#include "../Locator/RlePageFixture.h"
#include "Symbols/GlyphMoments.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// x1 and y1 are excluded, so 14 to 26 fills 12 columns. Indexes are unchecked: the rectangle must
// lie within the page.
void FillRect(TestRlePage& page, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
}

std::array<double, 6> Invariants(const CGlyphMoments& m)
{
    return {m.Hu1(), m.Hu2(), m.Hu3(), m.Hu4(), m.Hu5(), m.Hu6()};
}

TEST(GlyphMomentsTest, DegenerateRectanglesGiveZeroInvariants)
{
    TestRlePage page(40, 40);
    FillRect(page, 10, 10, 30, 30);
    ASSERT_TRUE(page.Build());
    CGlyphMoments moments(&page.recognizer.Image());
    struct Case {
        const char* what;
        int left, top, right, bottom, black;
    };
    for (const Case& c : {Case{"no ink", 0, 0, 8, 8, 0}, Case{"one column", 15, 12, 16, 28, 16},
                          Case{"one row", 12, 15, 28, 16, 16}}) {
        // One object serves all three cases, so the count must start afresh: the last is 16, not
        // 32.
        moments.Compute(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(moments.BlackCount(), c.black) << c.what;
        for (const double v : Invariants(moments))
            EXPECT_EQ(v, 0.0) << c.what;
        EXPECT_EQ(moments.Central(2, 0), 0.0) << c.what;
    }
}

TEST(GlyphMomentsTest, CentredSquareHasNoOddOrMixedMoments)
{
    TestRlePage page(40, 40);
    FillRect(page, 14, 14, 26, 26);
    ASSERT_TRUE(page.Build());
    CGlyphMoments moments(&page.recognizer.Image());
    // The rectangle's middle column and row (integer halves) are the
    // square's, so the ink sits symmetrically around the origin.
    moments.Compute(9, 9, 31, 31);
    EXPECT_EQ(moments.BlackCount(), 144);
    for (const auto& [p, q] : {std::pair{1, 1}, {3, 0}, {0, 3}, {2, 1}, {1, 2}})
        EXPECT_NEAR(moments.Central(p, q), 0.0, 1e-12) << p << q;
    EXPECT_GT(moments.Hu1(), 0.0);
    EXPECT_NEAR(moments.Hu2(), 0.0, 1e-9);
    for (const double v : {moments.Hu3(), moments.Hu4(), moments.Hu5(), moments.Hu6()})
        EXPECT_NEAR(v, 0.0, 1e-6);
}

TEST(GlyphMomentsTest, FilledBarGivesItsMomentsByHand)
{
    // Four columns, two rows, all black: R = sqrt(5); offsets -2..1 and -1..0.
    TestRlePage page(20, 10);
    FillRect(page, 6, 3, 10, 5);
    ASSERT_TRUE(page.Build());
    CGlyphMoments moments(&page.recognizer.Image());
    moments.Compute(6, 3, 10, 5);
    EXPECT_NEAR(moments.MeanX(), -0.5 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(moments.MeanY(), -0.5 / std::sqrt(5.0), 1e-12);
    // The offsets -2..1 have variance 1.25, and dividing by R squared, 5, gives 0.25; the rows
    // give 0.25 / 5 = 0.05.
    EXPECT_NEAR(moments.Central(2, 0), 0.25, 1e-12);
    EXPECT_NEAR(moments.Central(0, 2), 0.05, 1e-12);
    EXPECT_NEAR(moments.Central(1, 1), 0.0, 1e-12);
    EXPECT_NEAR(moments.Hu1(), 0.30, 1e-12);
    // The squared form would be (0.25 - 0.05)^2 = 0.04; Hu2() gives its root.
    EXPECT_NEAR(moments.Hu2(), 0.20, 1e-12);
    EXPECT_DOUBLE_EQ(moments.Hu2Root(), moments.Hu2());
}

TEST(GlyphMomentsTest, InvariantsFollowTheGlyphNotItsPlace)
{
    // An L: its moments are lopsided, and the same at another place.
    TestRlePage page(80, 40);
    FillRect(page, 5, 5, 8, 25);
    FillRect(page, 5, 22, 20, 25);
    FillRect(page, 45, 12, 48, 32);
    FillRect(page, 45, 29, 60, 32);
    ASSERT_TRUE(page.Build());
    CGlyphMoments a(&page.recognizer.Image()), b(&page.recognizer.Image());
    a.Compute(3, 3, 22, 27);
    b.Compute(43, 10, 62, 34);
    // Keeps the comparison below from passing on zeros alone.
    EXPECT_GT(a.Hu3(), 1e-3);
    // Compute() returns the (1, 2) central moment, and measuring again must not disturb it.
    EXPECT_NEAR(a.Compute(3, 3, 22, 27), b.Central(1, 2), 1e-12);
    const auto x = Invariants(a), y = Invariants(b);
    for (std::size_t k = 0; k < x.size(); ++k)
        EXPECT_NEAR(x[k], y[k], 1e-12) << k;
}

} // namespace
} // namespace jx
