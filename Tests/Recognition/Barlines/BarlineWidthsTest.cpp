// Thin and thick by the system's widths, close pairs and repeat dots
// (300 dpi: t = 4).
#include "BarlinePageFixture.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

constexpr int kWidthsTop = 100;

int WidthsKindAt(BarlinePage& p, int x)
{
    for (const auto& [left, kind] : p.Barlines(0)) {
        if (std::abs(left - x) <= 2)
            return kind;
    }
    return -1;
}

// One stave with ordinary thin barlines and the final barline.
void DrawWidthsStave(BarlinePage& p)
{
    p.AddStave(50, 1050, kWidthsTop);
    p.StaveStroke(300, 3, kWidthsTop);
    p.StaveStroke(450, 3, kWidthsTop);
    p.StaveStroke(1020, 3, kWidthsTop);
    p.StaveStroke(1032, 12, kWidthsTop);
}

TEST(BarlineWidthsTest, ThickThenThinIsAPairOnlyCloserThanEightT)
{
    // Left to left 8t - 1 apart the pair is looked at and the dots right of
    // the thin stroke found; 8t apart it is no pair.
    for (const int distance : {31, 32}) {
        SCOPED_TRACE(distance);
        BarlinePage p(1100, 300);
        DrawWidthsStave(p);
        p.StaveStroke(600, 12, kWidthsTop);
        p.StaveStroke(600 + distance, 3, kWidthsTop);
        p.RepeatDots(600 + distance + 9, kWidthsTop);
        ASSERT_TRUE(p.Build());
        ASSERT_EQ(p.Refine(), 1);
        EXPECT_EQ(WidthsKindAt(p, 600), kBarlineThick);
        EXPECT_EQ(WidthsKindAt(p, 600 + distance), distance < 32 ? kBarlineThin | kBarlineRepeatDots : kBarlineThin);
    }
}

TEST(BarlineWidthsTest, DotsRightOfAThinStrokeBesideABrokenMiddleLine)
{
    // On a thin scan the middle line right of a repeat start's dots breaks
    // into dashes; they are no note filling the spaces.
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "dashed middle line" : "solid middle line");
        BarlinePage p(1100, 300);
        DrawWidthsStave(p);
        p.StaveStroke(600, 12, kWidthsTop);
        p.StaveStroke(619, 3, kWidthsTop);
        p.RepeatDots(628, kWidthsTop);
        const int middle = BarlinePage::LineY(kWidthsTop, 2);
        for (int x = 637; broken && x < 700; x += 4)
            for (int y = middle; y < middle + BarlinePage::kThickness; ++y)
                for (int gap = x; gap < x + 2; ++gap)
                    p.page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(gap)] = false;
        ASSERT_TRUE(p.Build());
        ASSERT_EQ(p.Refine(), 1);
        EXPECT_EQ(WidthsKindAt(p, 619), kBarlineThin | kBarlineRepeatDots);
    }
}

TEST(BarlineWidthsTest, RepeatSignBetweenTwoSectionsHasDotsOnBothSides)
{
    BarlinePage p(1100, 300);
    DrawWidthsStave(p);
    p.RepeatDots(582, kWidthsTop);
    p.StaveStroke(600, 3, kWidthsTop);    // thin
    p.StaveStroke(612, 12, kWidthsTop);   // thick
    p.StaveStroke(633, 3, kWidthsTop);    // thin
    p.RepeatDots(645, kWidthsTop);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    EXPECT_EQ(WidthsKindAt(p, 600), kBarlineThin | kBarlineRepeatDots);
    EXPECT_EQ(WidthsKindAt(p, 612), kBarlineThick);
    EXPECT_EQ(WidthsKindAt(p, 633), kBarlineThin | kBarlineRepeatDots);
}

TEST(BarlineWidthsTest, DotsInTheOuterSpacesAreNoRepeat)
{
    BarlinePage p(1100, 300);
    DrawWidthsStave(p);
    p.StaveStroke(600, 12, kWidthsTop);
    p.StaveStroke(621, 3, kWidthsTop);
    for (int space = 0; space < 4; ++space) {
        const int centre = BarlinePage::LineY(kWidthsTop, space) + BarlinePage::kSpacing / 2 + 1;
        p.Fill(633, centre - 4, 641, centre + 4);
    }
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    EXPECT_EQ(WidthsKindAt(p, 621), kBarlineThin);
}

TEST(BarlineWidthsTest, OnlyShortInkInTheMiddleSpacesMakesRepeatDots)
{
    // Left of a thin-thick end barline, what stands in the two middle
    // spaces: dots (with or without a thin slur through the upper one, or
    // with the stem of a note close before them) make it a repeat's end;
    // the ends of two beams running in from the left do not, nor ink as
    // wide as a note's head close before the dots.
    const int space1 = BarlinePage::LineY(kWidthsTop, 1) + BarlinePage::kSpacing / 2 + 1;
    const int space2 = BarlinePage::LineY(kWidthsTop, 2) + BarlinePage::kSpacing / 2 + 1;
    struct Case {
        const char* what;
        int left[2];   // where the ink in each middle space starts; it ends at 593
        bool slur;
        bool dots;
        int stem = 0;   // width of a stem from 575 down from the second line
    } cases[] = {
        {"dots", {585, 585}, false, true},
        {"dots under a slur", {585, 585}, true, true},
        {"beam ends", {540, 560}, false, false},
        {"dots after a stem", {585, 585}, false, true, 2},
        {"dots after wide ink", {585, 585}, false, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarlinePage p(1100, 300);
        DrawWidthsStave(p);
        p.StaveStroke(600, 3, kWidthsTop);
        p.StaveStroke(612, 12, kWidthsTop);
        p.Fill(c.left[0], space1 - 4, 593, space1 + 4);
        p.Fill(c.left[1], space2 - 4, 593, space2 + 4);
        if (c.slur)
            p.Fill(540, space1 - 1, 640, space1 + 1);
        if (c.stem > 0)
            p.Fill(575, BarlinePage::LineY(kWidthsTop, 1) - 4, 575 + c.stem, BarlinePage::LineY(kWidthsTop, 4) + 30);
        ASSERT_TRUE(p.Build());
        ASSERT_EQ(p.Refine(), 1);
        EXPECT_EQ(WidthsKindAt(p, 600), c.dots ? kBarlineThin | kBarlineRepeatDots : kBarlineThin);
    }
}

TEST(BarlineWidthsTest, EqualWidthsStayThin)
{
    BarlinePage p(1100, 300);
    p.AddStave(50, 1050, kWidthsTop);
    for (const int x : {300, 500, 700, 1040})
        p.StaveStroke(x, 10, kWidthsTop);   // each alone would be thick
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    ASSERT_EQ(p.Barlines(0).size(), 4u);
    for (const auto& [left, kind] : p.Barlines(0))
        EXPECT_EQ(kind, kBarlineThin) << left;
}

TEST(BarlineWidthsTest, EntryMissingOnOneStaveTakesTheKindOfTheOthers)
{
    BarlinePage p(1100, 700);
    for (int i = 0; i < 3; ++i)
        p.AddStave(50, 1050, kWidthsTop + 160 * i);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    TBarlineLists& lists = p.Recognizer().BarLines();
    for (int i = 0; i < 3; ++i) {
        TBarlineEntry* slot = lists.Slot(i);
        slot[1] = {300, 0, 303, 90, kBarlineThin};
        slot[2] = {500, 0, 512, 90, kBarlineThick};
        slot[3] = {700, 0, 703, 90, kBarlineThin};
        slot[4] = {900, 0, 903, 90, kBarlineThin};
        lists.SetCount(i, 5);
    }
    lists.Slot(1)[2].kind = 0;
    p.Recognizer().ClassifyBarlineWidths(0, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lists.Slot(i)[1].kind, kBarlineThin);
        EXPECT_EQ(lists.Slot(i)[2].kind, kBarlineThick);
    }
}

TEST(BarlineWidthsTest, AThickStrokeMeasuredJustPastTheMidpointOnOneStaveStaysThick)
{
    // Thin strokes 3 wide, the thick one 8 on the upper stave and 6 on the
    // lower: 6 is nearer 8 than 3, so both staves hold a thick barline.
    BarlinePage p(1100, 500);
    for (int i = 0; i < 2; ++i)
        p.AddStave(50, 1050, kWidthsTop + 160 * i);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    TBarlineLists& lists = p.Recognizer().BarLines();
    for (int i = 0; i < 2; ++i) {
        TBarlineEntry* slot = lists.Slot(i);
        slot[1] = {300, 0, 303, 90, kBarlineThin};
        slot[2] = {500, 0, static_cast<std::int16_t>(i == 0 ? 508 : 506), 90, kBarlineThin};
        slot[3] = {700, 0, 703, 90, kBarlineThin};
        slot[4] = {900, 0, 903, 90, kBarlineThin};
        lists.SetCount(i, 5);
    }
    p.Recognizer().ClassifyBarlineWidths(0, 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lists.Slot(i)[1].kind, kBarlineThin);
        EXPECT_EQ(lists.Slot(i)[2].kind, kBarlineThick);
        EXPECT_EQ(lists.Slot(i)[3].kind, kBarlineThin);
    }
}

TEST(BarlineWidthsTest, AWideStrokeAtTheStaveStartDoesNotOutvoteTheThickBarline)
{
    // A clef's bar merged with the start line, as low resolutions leave it,
    // is the widest stroke of the stave; the one thick barline is still
    // told from the thin ones.
    BarlinePage p(1100, 300);
    const TStaveInfo& stave = p.AddStave(50, 1050, kWidthsTop);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    TBarlineLists& lists = p.Recognizer().BarLines();
    TBarlineEntry* slot = lists.Slot(0);
    slot[1] = {static_cast<std::int16_t>(stave.leftX), 0, static_cast<std::int16_t>(stave.leftX + 30), 90, kBarlineThin};
    slot[2] = {300, 0, 303, 90, kBarlineThin};
    slot[3] = {500, 0, 512, 90, kBarlineThin};
    slot[4] = {700, 0, 703, 90, kBarlineThin};
    slot[5] = {900, 0, 903, 90, kBarlineThin};
    lists.SetCount(0, 6);
    p.Recognizer().ClassifyBarlineWidths(0, 1);
    EXPECT_EQ(slot[2].kind, kBarlineThin);
    EXPECT_EQ(slot[3].kind, kBarlineThick);
    EXPECT_EQ(slot[4].kind, kBarlineThin);
}

} // namespace
} // namespace jx
