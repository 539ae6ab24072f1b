#include "BeamPageFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

struct Block {
    int left, top, right, bottom;
};

TEST(StemStubBeamTest, APieceOneHeadLongAtTheFreeEndGivesTheStemItsLines)
{
    // Heads 20 wide, beam lines 8 thick; the stem covers columns 150 .. 153.
    // Its free end is row 40 above the stave, or row 100 on the top line;
    // with flags at the bottom the free end is row 169. A filled head
    // without lines or flags is a quarter (duration code 4).
    struct Case {
        const char* what;
        int top, bottom;
        bool flagsAtTop;
        std::vector<Block> ink;
        int lines, side, duration;
    };
    const Case cases[] = {
        {"one line at the tip, left", 40, 170, true, {{130, 40, 150, 48}}, 1, 0, 5},
        {"two lines at the tip", 40, 170, true, {{130, 40, 150, 48}, {130, 51, 150, 59}}, 2, 0, 6},
        {"the line at the tip left out", 40, 170, true, {{130, 51, 150, 59}}, 2, 0, 6},
        {"the second line on the right", 40, 170, true, {{154, 51, 175, 59}}, 2, 1, 6},
        {"at the bottom end", 40, 170, false, {{130, 161, 150, 170}}, 1, 0, 5},
        {"a stave line at the tip and one through the line", 100, 230, true, {{130, 113, 150, 121}}, 2, 0, 6},
        // The stave line at the tip (rows 100 .. 102) turned: a step of it
        // ends beside the stem and it runs on a row lower.
        {"a stepped stave line at the tip", 100, 230, true,
         {{132, 103, 150, 104}, {20, 104, 480, 105}, {130, 113, 150, 121}}, 2, 0, 6},
        {"a stepped stave line alone", 100, 230, true, {{132, 103, 150, 104}, {20, 104, 480, 105}}, 0, 0, 4},
        {"shorter than most of a head", 40, 170, true, {{140, 51, 150, 59}}, 0, 0, 4},
        {"a line running on past a head and a half", 40, 170, true, {{100, 51, 150, 59}}, 0, 0, 4},
        {"a block a spacing high", 40, 170, true, {{130, 51, 150, 71}}, 0, 0, 4},
        {"a line on both sides", 40, 170, true, {{130, 40, 150, 48}, {154, 40, 175, 48}}, 1, 2, 5},
        {"lines on both sides", 40, 170, true, {{130, 51, 150, 59}, {154, 51, 175, 59}}, 2, 2, 6},
        {"more lines on one side than the other", 40, 170, true,
         {{130, 40, 150, 48}, {130, 51, 150, 59}, {154, 40, 175, 48}}, 0, 0, 4},
        {"nothing", 40, 170, true, {}, 0, 0, 4},
    };
    for (const Case& c : cases) {
        BeamPage drawn;
        for (const Block& b : c.ink)
            drawn.Fill(b.left, b.top, b.right, b.bottom);
        CLocStem stem = drawn.Stem(150, c.top, c.bottom);
        CStaveParams& params = drawn.Ready();
        params.headWidthA = 20;
        params.beamThickness = 8;
        CLocStave& stave = *drawn.Locator().GetStave(0);
        stem.SetPage(&drawn.Locator());
        stem.hasSolidHead = 1;
        int side = -1;
        EXPECT_EQ(stave.CountStubLines(stem, c.flagsAtTop, side), c.lines) << c.what;
        if (c.lines > 0)
            EXPECT_EQ(side, c.side) << c.what;
        stave.TakeStubBeam(stem, c.flagsAtTop);
        EXPECT_EQ(stem.ExportDuration(c.flagsAtTop ? 0 : 1), c.duration) << c.what;
    }
}

TEST(StemStubBeamTest, AStemWithBeamLinesAtItsEndKeepsThem)
{
    BeamPage drawn;
    drawn.Fill(130, 51, 150, 59);
    CLocStem stem = drawn.Stem(150, 40, 170);
    CStaveParams& params = drawn.Ready();
    params.headWidthA = 20;
    params.beamThickness = 8;
    stem.SetPage(&drawn.Locator());
    stem.hasSolidHead = 1;
    stem.endLines[0].rightCount = 3;
    drawn.Locator().GetStave(0)->TakeStubBeam(stem, true);
    EXPECT_EQ(stem.endLines[0].leftCount, 0);
    EXPECT_EQ(stem.ExportDuration(0), 7);
}

TEST(StemStubBeamTest, ALineFromOneStemsFreeEndToTheNextGivesBothTheirLines)
{
    // Two down stems, columns 150 .. 153 and 162 .. 165, end at row 260
    // below the stave (beam lines 8 thick); with flags at the top they
    // start at row 40 above it.
    struct Case {
        const char* what;
        bool flagsAtTop;
        std::vector<Block> ink;
        int lines;
    };
    const Case cases[] = {
        {"two lines", false, {{154, 252, 162, 260}, {154, 241, 162, 249}}, 2},
        {"one line", false, {{154, 252, 162, 260}}, 1},
        {"one line at the top", true, {{154, 40, 162, 48}}, 1},
        {"nothing", false, {}, 0},
        {"a line stopping short of the next stem", false, {{154, 252, 159, 260}}, 0},
        {"a block thicker than a line", false, {{154, 226, 162, 260}}, 0},
    };
    for (const Case& c : cases) {
        BeamPage drawn;
        for (const Block& b : c.ink)
            drawn.Fill(b.left, b.top, b.right, b.bottom);
        const int top = c.flagsAtTop ? 40 : 120, bottom = c.flagsAtTop ? 170 : 260;
        CLocStem left = drawn.Stem(150, top, bottom);
        CLocStem right = drawn.Stem(162, top, bottom);
        CStaveParams& params = drawn.Ready();
        params.headWidthA = 20;
        params.beamThickness = 8;
        CLocStave& stave = *drawn.Locator().GetStave(0);
        for (CLocStem* stem : {&left, &right}) {
            stem->SetPage(&drawn.Locator());
            stem->hasSolidHead = 1;
        }
        EXPECT_EQ(stave.CountJoiningLines(left, right, c.flagsAtTop), c.lines) << c.what;
        stave.TakeJoiningBeam(left, right, c.flagsAtTop);
        const int end = c.flagsAtTop ? 0 : 1;
        EXPECT_EQ(left.ExportDuration(end), 4 + c.lines) << c.what;
        EXPECT_EQ(right.ExportDuration(end), 4 + c.lines) << c.what;
    }
    // Asked the wrong way round, the stems have no gap between them.
    BeamPage drawn;
    drawn.Fill(154, 252, 162, 260);
    const CLocStem left = drawn.Stem(150, 120, 260), right = drawn.Stem(162, 120, 260);
    drawn.Ready();
    EXPECT_EQ(drawn.Locator().GetStave(0)->CountJoiningLines(right, left, false), 0);
}

} // namespace
} // namespace jx
