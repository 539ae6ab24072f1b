/*
 * Checks the arithmetic behind beam records on hand-set numbers, with no page drawn. Beams are
 * built from bands, recut, put in order, joined from two traced halves and recounted against the
 * stave's thickness estimate. The remaining cases cover the stave parameters' scratch table, the
 * fuzzy rule score and the line fit. Each case sets up its own records, so none depends on another
 * having run.
 */
#include "Locator/FuzzyRules.h"
#include "Locator/LocBeam.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/StaveParams.h"

#include <gtest/gtest.h>

#include <array>

namespace jx {
namespace {

TEST(BeamRecordTest, BandsRecutsAndNormalizing)
{
    // A band of zero width has no run to divide by, so its slope is 0.
    TLocBeam beam;
    beam.FromBand(TLineBand(40, 10, 40, 30, 5), nullptr);
    EXPECT_EQ(beam.present, 1);
    EXPECT_EQ(beam.slope, 0.0);

    beam.FromBand(TLineBand(0, 10, 100, 30, 5), nullptr);
    EXPECT_DOUBLE_EQ(beam.slope, 0.2);
    EXPECT_EQ(beam.YAt(50), 20);
    beam.Recut(0, 100);
    EXPECT_EQ(beam.start, CPoint(0, 10));
    EXPECT_EQ(beam.end, CPoint(100, 30));
    // At slope 0.2 the new ends lie on the old line: 10 + 0.2 * 10 = 12 and 10 + 0.2 * 60 = 22.
    beam.Recut(10, 60);
    EXPECT_EQ(beam.start, CPoint(10, 12));
    EXPECT_EQ(beam.end, CPoint(60, 22));

    // The ends are swapped to run left to right. A negative thickness counts upwards from the rows
    // given, and rows stop at 0.
    TLocBeam lower;
    lower.present = 1;
    lower.start = CPoint(50, 4);
    lower.end = CPoint(20, 3);
    lower.thickness = -5;
    lower.Normalize();
    EXPECT_EQ(lower.start, CPoint(20, 0));
    EXPECT_EQ(lower.end, CPoint(50, 0));
    EXPECT_EQ(lower.thickness, 5);
}

TEST(BeamRecordTest, HalvesJoinOnlyWhenTheirSlopesAgreeAndTheyRunApart)
{
    // Each half is traced outwards from the stem, so the joined beam runs from left.end to
    // right.end, with the mean thickness (6 + 8) / 2 = 7.
    TLocBeam left, right, result;
    left.present = right.present = 1;
    left.start = CPoint(100, 50);
    left.end = CPoint(60, 50);
    left.thickness = 6;
    right.start = CPoint(103, 50);
    right.end = CPoint(150, 50);
    right.thickness = 8;
    left.slope = 0.0;
    right.slope = 0.9;
    EXPECT_EQ(JoinBeamHalves(result, left, right), 0);
    EXPECT_EQ(result.present, 0);

    right.slope = 0.1;
    EXPECT_EQ(JoinBeamHalves(result, left, right), 1);
    EXPECT_EQ(result.start, CPoint(60, 50));
    EXPECT_EQ(result.end, CPoint(150, 50));
    EXPECT_EQ(result.thickness, 7);

    // Both traced rightwards: the merged slope is kept, nothing joins.
    left.start = CPoint(60, 50);
    left.end = CPoint(100, 50);
    // Cleared so that the slope checked below can only come from this call.
    result = TLocBeam();
    EXPECT_EQ(JoinBeamHalves(result, left, right), 0);
    EXPECT_NE(result.slope, 0.0);
}

TEST(BeamRecordTest, LineCountFollowsTheThicknessEstimate)
{
    CStaveParams params;
    params.SetBeamThickness(6);
    TLocBeam beam;
    beam.present = 1;
    beam.lines = 1;
    beam.thickness = 13;
    beam.RecountLines(params);
    EXPECT_EQ(beam.lines, 1);   // a single line is left alone
    beam.lines = 3;
    beam.thickness = 4;         // 12 pixels in all: two lines of 6
    beam.RecountLines(params);
    EXPECT_EQ(beam.lines, 2);
    EXPECT_EQ(beam.thickness, 6);
}

TEST(BeamRecordTest, ScratchBuffersAreCheckedByIndex)
{
    CStaveParams params;
    // Without a table even index 0 throws, and with a different exception from a bad index.
    EXPECT_THROW(params.GetTrBuf(0), CLocExc_BadStaveParamsTrBuf);
    std::array<std::int16_t, 4> storage{};
    std::array<std::int16_t*, CStaveParams::kScratchBuffers> table{};
    table.fill(storage.data());
    params.SetTrBufs(table.data());
    EXPECT_EQ(params.GetTrBuf(10), storage.data());
    for (int bad : {11, -1}) {
        try {
            params.GetTrBuf(bad);
            // A call that returns normally would otherwise pass unnoticed.
            ADD_FAILURE() << bad;
        } catch (const CLocExc_BadStaveParamsTrBufNum& error) {
            EXPECT_EQ(error.Number(), bad);
        }
    }
}

TEST(BeamRecordTest, FuzzyRulesGiveTheWeightedMembership)
{
    // The last slot takes the result, so a lone rule has no inputs and its value is cleared.
    TFuzzyRule single[1];
    single[0].value = 7;
    EXPECT_EQ(EvaluateFuzzyRules(single, 1), 0.0);
    EXPECT_EQ(single[0].value, 0.0);

    // Value 2 is halfway up the rise from 0 to 4. The sum is 1 * 1 + 1 * 0.5 + 2 * 0 = 1.5.
    TFuzzyRule rules[4];
    rules[0] = {1, 0, 10, 4, 6, 5, 0};    // on the plateau: 1
    rules[1] = {1, 0, 10, 4, 6, 2, 0};    // rising: 0.5
    rules[2] = {2, 0, 10, 4, 6, 11, 0};   // outside: 0
    EXPECT_DOUBLE_EQ(EvaluateFuzzyRules(rules, 4), 1.5 / 4);
    EXPECT_DOUBLE_EQ(rules[3].membership, 1.5 / 4);
}

TEST(BeamRecordTest, LeastSquaresFit)
{
    const double values[] = {1, 3, 5, 7};
    double slope = 0, intercept = 0;
    // The points stand at x = 10, 12, 14 and 16, so the line is y = x - 9.
    FitLineLeastSquares(10, 2, 4, values, slope, intercept);
    EXPECT_DOUBLE_EQ(slope, 1.0);
    EXPECT_DOUBLE_EQ(intercept, -9.0);
    // With step 0 all points share one x, and the slope falls back to 0.
    FitLineLeastSquares(10, 0, 4, values, slope, intercept);
    EXPECT_EQ(slope, 0.0);
}

} // namespace
} // namespace jx
