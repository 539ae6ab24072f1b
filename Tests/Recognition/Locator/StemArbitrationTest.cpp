#include "HeadPageFixture.h"
#include "Locator/LocStem.h"
#include "Locator/StaveParams.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

constexpr int kArbitrationStaveHeight = 80;

struct TArbitrationHead {
    CRect rect;
    int side;   // 1 left of the stem
    int position;
};

// A stem with its heads, the order list and bounds settled.
CLocStem MakeArbitrationStem(const CRect& rect, const std::vector<TArbitrationHead>& heads, int direction)
{
    CLocStem stem(nullptr, true);
    for (const TArbitrationHead& head : heads) {
        stem.AddStemlessNote(head.position, head.rect);
        stem.notes[static_cast<std::size_t>(stem.noteCount - 1)].side = head.side;
    }
    stem.rect = stem.bounds = rect;
    stem.direction = direction;
    stem.SortNotes();
    stem.UpdateBounds(true);
    return stem;
}

CStaveParams ArbitrationParams()
{
    CStaveParams params;
    params.staveHeight = kArbitrationStaveHeight;
    return params;
}

TEST(StemArbitrationTest, AnAccidentalOfTheRightStemCutsTheLeftOne)
{
    struct Case {
        const char* name;
        bool overlapping;    // the second stem shares the first one's columns
        CRect accidental;    // on the second stem's head
        int result;
        int out;
    };
    const Case cases[] = {
        {"overlapping in x", true, CRect(95, 70, 104, 110), 0, 0},
        // Cut at its bottom to 30 rows, under three quarters of the stave.
        {"cut too short", false, CRect(95, 70, 104, 110), 1, 1},
        // Cut at the bottom below its head: the stem stays with its head.
        {"cut below the head", false, CRect(95, 125, 104, 150), 0, 1},
        // Cut at the top, which takes the head above the new top.
        {"cut above the head", false, CRect(95, 30, 104, 58), 1, 1},
    };
    const CStaveParams params = ArbitrationParams();
    for (const Case& c : cases) {
        CLocStem a = MakeArbitrationStem(CRect(100, 40, 103, 140), {{CRect(85, 40, 100, 52), 1, 130}}, 1);
        const CRect right = c.overlapping ? CRect(101, 40, 104, 140) : CRect(130, 40, 133, 140);
        CLocStem b = MakeArbitrationStem(right, {{CRect(115, 60, 130, 72), 1, 132}}, 1);
        b.notes[0].accidental = 1;
        b.notes[0].accidentalRect = c.accidental;
        int out = 0;
        EXPECT_EQ(a.ResolveAccidentalOnStem(b, out, params), c.result) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
        if (c.result == 0)
            EXPECT_EQ(a.noteCount, 1) << c.name;
        if (c.overlapping)
            EXPECT_EQ(a.rect, CRect(100, 40, 103, 140)) << c.name;
    }
}

TEST(StemArbitrationTest, AFlagOnlyRemovesOpenHeadsUnderIt)
{
    struct Case {
        const char* name;
        int flags;
        int solid;
        int result;
        int headsLeft;
    };
    const Case cases[] = {
        {"no flag", 0, 0, 0, 1},
        {"open head under the flag", 1, 0, 1, 0},
        {"filled head under the flag", 1, 1, 0, 1},
    };
    const CStaveParams params = ArbitrationParams();
    for (const Case& c : cases) {
        // A stem down with a flag from its bottom; the neighbour's head
        // lies under the flag and across the first stem.
        CLocStem a = MakeArbitrationStem(CRect(100, 40, 103, 140), {{CRect(103, 40, 118, 52), 0, 136}}, 1);
        a.flagCount = c.flags;
        a.flagRect = CRect(103, 100, 115, 140);
        CLocStem b = MakeArbitrationStem(CRect(125, 60, 128, 150), {{CRect(96, 110, 111, 122), 1, 130}}, 0);
        b.notes[0].solid = c.solid;
        b.UpdateBounds(true);
        int out = -1;
        EXPECT_EQ(a.ResolveFlagOverlap(b, out, params), c.result) << c.name;
        if (c.result == 1)
            EXPECT_EQ(out, 0) << c.name;
        EXPECT_EQ(b.noteCount, c.headsLeft) << c.name;
        EXPECT_EQ(a.noteCount, 1) << c.name;
    }
}

TEST(StemArbitrationTest, AnOpenHeadInsideAFlagOffTheStemIsTheFlag)
{
    struct Case {
        const char* name;
        CRect head;
        int solid;
        int result;
        int headsLeft;
    };
    const Case cases[] = {
        // The flag's hollow one column right of the stem, its outer curve
        // read as a short stem up.
        {"open head inside the flag", CRect(104, 110, 122, 124), 0, 1, 0},
        {"filled head inside the flag", CRect(104, 110, 122, 124), 1, 0, 1},
        {"open head reaching past the flag", CRect(104, 130, 122, 144), 0, 0, 1},
    };
    const CStaveParams params = ArbitrationParams();
    for (const Case& c : cases) {
        CLocStem a = MakeArbitrationStem(CRect(100, 40, 103, 140), {{CRect(103, 40, 118, 52), 0, 136}}, 1);
        a.flagCount = 2;
        a.flagRect = CRect(103, 100, 126, 140);
        CLocStem b = MakeArbitrationStem(CRect(122, 100, 124, 120), {{c.head, 1, 131}}, 0);
        b.notes[0].solid = c.solid;
        b.UpdateBounds(true);
        int out = -1;
        EXPECT_EQ(a.ResolveFlagOverlap(b, out, params), c.result) << c.name;
        if (c.result == 1)
            EXPECT_EQ(out, 0) << c.name;
        EXPECT_EQ(b.noteCount, c.headsLeft) << c.name;
        EXPECT_EQ(a.noteCount, 1) << c.name;
    }
}

TEST(StemArbitrationTest, SharedHeadsOfTwoVoices)
{
    const CStaveParams params = ArbitrationParams();
    const CRect head(100, 100, 115, 110);
    // A stem up at the right of the head, one down at its left: two voices
    // on one note keep both stems.
    CLocStem up = MakeArbitrationStem(CRect(115, 30, 118, 110), {{head, 1, 130}}, 0);
    CLocStem down = MakeArbitrationStem(CRect(97, 100, 100, 170), {{head, 0, 130}}, 1);
    int out = -1;
    EXPECT_EQ(up.ResolveSharedHeads(down, out, params), 0);
    EXPECT_EQ(up.noteCount, 1);
    EXPECT_EQ(down.noteCount, 1);

    // The same heads read at different positions: the shorter stem goes.
    down.notes[0].position = 131;
    EXPECT_EQ(up.ResolveSharedHeads(down, out, params), 1);
    EXPECT_EQ(out, 0);

    // Apart, nothing is shared.
    CLocStem far = MakeArbitrationStem(CRect(315, 30, 318, 110), {{CRect(300, 100, 315, 110), 1, 130}}, 0);
    out = -1;
    EXPECT_EQ(up.ResolveSharedHeads(far, out, params), 0);
    EXPECT_EQ(out, -1);
}

TEST(StemArbitrationTest, TwoStemsCarryingBeamLinesOnHeadsAStepApartBothStay)
{
    // The heads of two beamed groups a step apart, one stem up and one
    // down, read as one head at two positions: only when both stems start
    // beam lines at their free ends are they both notes; otherwise the
    // shorter one, the stem down, goes as before.
    struct Case {
        const char* name;
        bool upBeamed, downBeamed;
        int result;
    };
    const Case cases[] = {
        {"neither beamed", false, false, 1},
        {"only the stem up", true, false, 1},
        {"only the stem down", false, true, 1},
        {"both beamed", true, true, 0},
    };
    const CStaveParams params = ArbitrationParams();
    const CRect head(100, 100, 115, 110);
    for (const Case& c : cases) {
        CLocStem up = MakeArbitrationStem(CRect(115, 30, 118, 110), {{head, 1, 130}}, 0);
        CLocStem down = MakeArbitrationStem(CRect(97, 100, 100, 170), {{head, 0, 131}}, 1);
        up.endLines[0].leftCount = c.upBeamed ? 1 : 0;
        // Lines at the head end are no beam of this stem's.
        up.endLines[1].rightCount = 1;
        down.endLines[1].rightCount = c.downBeamed ? 2 : 0;
        int out = -1;
        EXPECT_EQ(up.ResolveSharedHeads(down, out, params), c.result) << c.name;
        if (c.result == 1)
            EXPECT_EQ(out, 0) << c.name;
        EXPECT_EQ(up.noteCount, 1) << c.name;
        EXPECT_EQ(down.noteCount, 1) << c.name;
    }
}

TEST(StemArbitrationTest, TheLeftStrokeOfANaturalSharingAHeadIsNoStem)
{
    // A head below the stave with a stem down at its left; a natural for
    // the next note touches the head, its left stroke read as a stem up
    // sharing it. Without the natural's crossbars and right stroke the
    // stroke is a second voice's stem and both stay.
    for (const bool natural : {true, false}) {
        SCOPED_TRACE(natural);
        HeadPage page;
        page.Fill(230, 230, 250, 246);
        page.Fill(227, 238, 230, 290);
        page.Fill(250, 180, 253, 246);
        if (natural) {
            page.Fill(264, 206, 267, 262);
            page.Fill(250, 204, 267, 210);
            page.Fill(250, 224, 267, 230);
        }
        CStaveParams& params = page.Ready();
        const CRect head(230, 230, 250, 246);
        CLocStem stroke = MakeArbitrationStem(CRect(250, 180, 253, 246), {{head, 1, 119}}, 0);
        CLocStem down = MakeArbitrationStem(CRect(227, 238, 230, 290), {{head, 0, 119}}, 1);
        stroke.page = down.page = &page.Locator();
        EXPECT_EQ(stroke.IsNaturalStroke(params), natural);
        EXPECT_FALSE(down.IsNaturalStroke(params)) << "no natural left of the stem down";
        int out = -1;
        EXPECT_EQ(stroke.ResolveSharedHeads(down, out, params), natural ? 1 : 0) << out;
    }
}

TEST(StemArbitrationTest, TheRightStrokeOfAHeadsOwnNaturalIsNoStem)
{
    // A head below the stave with its stem up at its right; the right
    // stroke of the head's own natural runs on below the head and reads as
    // a stem down sharing it, and goes, also where the ink right of the
    // stem up rates as a natural too. A bare stroke, or one running on
    // past three spacings, is a second voice's stem: both stay.
    struct Case {
        const char* name;
        bool natural;     // the head's own natural left of it
        int strokeEnd;    // the bottom row of the stroke read as a stem down
        bool inkBeside;   // a natural's right half beside the stem up
        int result;
    };
    const Case cases[] = {
        {"own natural", true, 279, false, 1},
        {"both rate", true, 279, true, 1},
        {"bare stroke", false, 279, false, 0},
        {"long stroke", true, 300, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadPage page(320);
        page.Fill(257, 230, 277, 246);
        page.Fill(277, 150, 280, 246);
        page.Fill(254, 213, 257, c.strokeEnd);
        if (c.natural) {
            page.Fill(240, 197, 243, 263);
            page.Fill(240, 221, 257, 227);
            page.Fill(240, 241, 257, 247);
        }
        if (c.inkBeside) {
            page.Fill(291, 191, 294, 247);
            page.Fill(277, 189, 294, 195);
            page.Fill(277, 209, 294, 215);
        }
        CStaveParams& params = page.Ready();
        const CRect head(257, 230, 277, 246);
        CLocStem up = MakeArbitrationStem(CRect(277, 150, 280, 246), {{head, 1, 119}}, 0);
        CLocStem stroke = MakeArbitrationStem(CRect(254, 230, 257, c.strokeEnd), {{head, 0, 119}}, 1);
        up.page = stroke.page = &page.Locator();
        EXPECT_EQ(stroke.IsNaturalStroke(params), c.result == 1);
        EXPECT_EQ(up.IsNaturalStroke(params), c.inkBeside);
        int out = -1;
        EXPECT_EQ(up.ResolveSharedHeads(stroke, out, params), c.result);
        if (c.result == 1)
            EXPECT_EQ(out, 0) << "the stroke goes, not the stem up";
    }
}

TEST(StemArbitrationTest, AHeadReadOverTheOtherStemsHeadAStepOffGoes)
{
    // Below the stave a stem up with one head at its left, and a stem down
    // at the left of a chord whose lower head was read half over that head,
    // a step lower, from its bottom half and a flag's thin stroke below it.
    struct Case {
        const char* name;
        bool filledBelow;   // the lower head's own rows hold a head's ink
        bool upperTouches;  // the chord's upper head meets the other head
        int headsLeft;      // on the stem down
    };
    const Case cases[] = {
        {"the other head's edge over a flag", false, false, 1},
        {"a head with ink of its own", true, false, 2},
        {"the chords still meet", false, true, 2},
    };
    for (const Case& c : cases) {
        HeadPage page(340);
        const CRect keptHead(298, 240, 318, 256);
        const CRect upperHead(295, c.upperTouches ? 226 : 222, 317, c.upperTouches ? 242 : 238);
        const CRect readHead(295, 248, 317, 264);
        page.Fill(318, 200, 321, 256);
        page.Fill(292, 222, 295, 290);
        page.Fill(keptHead.left, keptHead.top, keptHead.right, keptHead.bottom);
        page.Fill(upperHead.left, upperHead.top, upperHead.right, upperHead.bottom);
        page.Fill(300, 256, 306, 290);
        if (c.filledBelow)
            page.Fill(297, 256, readHead.right, readHead.bottom);
        CStaveParams& params = page.Ready();
        CLocStem up = MakeArbitrationStem(CRect(318, 200, 321, 256), {{keptHead, 1, 110}}, 0);
        CLocStem down = MakeArbitrationStem(CRect(292, 222, 295, 290), {{upperHead, 0, 113}, {readHead, 0, 109}}, 1);
        up.page = down.page = &page.Locator();
        int out = -1;
        EXPECT_EQ(up.ResolveSharedHeads(down, out, params), 0) << c.name;
        EXPECT_EQ(up.noteCount, 1) << c.name;
        EXPECT_EQ(down.noteCount, c.headsLeft) << c.name;
        EXPECT_TRUE(down.HasNoteAt(113)) << c.name;
    }
}

TEST(StemArbitrationTest, OfTwoStemsPlacedAlikeTheWeakerWithNormalHeadsGoes)
{
    // One head shared by two stems of one direction, placed alike: the
    // second stem stands some columns right of the first (stave 80 high).
    struct Case {
        const char* name;
        int direction;
        int offset;
        int out;   // 1 when the first stem goes
    };
    const Case cases[] = {
        // Within a quarter of the stave the stroke further from the heads
        // is the stem's edge found twice.
        {"up, close: the right one is further from the heads", 0, 3, 0},
        {"down, close: the left one is further from the heads", 1, 3, 1},
        // Further apart the stem nearer the heads is the neighbour's.
        {"up, apart: the left one is nearer the heads", 0, 25, 1},
        {"down, apart: the right one is nearer the heads", 1, 25, 0},
    };
    const CStaveParams params = ArbitrationParams();
    for (const Case& c : cases) {
        const int side = c.direction == 0 ? 1 : 0;
        const CRect head = c.direction == 0 ? CRect(100, 100, 115, 110) : CRect(118, 100, 133, 110);
        const CRect stem = c.direction == 0 ? CRect(115, 30, 118, 110) : CRect(115, 100, 118, 180);
        CLocStem a = MakeArbitrationStem(stem, {{head, side, 130}}, c.direction);
        CLocStem b = MakeArbitrationStem(CRect(stem.left + c.offset, stem.top, stem.right + c.offset, stem.bottom),
                                         {{head, side, 130}}, c.direction);
        int out = -1;
        EXPECT_EQ(a.ResolveSharedHeads(b, out, params), 1) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
        // Asked the other way round, the same stem goes.
        out = -1;
        EXPECT_EQ(b.ResolveSharedHeads(a, out, params), 1) << c.name;
        EXPECT_EQ(out, 1 - c.out) << c.name;
    }
}

TEST(StemArbitrationTest, TheWeakerStemKeepsAHeadOfItsOwnPastTheOtherStemsEnd)
{
    // Two up stems close together end on one beam: the left one holds one
    // head, the right one the same head and another further down, below
    // the left stem's end (stave 80 high).
    const CStaveParams params = ArbitrationParams();
    const CRect shared(100, 100, 115, 110);
    CLocStem left = MakeArbitrationStem(CRect(115, 30, 118, 110), {{shared, 1, 130}}, 0);
    CLocStem right = MakeArbitrationStem(CRect(124, 30, 127, 170),
                                         {{CRect(109, 100, 124, 110), 1, 130}, {CRect(109, 160, 124, 170), 1, 124}}, 0);
    int out = -1;
    EXPECT_EQ(left.ResolveSharedHeads(right, out, params), 0);
    ASSERT_EQ(right.noteCount, 1);
    EXPECT_EQ(right.notes[0].position, 124);
    ASSERT_EQ(left.noteCount, 1);
    EXPECT_EQ(left.notes[0].position, 130);

    // A second head within the left stem's rows is no head of its own: the
    // right stem goes.
    CLocStem left2 = MakeArbitrationStem(CRect(115, 30, 118, 110), {{shared, 1, 130}}, 0);
    CLocStem right2 = MakeArbitrationStem(CRect(124, 30, 127, 110),
                                          {{CRect(109, 100, 124, 110), 1, 130}, {CRect(109, 60, 124, 70), 1, 138}}, 0);
    out = -1;
    EXPECT_EQ(left2.ResolveSharedHeads(right2, out, params), 1);
    EXPECT_EQ(out, 0);
}

TEST(StemArbitrationTest, AccidentalsInAKeySignature)
{
    struct Case {
        const char* name;
        int gap;          // columns between the accidental and its head
        int recognized;   // a recognized key of three signs
        bool result;
        int out;
        int accidental;   // left on the head
    };
    const Case cases[] = {
        {"right before its head", 2, 0, true, 1, 1},
        {"a head width away", 15, 0, true, 0, -1},
        {"believed key before a single head", 2, 1, true, 0, -1},
    };
    for (const Case& c : cases) {
        CLocStem stem = MakeArbitrationStem(CRect(115, 30, 118, 110), {{CRect(100, 100, 115, 110), 1, 130}}, 0);
        stem.notes[0].accidental = 1;
        stem.notes[0].accidentalRect = CRect(90 - c.gap, 90, 100 - c.gap, 115);
        CLocMgrKeySign::TKeySignData entry(0, 0);
        entry.rect = CRect(60, 80, 100, 120);
        entry.fromRecognizer = c.recognized;
        entry.accidentalCount = c.recognized != 0 ? 3 : 1;
        int out = 0;
        EXPECT_EQ(stem.CheckKeySignature(entry, out), c.result) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_EQ(stem.notes[0].accidental, c.accidental) << c.name;
    }
}

TEST(StemArbitrationTest, SharedAccidentalsMustOverlapAnEighthByAQuarter)
{
    const CStaveParams params = ArbitrationParams();
    // 10 by 20 rows is enough for a stave 80 high; 9 columns are not.
    for (const auto& [overlapWidth, cleared] : {std::pair{10, true}, std::pair{9, false}}) {
        CLocStem a = MakeArbitrationStem(CRect(115, 30, 118, 110), {{CRect(100, 100, 115, 110), 1, 130}}, 0);
        CLocStem b = MakeArbitrationStem(CRect(135, 30, 138, 110), {{CRect(120, 100, 135, 110), 1, 130}}, 0);
        a.notes[0].accidental = b.notes[0].accidental = 1;
        a.notes[0].accidentalRect = CRect(80, 90, 95, 115);
        b.notes[0].accidentalRect = CRect(95 - overlapWidth, 92, 110, 117);
        EXPECT_EQ(a.ClearSharedAccidentals(b, params), cleared) << overlapWidth;
        EXPECT_EQ(a.notes[0].accidental == -1, cleared) << overlapWidth;
        EXPECT_EQ(b.notes[0].accidental, 1);
    }
}

} // namespace
} // namespace jx
