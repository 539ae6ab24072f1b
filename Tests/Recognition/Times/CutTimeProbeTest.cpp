// The stave-start time test the key location asks before taking a row: a
// cut-time symbol whose upright stroke stops short of the lines' reach is
// found by the probe around the middle line (a wide bowl, a gap, a thin
// stroke); the bowl alone is no signature.
#include "../Locator/RlePageFixture.h"
#include "Staves/StaveRecords.h"
#include "Times/TimeSignatureCodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

int ReadDrawnSymbol(bool withStroke)
{
    constexpr int kTop = 60, kSpacing = 20;
    TestRlePage page(400, 220);
    const auto fill = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
    };
    for (int line = 0; line < 5; ++line)
        fill(0, kTop + line * kSpacing, 400, kTop + line * kSpacing + 1);
    // The bowl: a thick left side and heavy arcs above and below.
    fill(100, 66, 112, 134);
    fill(100, 66, 126, 80);
    fill(100, 121, 126, 135);
    if (withStroke)
        fill(118, 62, 122, 138);
    if (!page.Build())
        return -1;
    const TStaveInfo stave = LevelTestStave(kTop, kSpacing, 0, 399);
    std::vector<std::int16_t> scratch(4000, 0);
    return page.recognizer.ReadTimeSignatureAt({100, 0, 200, 0}, scratch.data(), stave);
}

TEST(CutTimeProbeTest, AThinStrokeAGapRightOfTheBowlIsCutTime)
{
    EXPECT_EQ(ReadDrawnSymbol(true), kTimeCut);
    EXPECT_EQ(ReadDrawnSymbol(false), 0);
}

} // namespace
} // namespace jx
