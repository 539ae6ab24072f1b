// Tapered curves, arcs, continuation lines, dash patterns, voicing lines and
// glissandi: the traced band's steps and edges, and the ink they leave.
#include "DrawRoutineBench.h"
#include "TaperedBezier.h"

#include <cmath>

namespace jx {
namespace {

using test::BenchPitch;
using test::DrawRoutineBench;
using test::P;

const POINT kCurvesArch[4] = {{20, 100}, {60, 40}, {160, 40}, {200, 100}};
const POINT kCurvesFlat[4] = {{20, 80}, {80, 70}, {140, 70}, {200, 80}};

TEST(TaperedBezierTraceTest, StepsGrowWithTheWidthAndTheEndIsPointed)
{
    struct Case {
        int width, steps;
    };
    for (const Case c : {Case{3, 100}, Case{5, 100}, Case{6, 120}, Case{10, 200}}) {
        std::vector<TaperedBezierPiece> pieces;
        EXPECT_EQ(TraceTaperedBezier(kCurvesArch, c.width, [&](const TaperedBezierPiece& p) { pieces.push_back(p); }),
                  c.steps)
            << "width " << c.width;
        ASSERT_FALSE(pieces.empty());
        const TaperedBezierPiece& last = pieces.back();
        EXPECT_TRUE(last.last);
        EXPECT_EQ(last.left.x, 200);
        EXPECT_EQ(last.left.y, 100);
        EXPECT_EQ(last.right.x, 200);
        EXPECT_EQ(last.right.y, 100);
        // The first piece starts from the pointed start at P0.
        EXPECT_EQ(pieces.front().previousLeft.x, 20);
        EXPECT_EQ(pieces.front().previousRight.y, 100);
        // At the top of the arch the band has its full width, vertically.
        const auto middle = std::min_element(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
            return std::abs(a.centre.x - 110) < std::abs(b.centre.x - 110);
        });
        EXPECT_NEAR(std::abs(middle->left.y - middle->right.y), c.width, 1) << "width " << c.width;
    }
}

class CurvesAndLinesDrawTest : public ::testing::Test {
protected:
    DrawRoutineBench bench{240, 160, 12, {40}};
};

TEST_F(CurvesAndLinesDrawTest, TaperedCurveIsThinAtItsEndsUnlessTheDeviceDrawsIt)
{
    auto thickness = [&](int x) {
        const test::BenchInk ink = bench.Ink(QRect(x, 0, 1, 160));
        return ink.Any() ? ink.bottom - ink.top + 1 : 0;
    };
    const POINT same[4] = {{50, 50}, {80, 20}, {120, 20}, {50, 50}};
    bench.Draw([&] { CScoreDrawContext::DrawTaperedBezier(bench.context.GetDC(), same, 8, true); });
    EXPECT_FALSE(bench.Ink().Any());

    bench.Draw([&] { CScoreDrawContext::DrawTaperedBezier(bench.context.GetDC(), kCurvesFlat, 8, true); });
    EXPECT_GE(thickness(110), 7);
    EXPECT_LE(thickness(23), 4);

    // Width 1: the device's own one-unit curve, no band.
    bench.Draw([&] { CScoreDrawContext::DrawTaperedBezier(bench.context.GetDC(), kCurvesArch, 1, true); });
    EXPECT_LE(thickness(110), 2);
    EXPECT_GE(thickness(110), 1);

    // A printer draws the curve itself at the full width all along.
    bench.Draw([&] { CScoreDrawContext::DrawTaperedBezier(bench.context.GetDC(), kCurvesFlat, 8, true); }, true);
    EXPECT_GE(thickness(110), 7);
    EXPECT_GE(thickness(23), 7);

    // Without fill only the edges: the middle of the band stays empty.
    bench.Draw([&] { CScoreDrawContext::DrawTaperedBezier(bench.context.GetDC(), kCurvesArch, 10, false); });
    const test::BenchInk column = bench.Ink(QRect(110, 0, 1, 160));
    EXPECT_GE(column.bottom - column.top, 8);
    EXPECT_LT(column.count, column.bottom - column.top + 1);
}

TEST_F(CurvesAndLinesDrawTest, ArcIsClippedToItsLine)
{
    const ScoreCurvePoint arc[4] = {{P(20), BenchPitch(0x8008)}, {P(60), BenchPitch(0x800E)},
                                    {P(160), BenchPitch(0x800E)}, {P(200), BenchPitch(0x8008)}};
    bench.Draw([&] { bench.context.DrawArc(arc, 0, P(240)); });
    const test::BenchInk whole = bench.Ink();
    ASSERT_TRUE(whole.Any());
    EXPECT_LT(whole.left, 30);
    EXPECT_GT(whole.right, 190);
    EXPECT_LT(whole.top, 40 - 12);   // it rises above the top line

    // The piece on a line that ends at x 110 stops there.
    bench.Draw([&] { bench.context.DrawArc(arc, 0, P(110)); });
    EXPECT_LE(bench.Ink().right, 110);
    EXPECT_TRUE(bench.Ink().Any());
}

TEST_F(CurvesAndLinesDrawTest, ContinuationLineIsDashedWithAHookUnlessItsTextReachesItsEnd)
{
    const int pitch = BenchPitch(0x800C);   // two spaces over the staff
    const int hook = CScoreDrawContext::HookPitch(pitch);
    EXPECT_EQ(hook, pitch - 256);   // above the middle: the hook goes down
    EXPECT_EQ(CScoreDrawContext::HookPitch(BenchPitch(0x7FFC)), BenchPitch(0x7FFC) + 256);

    const int y = bench.context.PitchToY(pitch);
    bench.Draw([&] { bench.context.DrawContinuationLine(P(20), 0, P(240), P(200), pitch, hook, 30); });
    const test::BenchInk line = bench.Ink(QRect(0, y, 240, 1));
    ASSERT_TRUE(line.Any());
    EXPECT_GE(line.left, 50);
    EXPECT_LE(line.right, 201);
    const test::BenchInk hookInk = bench.Ink(QRect(200, y + 1, 1, 20));
    EXPECT_EQ(hookInk.bottom, bench.context.PitchToY(hook));

    bench.Draw([&] { bench.context.DrawContinuationLine(P(20), 0, P(240), P(200), pitch, hook, 181); });
    EXPECT_FALSE(bench.Ink().Any());
}

TEST_F(CurvesAndLinesDrawTest, DashPatternAlternatesAlongEitherAxisAndSkipsAPoint)
{
    struct Case {
        int x0, y0, x1, y1;
    };
    for (const Case c : {Case{20, 50, 220, 90}, Case{220, 90, 20, 50}, Case{100, 10, 130, 150},
                         Case{130, 150, 100, 10}}) {
        bench.Draw([&] { bench.context.DrawDashPattern(c.x0, c.y0, c.x1, c.y1, 6); });
        const test::BenchInk ink = bench.Ink();
        ASSERT_TRUE(ink.Any());
        // It starts at its first point and stops within a dash of its last.
        EXPECT_EQ(bench.Ink(QRect(c.x0, c.y0, 1, 1)).count, 1);
        EXPECT_NEAR(ink.left, std::min(c.x0, c.x1), 6);
        EXPECT_NEAR(ink.right, std::max(c.x0, c.x1), 6);
        EXPECT_NEAR(ink.top, std::min(c.y0, c.y1), 6);
        EXPECT_NEAR(ink.bottom, std::max(c.y0, c.y1), 6);
        // Half of the length is gaps.
        const bool flat = std::abs(c.x1 - c.x0) > std::abs(c.y1 - c.y0);
        const int length = flat ? std::abs(c.x1 - c.x0) : std::abs(c.y1 - c.y0);
        int covered = 0;
        for (int a = 0; a <= length; ++a) {
            const QRect probe = flat ? QRect(std::min(c.x0, c.x1) + a, 0, 1, 160)
                                     : QRect(0, std::min(c.y0, c.y1) + a, 240, 1);
            covered += bench.Ink(probe).Any() ? 1 : 0;
        }
        EXPECT_NEAR(covered, length / 2, length / 8);
    }
    // Equal end points: nothing to draw (and no slope to divide by).
    bench.Draw([&] { bench.context.DrawDashPattern(60, 60, 60, 60, 6); });
    EXPECT_FALSE(bench.Ink().Any());
}

TEST_F(CurvesAndLinesDrawTest, VoicingAndGlissandoLines)
{
    const int a = BenchPitch(0x8008), b = BenchPitch(0x8000);
    bench.Draw([&] { bench.context.DrawSlantedLine(P(20), a, P(200), b, false, -1, drawActive); });
    test::BenchInk solid = bench.Ink();
    ASSERT_TRUE(solid.Any());
    EXPECT_NEAR(solid.left, 20 + 6, 1);   // half a space in from each end
    EXPECT_NEAR(solid.right, 200 - 6, 1);
    EXPECT_NEAR(solid.top, 40, 1);
    EXPECT_NEAR(solid.bottom, 88, 1);
    bench.Draw([&] { bench.context.DrawSlantedLine(P(20), a, P(200), b, true, -1, drawActive); });
    EXPECT_LT(bench.Ink().count, solid.count * 3 / 4);

    bench.Draw([&] { bench.context.DrawGlissandoLine(P(20), a, P(200), b, 0, P(120)); });
    const test::BenchInk glissando = bench.Ink();
    ASSERT_TRUE(glissando.Any());
    EXPECT_NEAR(glissando.left, 20, 1);
    EXPECT_LE(glissando.right, 120);
}

} // namespace
} // namespace jx
