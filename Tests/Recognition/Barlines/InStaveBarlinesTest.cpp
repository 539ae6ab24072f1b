// The in-stave barline search on drawn strokes that look like barlines
// from one side only: stems under hollow heads, barlines with a mark
// under them, and barlines the system's other staves confirm (300 dpi:
// t = 4, spacing 20).
#include "BarlinePageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace jx {
namespace {

constexpr int kTop = 100;   // the top line's first row
constexpr int kBottom = kTop + 4 * BarlinePage::kSpacing + BarlinePage::kThickness;

// A hollow note head: a ring of 3-pixel ink round a white middle.
void HollowHead(BarlinePage& p, int left, int top, int width, int height)
{
    p.Fill(left, top, left + width, top + 3);
    p.Fill(left, top + height - 3, left + width, top + height);
    p.Fill(left, top, left + 3, top + height);
    p.Fill(left + width - 3, top, left + width, top + height);
}

TEST(InStaveBarlinesTest, StrokesOverASingleStave)
{
    struct Case {
        const char* what;
        void (*draw)(BarlinePage&, int x);
        bool barline;
    } cases[] = {
        {"a plain barline", [](BarlinePage& p, int x) { p.StaveStroke(x, 3, kTop); }, true},
        // A dynamic mark a little under the barline's end puts ink beside
        // the stroke below the stave only.
        {"a barline with a mark under it",
         [](BarlinePage& p, int x) {
             p.StaveStroke(x, 3, kTop);
             p.Fill(x + 3, kBottom + 10, x + 24, kBottom + 34);
         },
         true},
        // A mark under the stroke itself, apart from it: the stroke's
        // ink no longer spans the lines alone, and its width is measured.
        {"a barline with a mark under its stroke",
         [](BarlinePage& p, int x) {
             p.StaveStroke(x, 3, kTop);
             p.Fill(x - 4, kBottom + 12, x + 8, kBottom + 18);
         },
         true},
        // A dynamic mark's letter right under the barline's foot, beside
        // it and nearly touching: ink outside the lines only, no head.
        {"a barline with a letter at its foot",
         [](BarlinePage& p, int x) {
             p.StaveStroke(x, 3, kTop);
             p.Fill(x - 18, kBottom + 2, x - 1, kBottom + 14);
         },
         true},
        // A tie crossing the barline a little above the bottom line spans,
        // with the line, a head's height beside the foot; it runs on past
        // the stroke on the other side, as no head does.
        {"a barline with a tie across its foot",
         [](BarlinePage& p, int x) {
             p.StaveStroke(x, 3, kTop);
             for (int dx = -40; dx < 40; ++dx)
                 p.Fill(x + dx, kBottom - 14 - dx / 4, x + dx + 1, kBottom - 11 - dx / 4);
         },
         true},
        // A stem from the top line down to a filled head on the bottom
        // line: the head reaches into the stave beside the stem's foot.
        {"a stem over a filled head on the bottom line",
         [](BarlinePage& p, int x) {
             p.StaveStroke(x, 3, kTop);
             p.Fill(x - 18, kBottom - 10, x, kBottom + 6);
         },
         false},
        // The stem of a half note whose head sits on the top line runs the
        // stave's whole height; the trace climbs on up the head's rim.
        {"a stem under a hollow head",
         [](BarlinePage& p, int x) {
             p.Fill(x, kTop - 2, x + 3, kBottom);
             HollowHead(p, x + 3, kTop - 10, 26, 20);
         },
         false},
        {"a stem over a hollow head",
         [](BarlinePage& p, int x) {
             p.Fill(x + 23, kTop, x + 26, kBottom + 2);
             HollowHead(p, x, kBottom - 12, 26, 20);
         },
         false},
        // Seven flats of a key signature, stems and bowls close together.
        {"seven flats",
         [](BarlinePage& p, int x) {
             // Bowl centres in half spacings below the top line.
             const int steps[7] = {4, 1, 5, 2, 6, 3, 7};
             for (int i = 0; i < 7; ++i) {
                 const int centre = kTop + 1 + steps[i] * BarlinePage::kSpacing / 2;
                 const int left = x + 19 * i;
                 p.Fill(left, centre - 2 * BarlinePage::kSpacing + 4, left + 3, centre + 10);
                 HollowHead(p, left, centre - 4, 13, 14);
             }
         },
         false},
    };
    // At 150 dpi the stroke's width is measured down to its grey flanks;
    // columns holding only the stave lines are no part of it.
    for (const Case& c : cases) {
        for (const int dpi : {300, 150}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dpi) + " dpi");
            BarlinePage p(1100, 300);
            p.AddStave(50, 1050, kTop);
            p.StaveStroke(50, 3, kTop);   // the start line
            c.draw(p, 500);
            ASSERT_TRUE(p.Build(dpi));
            ASSERT_EQ(p.Refine(), 1);
            bool found = false;
            for (const auto& [left, kind] : p.Barlines(0))
                found = found || (left >= 495 && kind != 0);
            EXPECT_EQ(found, c.barline);
        }
    }
}

bool HasBarlineAt(BarlinePage& p, int stave, int x)
{
    for (const auto& [left, kind] : p.Barlines(stave)) {
        if (std::abs(left - x) <= 6 && (kind & 6) != 0)
            return true;
    }
    return false;
}

TEST(InStaveBarlinesTest, TracedSystemKeepsBarlinesThatStopAtEachStave)
{
    // Barlines through both staves and the gap at 100, 400, 700 and the
    // end; the barline at 550 is drawn over each stave but not across the
    // gap, as some engravers draw a double or final barline. Stems stay no
    // barlines.
    const int lowerTop = kTop + 160;
    BarlinePage p(1100, 400);
    p.AddStave(100, 1050, kTop);
    p.AddStave(100, 1050, lowerTop);
    p.JoinSystem(0, 1);
    for (const int x : {100, 400, 700, 1047})
        p.Fill(x, kTop, x + 3, BarlinePage::LineY(lowerTop, 4) + BarlinePage::kThickness);
    p.StaveStroke(550, 3, kTop);
    p.StaveStroke(550, 3, lowerTop);
    p.Fill(850, kTop - 30, 853, kTop + 60);
    // On both staves, a stem from a beam just above the top line to a
    // filled head just under the bottom line: over the band it looks like a
    // barline that ends at the lines.
    for (const int top : {kTop, lowerTop}) {
        const int bottom = top + (kBottom - kTop);
        p.Fill(900, top - 10, 1000, top - 4);
        p.Fill(900, top - 4, 903, bottom);
        p.Fill(878, bottom - 8, 902, bottom + 8);
    }
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(p.Stave(i).barlineJoinFlags & 2, 0);   // the trace found the system's barlines
        for (const int x : {400, 550, 700})
            EXPECT_TRUE(HasBarlineAt(p, i, x)) << x;
        EXPECT_FALSE(HasBarlineAt(p, i, 850));
        EXPECT_FALSE(HasBarlineAt(p, i, 900));
    }
}

TEST(InStaveBarlinesTest, AStaveWithoutBarlinesLeavesTheOthersOfItsSystemTheirs)
{
    // Two staves joined into a system (their barlines do not cross the
    // gap). The upper has three barlines; the lower shows none (as when its
    // lines were found in the wrong rows): the upper keeps its barlines.
    const int lowerTop = kTop + 200;
    BarlinePage p(1100, 500);
    p.AddStave(100, 1050, kTop);
    p.AddStave(100, 1050, lowerTop);
    p.JoinSystem(0, 1);
    p.StaveStroke(100, 3, kTop);   // the start lines
    p.StaveStroke(100, 3, lowerTop);
    for (const int x : {400, 600, 800})
        p.StaveStroke(x, 3, kTop);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    for (const int x : {400, 600, 800})
        EXPECT_TRUE(HasBarlineAt(p, 0, x)) << x;
    EXPECT_FALSE(HasBarlineAt(p, 1, 600));
}

TEST(InStaveBarlinesTest, AColumnFoundOnOneStaveStandsWhereTheOtherShowsAStroke)
{
    // Two staves of a system whose barlines do not cross the gap. Both have
    // a barline at 300; at 500 and 800 only the upper stave's search found
    // one. At 500 the lower stave has a stroke through its lines too (its
    // own tests failed on a mark beside it): the barline stands on both.
    // At 800 the lower stave holds a stroke over half its height only: the
    // column goes.
    const int lowerTop = kTop + 200;
    BarlinePage p(1100, 500);
    p.AddStave(100, 1050, kTop);
    p.AddStave(100, 1050, lowerTop);
    p.JoinSystem(0, 1);
    for (const int x : {300, 500, 800})
        p.StaveStroke(x, 3, kTop);
    p.StaveStroke(300, 3, lowerTop);
    p.StaveStroke(500, 3, lowerTop);
    p.Fill(800, lowerTop, 803, lowerTop + 40);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    TBarlineLists& lists = p.Recognizer().BarLines();
    for (int i = 0; i < 2; ++i)
        std::fill(lists.Slot(i), lists.Slot(i) + TBarlineLists::kSlotEntries, TBarlineEntry{});
    const auto entry = [](int left, int top) {
        return TBarlineEntry{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top - 4),
                             static_cast<std::int16_t>(left + 3), static_cast<std::int16_t>(top + 87), kBarlineThin};
    };
    lists.Slot(0)[1] = entry(300, kTop);
    lists.Slot(0)[2] = entry(500, kTop);
    lists.Slot(0)[3] = entry(800, kTop);
    lists.SetCount(0, 4);
    lists.Slot(1)[1] = entry(300, lowerTop);
    lists.SetCount(1, 2);
    EXPECT_EQ(p.Recognizer().AlignSystemBarlines(*p.staves, lists), 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(lists.Count(i), 3);
        EXPECT_EQ(lists.Slot(i)[1].left, 300);
        EXPECT_EQ(lists.Slot(i)[2].left, 500);
        EXPECT_EQ(lists.Slot(i)[2].kind & 6, kBarlineThin);
    }
    EXPECT_GT(lists.Slot(1)[2].top, lowerTop - 10);
}

} // namespace
} // namespace jx
