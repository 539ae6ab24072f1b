#include "Locator/LocStem.h"
#include "StemNotePositions.h"
#include "Locator/StaveParams.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace jx {
namespace {

constexpr int kH = 80;   // stave height; heads 16 pixels tall, 10 a staff step

struct Head {
    int position;
    int side;    // 1 left of the stem
    int solid;
    int centre;  // row
};

// A stem from top to bottom at x 100 with the heads in the slots as given
// (left heads first, each side top to bottom, as the head passes fill them).
CLocStem MakeStem(int top, int bottom, int direction, const std::vector<Head>& heads)
{
    CLocStem stem(nullptr, true);
    stem.rect = stem.bounds = CRect(100, top, 103, bottom);
    for (const Head& h : heads) {
        CLocNote& note = stem.notes[static_cast<std::size_t>(stem.noteCount++)];
        const CRect box = h.side != 0 ? CRect(82, h.centre - 8, 100, h.centre + 8)
                                      : CRect(103, h.centre - 8, 121, h.centre + 8);
        note.Init(h.position, box, 1);
        note.side = h.side;
        note.solid = h.solid;
    }
    stem.SortNotes();
    stem.ComputeNoteBounds();
    stem.direction = direction;
    return stem;
}

CStaveParams Params()
{
    CStaveParams params;
    params.staveHeight = kH;
    return params;
}

TEST(StemVerifyTest, ValidateDropsHeadlessShortAndWrongEndedStems)
{
    const CStaveParams params = Params();
    // Headless.
    CLocStem bare = MakeStem(100, 200, 0, {});
    EXPECT_EQ(bare.Validate(params), 1);
    // No taller than (3H + 4) / 8 = 30 rows, its head at the right end.
    CLocStem shortStem = MakeStem(100, 130, 0, {{130, 1, 1, 128}});
    EXPECT_EQ(shortStem.Validate(params), 1);
    // A stem up (heads expected at the bottom) whose only head is at its top.
    CLocStem wrongEnd = MakeStem(100, 200, 0, {{140, 1, 1, 102}});
    EXPECT_EQ(wrongEnd.Validate(params), 1);
    // A proper stem up keeps its head and its solid flag.
    CLocStem good = MakeStem(100, 200, 0, {{130, 1, 1, 198}});
    EXPECT_EQ(good.Validate(params), 0);
    EXPECT_EQ(good.noteCount, 1);
    EXPECT_EQ(good.hasSolidHead, 1);
}

TEST(StemVerifyTest, HeadsOnBothSidesPointTheStemAwayFromTheEndTheySitAt)
{
    // Heads on both sides, near the bottom end and near the top end.
    CLocStem up = MakeStem(100, 200, 5, {{130, 1, 1, 190}, {131, 0, 1, 180}});
    up.UpdateDirection();
    EXPECT_EQ(up.direction, 0);
    CLocStem down = MakeStem(100, 200, 5, {{138, 1, 1, 110}, {137, 0, 1, 120}});
    down.UpdateDirection();
    EXPECT_EQ(down.direction, 1);
}

TEST(StemVerifyTest, ValidateEndsTheStemAtItsHeads)
{
    const CStaveParams params = Params();
    // A stem up reaching 22 rows below its head (rows 182 .. 197).
    CLocStem up = MakeStem(100, 220, 0, {{130, 1, 1, 190}});
    ASSERT_EQ(up.Validate(params), 0);
    EXPECT_EQ(up.rect.bottom, 198);
    // A stem down reaching 20 rows above its head (rows 120 .. 135).
    CLocStem down = MakeStem(100, 220, 1, {{138, 0, 1, 128}});
    ASSERT_EQ(down.Validate(params), 0);
    EXPECT_EQ(down.rect.top, 120);
}

TEST(StemVerifyTest, MisplacedHeadsLeaveFromTheHeadEnd)
{
    // A stem down: from its top 134 on the wrong (left) side, then 133 and
    // 131 on the right, two steps apart.
    CLocStem stem = MakeStem(90, 200, 1, {{134, 1, 1, 92}, {133, 0, 1, 102}, {131, 0, 1, 122}});
    EXPECT_TRUE(stem.RemoveMisplacedHeads(nullptr));
    EXPECT_EQ(StemNotePositions(stem), (std::vector<int>{133, 131}));

    // Only heads flagged removable may go.
    CLocStem kept = MakeStem(90, 200, 1, {{134, 1, 1, 92}, {133, 0, 1, 102}, {131, 0, 1, 122}});
    const int removable[CLocStem::kMaxNotes] = {0, 1, 1};
    EXPECT_FALSE(kept.RemoveMisplacedHeads(removable));
    EXPECT_EQ(kept.noteCount, 3);

    // A single head on the normal side stays.
    CLocStem single = MakeStem(90, 200, 1, {{133, 0, 1, 102}});
    EXPECT_FALSE(single.RemoveMisplacedHeads(nullptr));
}

TEST(StemVerifyTest, SelectHeadsKeepsOneHeadPerPlace)
{
    const CStaveParams params = Params();
    // A solid and a hollow head at one place near the top: the left goes.
    CLocStem top = MakeStem(100, 200, 1, {{136, 1, 1, 106}, {136, 0, 0, 106}});
    top.SelectHeads(params);
    ASSERT_EQ(top.noteCount, 1);
    EXPECT_EQ(top.notes[0].side, 0);

    // Neighbouring places on one side: the better scored head wins, the
    // one crowding it goes; a head two steps away stays.
    CLocStem crowded = MakeStem(60, 200, 1, {{137, 0, 1, 80}, {136, 0, 1, 90}, {134, 0, 1, 110}});
    crowded.notes[1].score = 0.9;
    crowded.notes[0].score = 0.5;
    crowded.notes[2].score = 0.5;
    crowded.SelectHeads(params);
    EXPECT_EQ(StemNotePositions(crowded), (std::vector<int>{136, 134}));
    EXPECT_EQ(crowded.hasSolidHead, 1);
}

TEST(StemVerifyTest, SplitCutsAtTheClosestPairOfHeads)
{
    // Heads at rows 10, 20, 100 and 110, no shared place and no image to
    // find a gap in: the first smallest neighbour gap (10 to 20) gives 15.
    CLocStem upper = MakeStem(0, 120, 1, {{140, 0, 1, 10}, {139, 0, 1, 20}, {131, 0, 1, 100}, {130, 0, 1, 110}});
    upper.endLines[1].leftCount = 2;
    CLocStem lower;
    upper.Split(lower);
    EXPECT_EQ(upper.rect.bottom, 15);
    EXPECT_EQ(lower.rect.top, 16);
    EXPECT_EQ(StemNotePositions(upper), (std::vector<int>{140}));
    EXPECT_EQ(StemNotePositions(lower), (std::vector<int>{139, 131, 130}));
    EXPECT_EQ(lower.endLines[1].leftCount, 2) << "the bottom end's beam lines go with the lower part";
    EXPECT_EQ(upper.endLines[1].leftCount, 0);
    EXPECT_EQ(std::tie(upper.direction, lower.direction), std::make_tuple(0, 1));
}

TEST(StemVerifyTest, SolidHeadsUnderTheFlagsAtTheFlagEndAreFlagInk)
{
    // A stem down from row 100 to 220, flags beside its lower part: heads
    // within 1.5 head heights (24 rows) of its end that the flags cover go.
    struct Case {
        const char* what;
        int flags;
        std::vector<Head> heads;
        std::vector<int> kept;
    };
    const std::vector<Case> cases{
        {"the lowest head at the flag end", 3, {{138, 0, 1, 110}, {135, 0, 1, 140}, {129, 0, 1, 200}}, {138, 135}},
        {"no flags: every head stays", 0, {{138, 0, 1, 110}, {135, 0, 1, 140}, {129, 0, 1, 200}}, {138, 135, 129}},
        {"a head clear of the flag end stays", 3, {{138, 0, 1, 110}, {131, 0, 1, 180}}, {138, 131}},
        {"a hollow head is no flag ink", 3, {{138, 0, 1, 110}, {135, 0, 1, 140}, {129, 0, 0, 200}}, {138, 135, 129}},
        {"a lone solid head stays", 3, {{138, 0, 0, 110}, {129, 0, 1, 200}}, {138, 129}},
    };
    for (const Case& c : cases) {
        CLocStem stem = MakeStem(100, 220, 1, c.heads);
        stem.flagCount = c.flags;
        stem.flagRect = CRect(103, 150, 125, 220);
        stem.RemoveHeadsUnderFlags();
        EXPECT_EQ(StemNotePositions(stem), c.kept) << c.what;
    }
}

TEST(StemVerifyTest, HeadsOfABeamedStemAreFilled)
{
    // An up stem from row 100 to 220 (heads at its foot, beam lines at its
    // top): a speck of white in a beamed head reads it open, which would
    // make the note a half. Beside filled heads an open one is more often
    // another sign's stroke, and the checks drop it.
    struct Case {
        const char* what;
        int beamLines;
        std::vector<Head> heads;
        std::vector<int> kept;
        int duration;   // export code of the top end
    };
    const std::vector<Case> cases{
        {"a lone open head under two beam lines", 2, {{129, 1, 0, 210}}, {129}, 6},
        {"a beamed chord of open heads", 1, {{131, 1, 0, 190}, {129, 1, 0, 210}}, {131, 129}, 5},
        {"an open head beside a filled one in a beamed chord", 1, {{131, 1, 1, 190}, {129, 1, 0, 210}}, {131}, 5},
        {"an open head without beam lines stays a half", 0, {{129, 1, 0, 210}}, {129}, 3},
    };
    const CStaveParams params = Params();
    for (const Case& c : cases) {
        CLocStem stem = MakeStem(100, 220, 1, c.heads);
        stem.endLines[0].rightCount = c.beamLines;
        stem.FillBeamedHeads();
        ASSERT_EQ(stem.Validate(params), 0) << c.what;
        EXPECT_EQ(StemNotePositions(stem), c.kept) << c.what;
        EXPECT_EQ(stem.ExportDuration(0), c.duration) << c.what;
    }
}

TEST(StemVerifyTest, HeadsFilledForABeamThatWentAreOpenAgain)
{
    // The beam was left with this stem alone and its lines cleared before
    // export: the note is the half it was read as.
    CLocStem stem = MakeStem(100, 220, 1, {{129, 1, 0, 210}});
    stem.endLines[0].rightCount = 1;
    stem.FillBeamedHeads();
    stem.endLines[0].rightCount = 0;
    stem.ReopenUnbeamedHeads(0);
    EXPECT_EQ(stem.notes[0].solid, 0);
    EXPECT_EQ(stem.ExportDuration(0), 3);
    // Heads read filled stay so.
    CLocStem filled = MakeStem(100, 220, 1, {{129, 1, 1, 210}});
    filled.ReopenUnbeamedHeads(0);
    EXPECT_EQ(filled.ExportDuration(0), 4);
}

TEST(StemVerifyTest, ClampAndDotTrimming)
{
    CLocStem stem = MakeStem(100, 200, 0, {{130, 1, 1, 190}});
    EXPECT_FALSE(stem.ClampToRows(50, 250)) << "limits that do not narrow the stem change nothing";
    EXPECT_EQ(stem.rect, CRect(100, 100, 103, 200));
    EXPECT_TRUE(stem.ClampToRows(100, 185)) << "the head now lies below the stem";
    EXPECT_EQ(stem.noteCount, 0);

    // Two dots, 24 wide and 8 high, of which a region covers the left half:
    // the 12 by 8 left over hold one dot.
    CLocStem dotted = MakeStem(100, 200, 0, {{130, 1, 1, 190}});
    dotted.notes[0].dotCount = 2;
    dotted.notes[0].dotRect = CRect(110, 186, 134, 194);
    dotted.SetDominantDots();
    EXPECT_EQ(dotted.dotCount, 2);
    EXPECT_TRUE(dotted.TrimDots(CRect(100, 180, 122, 200)));
    EXPECT_EQ(dotted.notes[0].dotCount, 1);
    EXPECT_EQ(dotted.notes[0].dotRect, CRect(122, 186, 134, 194));
    EXPECT_EQ(dotted.dotCount, 1);
}

} // namespace
} // namespace jx
