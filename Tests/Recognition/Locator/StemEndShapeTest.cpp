#include "HeadPageFixture.h"
#include "Locator/StemEndShape.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// Tops and bottoms (rows below a base) of a 16-column outline whose turning
// points come in the expected order: three peaks and dips above, three
// highs and lows below.
const std::vector<int> kTops = {20, 17, 14, 12, 10, 13, 16, 20, 16, 13, 10, 13, 16, 20, 15, 10};
const std::vector<int> kBottoms = {50, 50, 45, 40, 44, 47, 50, 47, 44, 40, 44, 47, 50, 46, 43, 40};

// The stem of the head page (columns 200 .. 202, rows 150 .. 269) on a
// taller page, with ink drawn below its end.
struct EndPage : HeadPage {
    EndPage() : HeadPage(420) {}
    // The outline, each column twice, from column left down from base.
    void DrawShape(int left, int base)
    {
        for (std::size_t i = 0; i < kTops.size(); ++i)
            Fill(left + 2 * static_cast<int>(i), base + kTops[i], left + 2 * static_cast<int>(i) + 2,
                 base + kBottoms[i]);
    }
    TStemEndShape Shape()
    {
        staves->staves[0].lineInk = 15;
        CStaveParams& params = Ready();
        return TStemEndShape(Locator().GetImage(), params);
    }
    static CRect Stem() { return CRect(kStemX, 150, kStemX + 3, 270); }
};

TEST(StemEndShapeTest, TheExpectedOutlineBelowTheStemIsAccepted)
{
    EndPage page;
    page.DrawShape(186, 270);
    TStemEndShape shape = page.Shape();
    ASSERT_TRUE(shape.SearchStemEnds(EndPage::Stem(), 1, true));
    EXPECT_EQ(shape.kind, 0) << "no column spans the blob's middle";
    EXPECT_EQ(shape.directionFound, 0);
    EXPECT_EQ(shape.rect, CRect(186, 280, 218, 320));
    EXPECT_FALSE(shape.SearchStemEnds(EndPage::Stem(), 1, true)) << "a blob already examined is not scored again";
    EXPECT_EQ(shape.examined.size(), 1u);
    EXPECT_FALSE(shape.SearchStemEnds(EndPage::Stem(), -1, false)) << "nothing above the stem";
}

TEST(StemEndShapeTest, BlobsTooNarrowOrTooLargeAreNotScored)
{
    // A square narrower than a line spacing is passed over unscored.
    EndPage narrow;
    narrow.Fill(196, 285, 206, 295);
    TStemEndShape small = narrow.Shape();
    EXPECT_FALSE(small.SearchStemEnds(EndPage::Stem(), 1, true));
    EXPECT_TRUE(small.examined.empty());

    // A bar wider than 2.5 spacings is abandoned and the search goes on to
    // the blob beyond it.
    EndPage wide;
    wide.Fill(120, 274, 280, 282);
    wide.DrawShape(186, 280);
    TStemEndShape beyond = wide.Shape();
    ASSERT_TRUE(beyond.SearchStemEnds(EndPage::Stem(), 1, true));
    ASSERT_EQ(beyond.examined.size(), 1u);
    EXPECT_EQ(beyond.examined[0], CRect(186, 290, 218, 330));
}

TEST(StemEndShapeTest, ATraceEndsAtAStaveLine)
{
    // A square across the stave's third line (rows 140 .. 142): going right
    // the line alone follows, which ends the blob.
    EndPage page;
    page.Fill(300, 130, 320, 150);
    TStemEndShape shape = page.Shape();
    shape.rect = CRect(319, 130, 319, 150);
    shape.runs.assign(1, {130, 150});
    int edge = 319;
    EXPECT_TRUE(shape.TraceColumns(edge, 1, 130, 150));
    EXPECT_EQ(edge, 319);
    edge = 319;
    EXPECT_TRUE(shape.TraceColumns(edge, -1, 130, 150));
    EXPECT_EQ(edge, 300);
    EXPECT_EQ(shape.runs.size(), 20u);
}

TEST(StemEndShapeTest, OutlinesScoreByTheirTurningPoints)
{
    EndPage page;
    TStemEndShape shape = page.Shape();
    const auto score = [&shape](const std::vector<int>& tops, const std::vector<int>& bottoms) {
        shape.rect = CRect(100, 0, 100 + static_cast<int>(tops.size()), 60);
        shape.runs.clear();
        for (std::size_t i = 0; i < tops.size(); ++i)
            shape.runs.push_back({static_cast<std::int16_t>(tops[i]), static_cast<std::int16_t>(bottoms[i])});
        return shape.ScoreContours();
    };
    EXPECT_DOUBLE_EQ(score(kTops, kBottoms), 1.0);
    // Two peaks in place of three: the last dip now follows the last peak
    // (a = 0.95) and the peaks count half (m = 0.875).
    std::vector<int> tops = kTops;
    tops[14] = 20;
    tops[15] = 25;
    EXPECT_DOUBLE_EQ(score(tops, kBottoms), 0.5 * 0.95 + 0.5 * 0.875);
    // A plain round blob has one peak: never accepted.
    EXPECT_EQ(score({20, 15, 12, 10, 12, 15, 20}, {40, 45, 48, 50, 48, 45, 40}), 0.0);
}

TEST(StemEndShapeTest, TheArrangementSumsItsOrderings)
{
    using E = TStemEndShape::TExtreme;
    using L = TStemEndShape::TExtremes;
    const auto at = [](int from, int to) { return E{static_cast<std::int16_t>(from), static_cast<std::int16_t>(to), 0}; };
    const auto one = [&at](int c) { return at(c, c + 1); };
    // Centres in the expected order: Q0 L0 R0 P0 L1 Q1 R1 P1 L2 Q2 R2 P2.
    const L peaks = {one(3), one(7), one(11)};
    const L dips = {one(0), one(5), one(9)};
    const L highs = {one(2), one(6), one(10)};
    const L lows = {one(1), one(4), one(8)};
    struct Case {
        L p, q, r, l;
        int sum;
    };
    const std::vector<Case> cases = {
        {peaks, dips, highs, lows, 100},
        {peaks, dips, highs, {one(2), one(4), one(8)}, 90},          // the first low not before the first high
        {peaks, {one(0), one(5), one(12)}, highs, lows, 95},         // the last dip after the last peak
        {peaks, dips, highs, {one(1), at(2, 4), one(8)}, 95},        // the second low holds the first peak
        {{one(3), one(7)}, {one(0), one(5)}, {one(2), one(6)}, {one(1), one(4)}, 65},   // two of each
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStemEndShape::ScoreArrangement(c.p, c.q, c.r, c.l), c.sum) << c.sum;
}

} // namespace
} // namespace jx
