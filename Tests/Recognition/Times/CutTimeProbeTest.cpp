// The stave-start time test the key location asks before taking a row: a
// cut-time symbol whose upright stroke stops short of the lines' reach is
// found by the probe around the middle line (a wide bowl, a gap, a thin
// stroke); the bowl alone is no signature.
#include "../Locator/RlePageFixture.h"
#include "Staves/StaveRecords.h"
#include "Times/TimeSignatureCodes.h"

#include <gtest/gtest.h>

#include <iterator>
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

// A cut time as one engraver's font draws it, taken from a 300 dpi page
// (spacing 23): the bowl fills the middle two spaces and the thin stroke
// stops a quarter space past it, not far enough up and down for the tall
// stroke the other fonts draw, so it was read as common time.
TEST(CutTimeProbeTest, AStrokeAQuarterSpacePastTheBowlIsCutTime)
{
    constexpr int kTop = 60, kSpacing = 23, kLeft = 100, kFirstRow = 77;
    static const char* const kGlyph[] = {
        "...................###.....................",
        "...................###.....................",
        "...................###.....................",
        "...................###.....................",
        "...................###.....................",
        "...................###.....................",
        "...........................................",
        "...........................................",
        "..............###################..........",
        "............#######################........",
        "...........###########........######.......",
        ".........#############..........#####......",
        "........##########.###...........#####.....",
        ".......##########..###...........######....",
        "......##########...###.......##########....",
        "......#########....###......############...",
        ".....##########....###.....#############...",
        "....###########....###....##############...",
        "....##########.....###...###############...",
        "...###########.....###...################..",
        "...###########.....###..#################..",
        "...###########.....###..#################..",
        "..############.....###..################...",
        "..############.....###...###############...",
        "..############.....###...##############....",
        "..############.....###....#############....",
        ".#############.....###.....###########.....",
        ".#############.....###......########.......",
        ".#############.....###.....................",
        "...........................................",
        "...........................................",
        ".#############.....###.....................",
        ".#############.....###.....................",
        "..############.....###.....................",
        "..############.....###................###..",
        "..############.....###................###..",
        "..############.....###...............####..",
        "..############.....###...............###...",
        "...###########.....###...............###...",
        "...###########.....###..............####...",
        "....##########.....###..............####...",
        "....##########.....###..............###....",
        "....###########....###.............####....",
        ".....##########....###............#####....",
        "......##########...###............####.....",
        ".......#########...###...........#####.....",
        ".......##########..###..........#####......",
        "........##########.###.........#####.......",
        "..........############.......######........",
        "...........############....#######.........",
        ".............###################...........",
        "..............################.............",
        "...........................................",
        "...........................................",
        "...................###.....................",
        "...................###.....................",
        "...................###.....................",
        "...................###.....................",
        "...................###.....................",
        "...................###.....................",
    };
    // The stroke's ends above and below the bowl: six rows each.
    constexpr int kEnd = 6, kRows = static_cast<int>(std::size(kGlyph));
    for (const bool withEnds : {true, false}) {
        SCOPED_TRACE(withEnds ? "the stroke past the bowl" : "the stroke cut at the bowl's edge");
        TestRlePage page(400, 240);
        for (int r = 0; r < kRows; ++r)
            for (int x = 0; kGlyph[r][x] != 0; ++x)
                page.black[static_cast<std::size_t>(kFirstRow + r)][static_cast<std::size_t>(kLeft + x)] =
                    kGlyph[r][x] == '#' && (withEnds || (r >= kEnd && r < kRows - kEnd));
        for (int line = 0; line < 5; ++line)
            for (int y = kTop + line * kSpacing; y < kTop + line * kSpacing + 2; ++y)
                for (int x = 0; x < 400; ++x)
                    page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
        ASSERT_TRUE(page.Build());
        const TStaveInfo stave = LevelTestStave(kTop, kSpacing, 0, 399);
        std::vector<std::int16_t> scratch(4000, 0);
        TShortRect before{40, kTop, 60, kTop + 4 * kSpacing};
        const int read = page.recognizer.ReadTimeSignature(before, scratch.data(), stave);
        // The check every stave of the system's vote passes.
        const TShortRect over{kLeft - 4, kTop - 8, kLeft + 50, kTop + 4 * kSpacing + 8};
        const int checked = page.recognizer.CheckCutTime(over, stave.columns[0]);
        if (withEnds) {
            EXPECT_EQ(read, kTimeCut);
            EXPECT_EQ(checked, 1);
        } else {
            EXPECT_NE(read, kTimeCut);
            EXPECT_EQ(checked, 0);
        }
    }
}

} // namespace
} // namespace jx
