/*
 * Draws marks in ink around one stemmed head and checks which of them the page recognizer reports,
 * first through its separate probes and then through the whole stem pass. For a probe, a test
 * draws on a MarkPage, takes a TMarkProbe holding the object box and the sizes, and then calls
 * Recognizer(), which begins the page. A probe answers with bits, 0 when it accepts no mark, and
 * fills a rectangle for each place it looks at. The last tests go through MarkedStem instead,
 * which puts a located stem into the stave and reads the marks the pass left on it.
 */
#include "HeadPageFixture.h"
#include "Locator/MarkProbe.h"
#include "Locator/PageRecognizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace jx {
namespace {

// Drawing on the page of one stave (lines at rows 100 .. 180, S 20) with a
// stem up at columns 200 .. 202, rows 150 .. 269, and its head at columns
// 180 .. 199, rows 250 .. 269: the object box is columns 180 .. 202.
constexpr int kMarkLineInk = 15;   // five lines of three rows
constexpr int kMarkHeadWidth = 16;   // the head width the stave's means start with
// Left, top, right and bottom, the last two one past the ink. Row 270 is thus the first row under
// the head and row 149 the last one over the stem; the distances in the cases below count from
// these.
const TShortRect kBox{180, 150, 203, 270};
// The box's middle column, (180 + 203) / 2 rounded down. Marks are drawn about it so that they
// stand in line with the object.
constexpr int kCentre = 191;

constexpr double kPi = 3.14159265358979;

// Fills a square of side thick about the rounded point. An odd side is centred, so 3 at column 191
// covers 190 .. 192; an even side reaches one pixel farther left and up than right and down.
void Pen(HeadPage& page, double x, double y, int thick)
{
    const int left = static_cast<int>(std::lround(x)) - thick / 2;
    const int top = static_cast<int>(std::lround(y)) - thick / 2;
    page.Fill(left, top, left + thick, top + thick);
}

// The disc is 2r + 1 pixels across, so radius 3 gives a dot of 7 pixels whose top and bottom rows
// are a single pixel each.
void Disc(HeadPage& page, int cx, int cy, int r)
{
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r)
                page.Fill(cx + x, cy + y, cx + x + 1, cy + y + 1);
}

// Half an ellipse over (up) or under a base row, 3 pixels thick.
void Arc(HeadPage& page, int cx, int base, int rx, int ry, bool up)
{
    // The angle runs over half a turn only, where the sine is not negative, so the sign chosen by
    // up alone decides the side of the base row. The pen adds a pixel all round: base 85 and ry 16
    // put the topmost ink at row 68.
    for (int i = 0; i <= 720; ++i) {
        const double t = kPi * i / 720;
        Pen(page, cx + rx * std::cos(t), base + (up ? -1 : 1) * ry * std::sin(t), 3);
    }
}

// Draws a line as 401 pen squares at even steps. That leaves no gaps while the line is shorter
// than some 400 pixels; a line of no length just inks one square.
void Stroke(HeadPage& page, double x0, double y0, double x1, double y1, int thick = 3)
{
    for (int i = 0; i <= 400; ++i)
        Pen(page, x0 + (x1 - x0) * i / 400, y0 + (y1 - y0) * i / 400, thick);
}

// One page with the buffers a probe needs. Each case makes a new one, so that ink from one case
// can't be found in the next.
struct MarkPage {
    HeadPage page;
    // The probe gets bare pointers into these two vectors, so they must not be resized, nor the
    // MarkPage destroyed, while a probe is in use.
    std::vector<std::int16_t> profile = std::vector<std::int16_t>(4000);
    std::vector<std::int16_t> outline = std::vector<std::int16_t>(4000);

    MarkPage() : page(340) { page.HeadLeftAt(260); }
    // Describes the object by fixed numbers and reads nothing from the page, so it may be called
    // before the page is begun. Tests that depend on the spacing or on another line ink change the
    // copy they get.
    TMarkProbe Probe()
    {
        TMarkProbe probe;
        probe.box = kBox;
        probe.a = kMarkLineInk;
        probe.b = kMarkHeadWidth;
        probe.topLine = 101;
        probe.bottomLine = 181;
        probe.profile = profile.data();
        probe.outline = outline.data();
        return probe;
    }
    // Begins the page here and not in the constructor, which leaves a test room to draw first.
    // Each call begins the page again.
    const CPageRecognizer& Recognizer()
    {
        EXPECT_TRUE(page.Begin());
        return page.Recognizer();
    }
};

TEST(ArticulationMarksTest, AFermataIsAnArcWithItsDot)
{
    struct Case {
        const char* what;
        bool above, dot;
        int bits;
    };
    const Case cases[] = {
        {"over the stave, opening down", true, true, 0x4},
        {"under the head, opening up", false, true, 0x8},
        {"an arc without its dot", true, false, 0},
        {"an arc without its dot, below", false, false, 0},
    };
    for (const Case& c : cases) {
        MarkPage marks;
        if (c.above) {
            // The arc spans rows 68 to 86 and the dot rows 78 .. 84, so the dot lies inside the
            // bow without touching its crown.
            Arc(marks.page, kCentre, 85, 18, 16, true);
            if (c.dot)
                Disc(marks.page, kCentre, 81, 3);
        } else {
            Arc(marks.page, kCentre, 280, 18, 16, false);
            if (c.dot)
                Disc(marks.page, kCentre, 284, 3);
        }
        const TMarkProbe probe = marks.Probe();
        TShortRect above{}, below{};
        EXPECT_EQ(marks.Recognizer().ProbeFermatas(probe, above, below), c.bits) << c.what;
        if (c.bits == 0x4) {
            // Half the width is 18, and the pen adds one pixel: the ink covers columns 172 .. 210,
            // hence a left of kCentre - 19 and an exclusive right of kCentre + 20.
            EXPECT_NEAR(above.left, kCentre - 19, 2) << c.what;
            EXPECT_NEAR(above.right, kCentre + 20, 2) << c.what;
            EXPECT_NEAR(above.top, 68, 1) << c.what;
        }
        // The lowest pen centre is row 280 + 16 = 296, its ink ends at row 297, and the exclusive
        // bottom is 298.
        if (c.bits == 0x8)
            EXPECT_NEAR(below.bottom, 298, 1) << c.what;
    }
}

TEST(ArticulationMarksTest, WedgesNeedTwoStraightArms)
{
    struct Case {
        const char* what;
        // The strokes run from the first point to the second and on to the third, so the middle
        // point is the apex. In the vertical case the last two points are equal and the second
        // stroke adds no ink. In the uneven case the arms are 8 and 22 rows tall.
        double x0, y0, x1, y1, x2, y2;   // the arms' ends and the apex between them
        int bits;
    };
    const Case cases[] = {
        {"^ over the stave", kCentre - 9, 88, kCentre, 66, kCentre + 9, 88, 0x40},
        {"v under the head", kCentre - 9, 276, kCentre, 298, kCentre + 9, 276, 0x80},
        {"a vertical stroke over the stave", kCentre, 66, kCentre, 88, kCentre, 88, 0},
        {"an arm twice as long as the other", kCentre - 3, 74, kCentre, 66, kCentre + 9, 88, 0},
    };
    for (const Case& c : cases) {
        MarkPage marks;
        Stroke(marks.page, c.x0, c.y0, c.x1, c.y1);
        Stroke(marks.page, c.x1, c.y1, c.x2, c.y2);
        const TMarkProbe probe = marks.Probe();
        TShortRect above{}, below{};
        EXPECT_EQ(marks.Recognizer().ProbeStrongAccents(probe, above, below), c.bits) << c.what;
    }
    // The vertical stroke is reported, as a wedge with no arm widths.
    MarkPage marks;
    Stroke(marks.page, kCentre, 66, kCentre, 88);
    const TMarkProbe probe = marks.Probe();
    // The band has the width of the object box and ends at the probe's topLine, so the stroke at
    // rows 65 .. 89 lies wholly within it.
    TShortRect band{kBox.left, 11, kBox.right, 101}, out{};
    int widths[2] = {};
    marks.Recognizer().DetectWedge(band, true, probe, out, widths);
    EXPECT_LE(widths[0], 0);
}

TEST(ArticulationMarksTest, AnAccentOpensToTheLeft)
{
    struct Case {
        const char* what;
        // With 9 the vertex stands at column 200 and the open ends at column 182. The reversed
        // case swaps the two, so both shapes cover the same columns and only the direction
        // differs.
        int dx;   // the vertex's column from the centre
        bool reversed;
        int bits;
    };
    const Case cases[] = {
        {"over the stave", 9, false, 0x10},
        {"opening to the right", 9, true, 0},
    };
    for (const Case& c : cases) {
        MarkPage marks;
        const double vertex = kCentre + c.dx;
        const double tip = c.reversed ? vertex - 18 : vertex, mouth = c.reversed ? vertex : vertex - 18;
        Stroke(marks.page, mouth, 70, tip, 78, 3);
        Stroke(marks.page, tip, 78, mouth, 86, 3);
        const TMarkProbe probe = marks.Probe();
        TShortRect above{}, below{};
        EXPECT_EQ(marks.Recognizer().ProbeAccents(probe, above, below), c.bits) << c.what;
        if (c.bits != 0) {
            // The pen at the vertex inks one column past it, which makes the exclusive right edge
            // vertex + 2; likewise the upper arm starts at row 70 and its ink at row 69.
            EXPECT_NEAR(above.right, vertex + 2, 2) << c.what;
            EXPECT_NEAR(above.top, 69, 2) << c.what;
        }
    }
}

TEST(ArticulationMarksTest, ADownBowIsABarOnTwoLegs)
{
    struct Case {
        const char* what;
        bool legs, middle;
        int bits;
    };
    const Case cases[] = {
        {"bar and legs", true, false, 0x2},
        {"a bar alone", false, false, 0},
        {"a third leg in the middle", true, true, 0},
    };
    for (const Case& c : cases) {
        MarkPage marks;
        // The bar is 20 columns by 5 rows, and the legs continue from its lower edge at row 75
        // with no gap, flush with its ends. Bar and legs together give the exact rectangle checked
        // below.
        marks.page.Fill(kCentre - 10, 70, kCentre + 10, 75);
        if (c.legs) {
            marks.page.Fill(kCentre - 10, 75, kCentre - 8, 90);
            marks.page.Fill(kCentre + 8, 75, kCentre + 10, 90);
        }
        if (c.middle)
            marks.page.Fill(kCentre - 1, 75, kCentre + 1, 90);
        const TMarkProbe probe = marks.Probe();
        TShortRect upBow{}, downBow{};
        EXPECT_EQ(marks.Recognizer().ProbeBowings(probe, upBow, downBow), c.bits) << c.what;
        if (c.bits != 0) {
            EXPECT_EQ(downBow.left, kCentre - 10) << c.what;
            EXPECT_EQ(downBow.right, kCentre + 10) << c.what;
            EXPECT_EQ(downBow.top, 70) << c.what;
            EXPECT_EQ(downBow.bottom, 90) << c.what;
        }
    }
    MarkPage marks;
    // The up-bow is the same pair of strokes as a wedge with its apex at the bottom, here over the
    // stave, and it has its own bit, 0x1.
    Stroke(marks.page, kCentre - 8, 66, kCentre, 88);
    Stroke(marks.page, kCentre, 88, kCentre + 8, 66);
    const TMarkProbe probe = marks.Probe();
    TShortRect upBow{}, downBow{};
    EXPECT_EQ(marks.Recognizer().ProbeBowings(probe, upBow, downBow), 0x1) << "a V over the stave";
}

TEST(ArticulationMarksTest, AStaccatoUnderTheHeadHidesTheOneAbove)
{
    struct Case {
        const char* what;
        bool above, below;
        int bits;
    };
    const Case cases[] = {
        {"over the stem", true, false, 0x400},
        {"under the head", false, true, 0x800},
        {"both", true, true, 0x800},
        {"none", false, false, 0},
    };
    for (const Case& c : cases) {
        MarkPage marks;
        // The dot covers rows 130 .. 136, which lie between two stave lines, so it stays clear of
        // their ink.
        if (c.above)
            Disc(marks.page, kCentre, 133, 3);
        if (c.below)
            Disc(marks.page, kCentre, 280, 3);
        const TMarkProbe probe = marks.Probe();
        TShortRect above{}, below{};
        // With both dots drawn the answer is 0x800 alone and not 0xC00: the probe reports one
        // staccato, and the one under the head wins.
        EXPECT_EQ(marks.Recognizer().ProbeStaccatos(probe, above, below), c.bits) << c.what;
    }
}

TEST(ArticulationMarksTest, AStaccatoIsSoughtWithinASpacingAndSizedByTheSpacing)
{
    // Under thin stave lines (five lines of 1.6 pixels: an ink of 8) a
    // staccato of a spacing of 20 lies past the band the ink alone gives,
    // and is larger than the ink allows.
    const struct {
        // The radius and centre fix the rows: 4 at 284 covers 280 .. 288, while 4 at 306 covers
        // 302 .. 310, which begins 32 rows under the head and is too far even for the spacing of
        // 20.
        int lineInk, radius, centre;
        int bits;
        const char* what;
    } cases[] = {
        {8, 4, 284, 0x800, "a dot of 9 pixels, 10 to 18 under the head, thin lines"},
        {15, 3, 280, 0x800, "the dot the thick lines' band already held"},
        {8, 4, 306, 0, "a dot two spacings under the head"},
    };
    for (const auto& c : cases) {
        MarkPage marks;
        Disc(marks.page, kCentre, c.centre, c.radius);
        TMarkProbe probe = marks.Probe();
        probe.a = c.lineInk;
        probe.spacing = 20;
        TShortRect above{}, below{};
        EXPECT_EQ(marks.Recognizer().ProbeStaccatos(probe, above, below), c.bits) << c.what;
    }
    // A font's dot as a page prints it, 11 pixels across over three rows
    // (0.46 of a spacing of 24).
    MarkPage marks;
    const int widths[] = {4, 7, 9, 9, 11, 11, 11, 9, 9, 7, 3};
    // Each entry is the ink width of one row, from row 279 down. Halving rounds down, so a width
    // of 4 covers columns 189 .. 192 and 11 covers 186 .. 196.
    for (int k = 0; k < 11; ++k)
        marks.page.Fill(kCentre - widths[k] / 2, 279 + k, kCentre - widths[k] / 2 + widths[k], 280 + k);
    TMarkProbe probe = marks.Probe();
    probe.a = 12;
    probe.spacing = 24;
    TShortRect above{}, below{};
    EXPECT_EQ(marks.Recognizer().ProbeStaccatos(probe, above, below), 0x800);
}

TEST(ArticulationMarksTest, AStaccatoStandsAloneButOnItsNotesSide)
{
    const struct {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing; kCentre is a
        // constant and needs no capture.
        void (*draw)(HeadPage&);
        int bits;
    } cases[] = {
        {"a dot three rows under the head", [](HeadPage& p) { Disc(p, kCentre, 276, 3); }, 0x800},
        {"the dot of a letter, its stroke beside it",
         [](HeadPage& p) {
             // The dot ends at column 194 and the stroke starts at 196, so a single blank column
             // parts them. The dot is the one accepted in other cases; only its neighbour makes it
             // fail.
             Disc(p, kCentre, 280, 3);
             p.Fill(kCentre + 5, 274, kCentre + 7, 290);
         },
         0},
        {"a dot over a stroke under it",
         [](HeadPage& p) {
             // Here one blank row, 284, parts the dot from the stroke. Ink this close is refused
             // on the side away from the note, while the head may be as near as three rows, as the
             // first case shows.
             Disc(p, kCentre, 280, 3);
             p.Fill(kCentre - 8, 285, kCentre + 8, 287);
         },
         0},
    };
    for (const auto& c : cases) {
        MarkPage marks;
        c.draw(marks.page);
        TMarkProbe probe = marks.Probe();
        probe.spacing = 20;
        TShortRect above{}, below{};
        EXPECT_EQ(marks.Recognizer().ProbeStaccatos(probe, above, below), c.bits) << c.what;
    }
}

// A filled wedge from its point row to its base row, the base half wide;
// a notch cuts a V that many rows deep into the middle of its base, and
// the right foot beside it splays a pixel out.
void Wedge(HeadPage& page, int cx, int point, int base, int half, int notch = 0)
{
    // The point and base rows must differ, because rows is the divisor below. Either may be the
    // upper one, which sets the way the wedge points.
    const int rows = std::abs(base - point);
    for (int k = 0; k <= rows; ++k) {
        const int y = point + (base > point ? k : -k);
        // The width grows from nothing at the point to half at the base: with 16 steps and half 7,
        // row 8 has w = 3 and is 7 pixels wide, and the last row is 15 wide.
        const int w = half * k / rows;
        // Positive only in the last notch rows. With 16 steps and a notch of 4 it runs 1 .. 4 over
        // k = 13 .. 16, so the gap widens from 1 to 7 pixels towards the base.
        const int cut = k - (rows - notch);
        if (cut > 0) {
            page.Fill(cx - w, y, cx - cut + 1, y + 1);
            // The right foot ends one pixel farther out than the left one, so a notched base isn't
            // symmetrical about the axis.
            page.Fill(cx + cut, y, cx + w + 2, y + 1);
        } else {
            page.Fill(cx - w, y, cx + w + 1, y + 1);
        }
    }
}

TEST(ArticulationMarksTest, AStaccatissimoIsAWedgePointingAtItsNote)
{
    // Spacing 20: a wedge 17 rows tall and 15 wide at its base, its point 6
    // rows from the head or the stem's end.
    const struct {
        const char* what;
        void (*draw)(HeadPage&);
        int bits;
    } cases[] = {
        {"under the head, point up", [](HeadPage& p) { Wedge(p, kCentre, 276, 292, 7); }, 0x800},
        {"over the stem, point down", [](HeadPage& p) { Wedge(p, kCentre, 144, 128, 7); }, 0x400},
        {"under the head, point down", [](HeadPage& p) { Wedge(p, kCentre, 292, 276, 7); }, 0},
        // Some fonts notch the base: its two feet reach past the axis.
        {"under the head, base notched", [](HeadPage& p) { Wedge(p, kCentre, 276, 292, 7, 4); }, 0x800},
        {"over the stem, base notched", [](HeadPage& p) { Wedge(p, kCentre, 144, 128, 7, 4); }, 0x400},
        {"notched, a bowl beside the feet",
         [](HeadPage& p) {
             // The splayed foot reaches column 199 and the bowl starts at 201. One blank column is
             // left, so the refusal must come from ink beside the wedge and not from a joined
             // shape.
             Wedge(p, kCentre, 276, 292, 7, 4);
             p.Fill(kCentre + 10, 286, kCentre + 14, 293);
         },
         0},
        {"a bar as wide all down", [](HeadPage& p) { p.Fill(kCentre - 2, 276, kCentre + 3, 293); }, 0},
        {"a wedge with a bowl beside it",
         [](HeadPage& p) {
             Wedge(p, kCentre, 276, 292, 7);
             p.Fill(kCentre + 10, 280, kCentre + 14, 292);
         },
         0},
        {"a wedge three spacings off", [](HeadPage& p) { Wedge(p, kCentre, 320, 336, 7); }, 0},
    };
    for (const auto& c : cases) {
        MarkPage marks;
        c.draw(marks.page);
        TMarkProbe probe = marks.Probe();
        probe.spacing = 20;
        TShortRect above{}, below{};
        EXPECT_EQ(marks.Recognizer().ProbeStaccatos(probe, above, below), c.bits) << c.what;
    }
}

// The stem's own pass: the stave gives a, b and the line rows.
CLocStem& MarkedStem(MarkPage& marks, int lineInk = kMarkLineInk)
{
    // The line ink is set before Ready() so that the page is made ready with it; here the stave
    // supplies the sizes that the other tests write into the probe.
    marks.page.staves->staves[0].lineInk = lineInk;
    CStaveParams& params = marks.page.Ready();
    for (auto& buffer : marks.page.storage)
        buffer.resize(4000);
    // The pointers are taken only after the resizing, since a resize may move a vector's storage
    // and leave an earlier pointer dangling.
    for (std::size_t k = 0; k < marks.page.buffers.size(); ++k)
        marks.page.buffers[k] = marks.page.storage[k].data();
    CLocStave& stave = *marks.page.Locator().GetStave(0);
    CLocStem stem(&marks.page.Locator());
    stem.rect = stem.bounds = CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);
    stem.notes[0].Init(121, CRect(180, 250, 200, 270), 1);
    stem.notes[0].side = 1;
    stem.notes[0].solid = 1;
    // The note must be filled in and counted before SettleHeads() is called, and the finished stem
    // goes into the stave before the pass runs over it.
    stem.noteCount = 1;
    stem.SettleHeads();
    stave.InsertStem(0, stem);
    (void)params;
    marks.page.Locator().FindStemMarks();
    // Returns the stem held by the stave, not the local one, which ends with this function. The
    // reference is good only while the caller's MarkPage lives.
    return *stave.GetStem(0);
}

TEST(ArticulationMarksTest, TheStemPassRecordsEachMarkWithItsRectangle)
{
    struct Case {
        const char* what;
        void (*draw)(HeadPage&);
        // The full set of marks is compared, so a mark found in addition to the expected one fails
        // the case too.
        std::uint32_t marks;
    };
    const Case cases[] = {
        {"a fermata keeps the staccato under the head from being looked for",
         [](HeadPage& p) {
             Arc(p, kCentre, 85, 18, 16, true);
             Disc(p, kCentre, 81, 3);
             Disc(p, kCentre, 280, 3);
         },
         CLocStem::kMarkFermataAbove},
        {"a staccato without a fermata",
         [](HeadPage& p) { Disc(p, kCentre, 280, 3); },
         CLocStem::kMarkStaccatoBelow},
        {"a down-bow without the bowings option",
         [](HeadPage& p) {
             p.Fill(kCentre - 10, 70, kCentre + 10, 75);
             p.Fill(kCentre - 10, 75, kCentre - 8, 90);
             p.Fill(kCentre + 8, 75, kCentre + 10, 90);
         },
         0},
        {"nothing drawn", [](HeadPage&) {}, 0},
    };
    for (const Case& c : cases) {
        MarkPage marks;
        c.draw(marks.page);
        const CLocStem& stem = MarkedStem(marks);
        EXPECT_EQ(stem.marks, c.marks) << c.what;
        // Index 11 goes with bit 11, the 0x800 the staccato probe returns for a dot under the
        // head. The dot's centre row 280 less its radius 3 gives the top of 277.
        if (c.marks == CLocStem::kMarkStaccatoBelow)
            EXPECT_NEAR(stem.markRects[11].top, 277, 1) << c.what;
    }
}

TEST(ArticulationMarksTest, UnderThinLinesTheMarksAreSizedByTheSpacing)
{
    // Lines of one pixel carry an ink of 5: by it alone the band under the
    // head would end 15 rows down and a bar 4 rows thick be too thick for
    // a tenuto.
    MarkPage marks;
    // A bar of 19 columns over rows 282 .. 285. Its last row is the sixteenth under the head, just
    // past the 15 rows that the ink alone would allow.
    marks.page.Fill(kCentre - 9, 282, kCentre + 10, 286);
    const CLocStem& stem = MarkedStem(marks, 5);
    EXPECT_EQ(stem.marks, CLocStem::kMarkTenutoBelow);
}

} // namespace
} // namespace jx
