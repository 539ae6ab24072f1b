#include "HeadPageFixture.h"
#include "Locator/ExtentCleanup.h"
#include "vantor/Vantor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace jx {
namespace {

TEST(ExtentCleanupTest, OutliersGoAndGapsAreInterpolated)
{
    struct Case {
        const char* what;
        std::vector<std::int16_t> values;
        int limit;
        bool clean;
        std::vector<std::int16_t> expected;
    };
    const std::vector<Case> cases{
        {"a gap between known rows", {3, -1, -1, 6}, 100, false, {3, 4, 5, 6}},
        {"missing rows first rise from 0", {-1, -1, 4}, 100, false, {0, 2, 4}},
        {"missing rows last fall to 0", {4, -1, -1}, 100, false, {4, 2, 0}},
        {"without clean nothing is dropped", {4, 20, 4}, 10, false, {4, 20, 4}},
        {"a value above the limit", {4, 4, 20, 4, 4}, 10, true, {4, 4, 4, 4, 4}},
        {"a short extent beside a gap, divided towards 0", {8, 8, -1, 8, 3, 3}, 100, true, {8, 8, 7, 5, 3, 3}},
        {"a jump is measured from the dropped value", {20, 4}, 10, true, {0, 4}},
        {"a jump of 6 drops the next row", {20, 5}, 10, true, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> values = c.values;
        CleanExtentArray(values.data(), static_cast<int>(values.size()), c.limit, c.clean);
        EXPECT_EQ(values, c.expected) << c.what;
    }
}

// Flags hanging right of a stem from row top: a wedge growing from the stem
// for 12 rows (extents 4 to 15 from the stem's last column), then a tail of
// 20 rows leaving it down and to the right.
void DrawFlag(HeadPage& page, int stemRight, int top, int tailRows = 20)
{
    for (int r = 0; r < 12; ++r)
        page.Fill(stemRight, top + r, stemRight + 3 + r, top + r + 1);
    for (int r = 12; r < 12 + tailRows; ++r)
        page.Fill(stemRight + 6 + (r - 12) / 2, top + r, stemRight + 11 + (r - 12) / 2, top + r + 1);
}

// The extents of the drawn flags' rows, counted from the stem's top.
std::vector<std::int16_t> FlagExtents(int rows, int flags, int pitch)
{
    std::vector<std::int16_t> extents(static_cast<std::size_t>(rows), 1);
    for (int r = 0; r < rows; ++r)
        if (r / pitch < flags && r % pitch < 12)
            extents[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(4 + r % pitch);
    return extents;
}

TEST(StemFlagTraceTest, WhiteRowsBesideTheStemHoldNoFlag)
{
    HeadPage page;
    CStaveParams& params = page.Ready();
    const CRect stem(HeadPage::kStemX, 190, HeadPage::kStemX + 3, 270);
    CRect region(1, 2, 3, 4);
    EXPECT_EQ(page.Recognizer().ClassifyStemFlags(stem, true, region, params), 0);
    EXPECT_FALSE(page.Recognizer().FindFlagRegion(stem, true, region, params));
    const std::vector<std::int16_t> extents(80, 1);
    EXPECT_EQ(page.Recognizer().FindFlagBumps(stem, true, region, params, extents.data()), 0);
    EXPECT_EQ(region, CRect(1, 2, 3, 4));
}

TEST(StemFlagTraceTest, AFlagIsTracedFromItsWidestRowAlongItsTail)
{
    HeadPage page;
    DrawFlag(page, HeadPage::kStemX + 3, 190);
    CStaveParams& params = page.Ready();
    const CRect stem(HeadPage::kStemX, 190, HeadPage::kStemX + 3, 270);
    CRect region;
    const std::vector<std::int16_t> extents = FlagExtents(80, 1, 36);
    ASSERT_EQ(page.Recognizer().FindFlagBumps(stem, true, region, params, extents.data()), 1);
    // From the peak row (201) to the tail's last row (221), out to the
    // tail's right end.
    EXPECT_EQ(region, CRect(203, 201, 223, 222));
    // Flags at the lower end are walked from the bottom: these rows are
    // then the head end, and the wedge falls towards the flag end in one step.
    EXPECT_EQ(page.Recognizer().FindFlagBumps(stem, false, region, params, extents.data()), 0);
    // The short runs beside the flag end make a region too.
    ASSERT_TRUE(page.Recognizer().FindFlagRegion(stem, true, region, params));
    EXPECT_EQ(region.left, 203);
    EXPECT_EQ(region.right, 203 + 25);
    EXPECT_EQ(region.top, 190);
}

TEST(StemFlagTraceTest, AStrokeTooShortOrAWedgeWithoutTailIsNoFlag)
{
    // Stave height 80 on five lines: a flag must trace more than 16 rows.
    struct Case {
        const char* what;
        int tailRows;
        int flags;
    };
    for (const Case& c : std::vector<Case>{{"a wedge alone", 0, 0}, {"16 rows traced", 15, 0}, {"17 rows", 16, 1}}) {
        HeadPage page;
        DrawFlag(page, HeadPage::kStemX + 3, 190, c.tailRows);
        CStaveParams& params = page.Ready();
        CRect region;
        const std::vector<std::int16_t> extents = FlagExtents(80, 1, 36);
        EXPECT_EQ(page.Recognizer().FindFlagBumps(CRect(HeadPage::kStemX, 190, HeadPage::kStemX + 3, 270), true,
                                                  region, params, extents.data()),
                  c.flags)
            << c.what;
    }
}

TEST(StemFlagTraceTest, ALineCrossingTheTailDoesNotEndTheTraceButABeamDoes)
{
    // A band across the tail's middle rows, on a stave whose line ink (20,
    // five lines) makes a line four rows thick, as at 600 dpi: a line of
    // four rows is crossed and the tail traced to its end; a band of eight
    // is a beam, where the trace ends too short for a flag.
    struct Case {
        const char* what;
        int rows, flags;
    };
    for (const Case& c : std::vector<Case>{{"a line", 4, 1}, {"a beam", 8, 0}}) {
        SCOPED_TRACE(c.what);
        HeadPage page;
        DrawFlag(page, HeadPage::kStemX + 3, 190);
        page.Fill(HeadPage::kStemX + 3, 208, HeadPage::kStemX + 60, 208 + c.rows);
        page.staves->staves[0].lineInk = 20;
        CStaveParams& params = page.Ready();
        CRect region;
        const std::vector<std::int16_t> extents = FlagExtents(80, 1, 36);
        ASSERT_EQ(page.Recognizer().FindFlagBumps(CRect(HeadPage::kStemX, 190, HeadPage::kStemX + 3, 270), true,
                                                  region, params, extents.data()),
                  c.flags);
        if (c.flags > 0) {
            EXPECT_EQ(region.top, 201);
            EXPECT_EQ(region.bottom, 222);
        }
    }
}

TEST(StemFlagTraceTest, ASkewedLineSteppingBesideTheTailDoesNotPullTheTraceToTheStem)
{
    // A turned scan's line runs in row 208 from the stem into the tail,
    // then steps down a row and goes on right of it in rows 209 and 210;
    // the stave's line ink (10, five lines) makes its lines two rows thick.
    HeadPage page;
    DrawFlag(page, HeadPage::kStemX + 3, 190);
    page.Fill(HeadPage::kStemX + 3, 208, HeadPage::kStemX + 3 + 14, 209);
    page.Fill(HeadPage::kStemX + 3 + 9, 209, HeadPage::kStemX + 60, 211);
    page.staves->staves[0].lineInk = 10;
    CStaveParams& params = page.Ready();
    CRect region;
    const std::vector<std::int16_t> extents = FlagExtents(80, 1, 36);
    ASSERT_EQ(page.Recognizer().FindFlagBumps(CRect(HeadPage::kStemX, 190, HeadPage::kStemX + 3, 270), true, region,
                                              params, extents.data()),
              1);
    EXPECT_EQ(region.top, 201);
    EXPECT_EQ(region.bottom, 222);
}

TEST(StemFlagTraceTest, TheBumpWalkStopsAfterSixFlags)
{
    HeadPage page(520);
    page.Fill(HeadPage::kStemX, 200, HeadPage::kStemX + 3, 470);
    for (int k = 0; k < 7; ++k)
        DrawFlag(page, HeadPage::kStemX + 3, 200 + 36 * k);
    CStaveParams& params = page.Ready();
    CRect region;
    const std::vector<std::int16_t> extents = FlagExtents(270, 7, 36);
    EXPECT_EQ(page.Recognizer().FindFlagBumps(CRect(HeadPage::kStemX, 200, HeadPage::kStemX + 3, 470), true, region,
                                              params, extents.data()),
              6);
    EXPECT_EQ(region.top, 211);
    EXPECT_EQ(region.bottom, 200 + 36 * 5 + 32);
}

TEST(StemFlagTraceTest, TheStemsInkEndsBeforeAGapAtItsFlagEnd)
{
    // The drawn stem spans rows 150 .. 269; a line crosses the column at
    // rows 275 .. 277, the stave's line at row 140 lies above the stem.
    struct Case {
        const char* what;
        int top, bottom;
        bool flagsAtTop;
        int depth, inked;
    };
    const std::vector<Case> cases{
        {"ink to the end", 150, 270, false, 10, 269},
        {"a line beyond a gap", 150, 278, false, 10, 269},
        {"a gap further in than the depth", 150, 278, false, 3, 277},
        {"white rows at the end", 150, 274, false, 10, 269},
        {"the top end over a gap to a stave line", 140, 270, true, 10, 150},
    };
    for (const Case& c : cases) {
        HeadPage page;
        page.Fill(HeadPage::kStemX - 20, 275, HeadPage::kStemX + 40, 278);
        page.Ready();
        EXPECT_EQ(page.Recognizer().InkedStemEnd(CRect(HeadPage::kStemX, c.top, HeadPage::kStemX + 3, c.bottom),
                                                 c.flagsAtTop, c.depth),
                  c.inked)
            << c.what;
    }
}

TEST(StemFlagTraceTest, TheFlagNetSeesAStaveHighSquareOnTheFlagOrNothingOffThePage)
{
    vantor::Vantor front;
    if (!front.Net(vantor::NetKind::Flag).Load())
        GTEST_SKIP() << "the flag net's table could not be loaded";
    // The net is first shown the square centred on the flag from the stem's
    // end; when it sees none there, one half a spacing right of the stem and
    // 1.5 spacings from its end (centre 213, 220). A drawn flag reads as one
    // (rows 190 .. 221, columns 200 .. 222: centre 211, 206); a solid block
    // there is no flag in either square.
    struct Case {
        const char* what;
        bool block;
        int flags;
    };
    for (const Case& c : {Case{"a flag", false, 1}, Case{"a block", true, 0}}) {
        SCOPED_TRACE(c.what);
        HeadPage page;
        if (c.block)
            page.Fill(HeadPage::kStemX + 3, 190, HeadPage::kStemX + 25, 222);
        else
            DrawFlag(page, HeadPage::kStemX + 3, 190);
        page.Fill(300, 4, 303, 124);
        DrawFlag(page, 303, 4);
        CStaveParams& params = page.Ready();
        front.SetImage(page.Recognizer().GetBilevelImage());
        vantor::CropDump dump;
        front.SetCropDump(&dump);
        page.Locator().SetFront(&front);
        CRect region;
        // The flag near the page's top: its square would start above row 0.
        EXPECT_EQ(page.Recognizer().ClassifyStemFlags(CRect(300, 4, 303, 124), true, region, params), 0);
        EXPECT_TRUE(dump.Crops().empty());
        const int flags = page.Recognizer().ClassifyStemFlags(CRect(HeadPage::kStemX, 190, HeadPage::kStemX + 3, 270),
                                                              true, region, params);
        page.Locator().SetFront(nullptr);
        const std::vector<vantor::DumpedCrop> seen = dump.Crops();
        front.SetCropDump(nullptr);
        EXPECT_EQ(flags, c.flags);
        ASSERT_EQ(seen.size(), c.flags > 0 ? 1u : 2u);
        EXPECT_EQ(seen[0].consumer, "flagNet");
        if (c.flags > 0)
            EXPECT_EQ(seen[0].rect, (vantor::Rect{211 - 40, 206 - 40, 80, 80}));
        else
            EXPECT_EQ(seen[1].rect, (vantor::Rect{213 - 40, 220 - 40, 80, 80}));
    }
}

// A sixteenth's stem with its two-hook flag and an eighth rest close right
// of it, as printed at 300 dpi (rows 73 .. 195, columns 170 .. 255 over the
// drawn stave): the runs of black per row.
const std::vector<std::vector<std::pair<int, int>>> kFlagBesideRest{
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {{200, 202}},
    {{200, 203}},
    {{200, 203}},
    {{200, 203}},
    {{200, 203}},
    {{200, 203}},
    {{200, 203}},
    {{200, 204}},
    {{200, 204}},
    {{200, 205}},
    {{170, 256}},
    {{170, 256}},
    {{200, 206}},
    {{200, 206}},
    {{200, 207}},
    {{200, 208}},
    {{200, 208}},
    {{200, 209}},
    {{200, 209}},
    {{200, 210}},
    {{200, 203}, {204, 211}},
    {{200, 203}, {205, 211}},
    {{200, 203}, {206, 212}},
    {{200, 203}, {207, 213}},
    {{200, 203}, {208, 214}},
    {{200, 204}, {209, 214}},
    {{200, 204}, {210, 215}},
    {{200, 205}, {210, 215}},
    {{200, 205}, {211, 216}},
    {{200, 206}, {212, 216}},
    {{170, 256}},
    {{170, 256}},
    {{200, 208}, {213, 218}},
    {{200, 208}, {214, 218}},
    {{200, 209}, {215, 218}},
    {{200, 209}, {215, 219}, {230, 235}},
    {{200, 210}, {215, 219}, {229, 236}},
    {{200, 203}, {204, 211}, {215, 219}, {228, 237}, {246, 247}},
    {{200, 203}, {205, 211}, {216, 219}, {227, 237}, {245, 247}},
    {{200, 203}, {206, 212}, {216, 219}, {227, 237}, {244, 247}},
    {{200, 203}, {207, 213}, {216, 219}, {226, 238}, {243, 247}},
    {{200, 203}, {208, 213}, {216, 219}, {226, 238}, {242, 246}},
    {{200, 203}, {209, 214}, {215, 219}, {227, 239}, {241, 246}},
    {{200, 203}, {210, 219}, {227, 246}},
    {{200, 203}, {210, 219}, {227, 245}},
    {{200, 203}, {211, 218}, {228, 245}},
    {{200, 203}, {212, 218}, {230, 240}, {242, 245}},
    {{200, 203}, {213, 218}, {232, 236}, {242, 245}},
    {{200, 203}, {213, 218}, {241, 244}},
    {{200, 203}, {214, 218}, {241, 244}},
    {{200, 203}, {214, 218}, {241, 244}},
    {{170, 256}},
    {{170, 256}},
    {{200, 203}, {215, 219}, {239, 243}},
    {{200, 203}, {216, 219}, {239, 243}},
    {{200, 203}, {216, 220}, {239, 242}},
    {{200, 203}, {216, 220}, {238, 242}},
    {{200, 203}, {216, 220}, {238, 242}},
    {{200, 203}, {216, 220}, {238, 241}},
    {{200, 203}, {216, 220}, {237, 241}},
    {{200, 203}, {216, 220}, {237, 241}},
    {{200, 203}, {216, 219}, {237, 241}},
    {{188, 198}, {200, 203}, {216, 219}, {236, 240}},
    {{186, 203}, {216, 219}, {236, 240}},
    {{184, 203}, {215, 219}, {236, 240}},
    {{183, 203}, {215, 219}, {235, 239}},
    {{181, 203}, {215, 219}, {235, 239}},
    {{180, 203}, {214, 218}, {235, 239}},
    {{179, 203}, {214, 218}, {234, 238}},
    {{178, 202}, {214, 218}, {234, 238}},
    {{178, 202}, {213, 217}, {233, 238}},
    {{177, 202}, {213, 217}, {233, 238}},
    {{170, 256}},
    {{170, 256}},
    {{176, 201}},
    {{176, 200}},
    {{176, 200}},
    {{176, 199}},
    {{176, 198}},
    {{176, 197}},
    {{177, 195}},
    {{177, 194}},
    {{178, 192}},
    {{180, 189}},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {{170, 256}},
    {{170, 256}},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {}};

TEST(StemFlagTraceTest, RowsOfTwoHooksCrossTwoStrokesApart)
{
    // Two hooks fourteen rows apart: the lower one's wedge joins the stem
    // while the upper one's tail passes right of it, and lower down the two
    // tails run side by side. One hook alone crosses one stroke per row.
    for (const int hooks : {1, 2}) {
        SCOPED_TRACE(hooks);
        HeadPage page;
        for (int k = 0; k < hooks; ++k)
            DrawFlag(page, HeadPage::kStemX + 3, 190 + 14 * k);
        page.Ready();
        const CRect stem(HeadPage::kStemX, 190, HeadPage::kStemX + 3, 270);
        EXPECT_EQ(page.Recognizer().StrokesAcrossFlag(stem, CRect(203, 190, 235, 240)), hooks);
    }
}

TEST(StemFlagTraceTest, AColumnBesideADownStemsFootCrossesEachHook)
{
    // Hooks of twelve rows, fourteen apart, rise from the foot at row 270;
    // a ledger line of two rows above them crosses the column too.
    for (const int hooks : {1, 2, 3}) {
        SCOPED_TRACE(hooks);
        HeadPage page;
        for (int k = 0; k < hooks; ++k)
            page.Fill(HeadPage::kStemX + 3, 258 - 14 * k, HeadPage::kStemX + 12, 270 - 14 * k);
        page.Fill(HeadPage::kStemX - 20, 222, HeadPage::kStemX + 20, 224);
        page.Ready();
        const CRect stem(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);
        EXPECT_EQ(page.Recognizer().HooksAlongFoot(stem, 20), hooks);
    }
}

TEST(StemFlagTraceTest, ColumnsOutFromADownStemsFootCrossHooksThatMeetAtTheStem)
{
    // Columns 208 and 213 beside a down stem whose foot is at row 270, on a
    // stave of 20-pixel spacing. Thickened ink fills the notch between two
    // hooks up to column 206, so only further out do they lie apart.
    struct Case {
        const char* what;
        std::vector<CRect> ink;
        int hooks;
    };
    const std::vector<Case> cases{
        {"a lone hook", {CRect(203, 252, 218, 270)}, 1},
        {"two hooks meeting at the stem",
         {CRect(203, 258, 218, 270), CRect(203, 238, 218, 250), CRect(203, 238, 207, 270)},
         2},
        {"a stub short of the farther column", {CRect(203, 252, 211, 270)}, 0},
    };
    for (const Case& c : cases) {
        HeadPage page;
        for (const CRect& r : c.ink)
            page.Fill(r.left, r.top, r.right, r.bottom);
        page.Ready();
        EXPECT_EQ(page.Recognizer().HooksOutFromFoot(CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270), 20),
                  c.hooks)
            << c.what;
    }
}

TEST(StemFlagTraceTest, AColumnBesideAnUpStemsTopCrossesHooksJoinedAtTheStem)
{
    // Hooks of ten rows, fourteen apart, hang from the top at row 150; ink
    // thickened by a poor scan fills the notches between them up to column
    // 206, where a trace of the stem's edge sees one stroke. A filled head
    // right of the stem (a second) lies below the hooks' reach.
    for (const int hooks : {1, 2, 3}) {
        SCOPED_TRACE(hooks);
        HeadPage page;
        for (int k = 0; k < hooks; ++k)
            page.Fill(HeadPage::kStemX + 3, 150 + 14 * k, HeadPage::kStemX + 16, 160 + 14 * k);
        page.Fill(HeadPage::kStemX + 3, 150, HeadPage::kStemX + 6, 146 + 14 * hooks);
        page.Fill(HeadPage::kStemX + 3, 252, HeadPage::kStemX + 23, 268);
        page.Ready();
        const CRect stem(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);
        EXPECT_EQ(page.Recognizer().HooksAlongTop(stem, 20), hooks);
    }
}

TEST(StemFlagTraceTest, ARestBesideTheFlagIsInkRightOfIt)
{
    // The flag's traced strokes end at column 220; the net's square about
    // (210, 126) reaches column 250. With the rest pasted it stands there;
    // pasted up to column 224 only, the stave lines alone remain.
    for (const int pastedTo : {256, 224}) {
        SCOPED_TRACE(pastedTo);
        StaveParamsPage page(400, 300);
        // Lines two rows thick, as printed at 300 dpi.
        page.AddStave(20, 380, 100).lineInk = 10;
        for (std::size_t r = 0; r < kFlagBesideRest.size(); ++r) {
            const int y = 73 + static_cast<int>(r);
            std::vector<std::uint8_t>& row = page.page.black[static_cast<std::size_t>(y)];
            std::fill(row.begin() + 170, row.begin() + pastedTo, 0);
            for (const auto& [from, to] : kFlagBesideRest[r])
                page.Fill(from, y, std::min(to, pastedTo), y + 1);
        }
        CStaveParams& params = page.Ready();
        EXPECT_EQ(page.Recognizer().InkRightOfFlag(CRect(203, 90, 220, 162), 210, 126, params), pastedTo == 256);
    }
}

// A dotted sixteenth's up stem (columns 200 .. 202, rows 141 .. 227) with
// its two-hook flag, a grace note up right and the head's dot below the
// flag, as printed at 300 dpi (rows 88 .. 237, columns 155 .. 284): the
// runs of black per row.
const std::vector<std::vector<std::pair<int, int>>> kFlagBesideGraceAndDot{
    {{265, 268}},
    {{265, 268}},
    {{265, 268}},
    {{265, 268}},
    {{265, 269}},
    {{265, 269}},
    {{265, 269}},
    {{265, 270}},
    {{265, 270}},
    {{265, 271}},
    {{265, 271}},
    {{155, 285}},
    {{155, 285}},
    {{155, 285}},
    {{265, 268}, {269, 274}, {275, 281}},
    {{265, 268}, {269, 280}},
    {{265, 268}, {270, 279}},
    {{265, 268}, {271, 277}},
    {{265, 268}, {270, 276}},
    {{265, 268}, {269, 277}},
    {{265, 277}},
    {{265, 272}, {274, 278}},
    {{265, 271}, {275, 278}},
    {{264, 270}, {275, 278}},
    {{263, 269}, {276, 279}},
    {{262, 268}, {276, 279}},
    {{261, 268}, {276, 279}},
    {{259, 268}, {276, 279}},
    {{258, 264}, {265, 268}, {277, 279}},
    {{257, 263}, {265, 268}, {277, 280}},
    {{257, 261}, {265, 268}, {277, 280}},
    {{258, 260}, {265, 268}, {277, 279}},
    {{155, 285}},
    {{155, 285}},
    {{265, 268}, {276, 279}},
    {{265, 268}, {276, 279}},
    {{265, 268}, {276, 279}},
    {{265, 268}, {275, 278}},
    {{265, 268}, {275, 278}},
    {{265, 268}, {275, 278}},
    {{265, 268}, {274, 278}},
    {{265, 268}, {274, 277}},
    {{265, 268}},
    {{265, 268}},
    {{265, 268}},
    {{265, 268}},
    {{257, 264}, {265, 268}},
    {{255, 268}},
    {{253, 268}},
    {{252, 268}},
    {{251, 268}},
    {{250, 267}},
    {{250, 267}},
    {{155, 285}},
    {{155, 285}},
    {{200, 203}, {249, 266}},
    {{200, 203}, {249, 266}},
    {{200, 203}, {249, 265}},
    {{200, 203}, {249, 264}},
    {{200, 203}, {249, 263}},
    {{200, 204}, {250, 261}},
    {{200, 204}, {252, 259}, {284, 285}},
    {{200, 204}, {284, 285}},
    {{200, 205}, {284, 285}},
    {{200, 205}, {284, 285}},
    {{200, 206}, {284, 285}},
    {{200, 206}},
    {{200, 207}},
    {{200, 207}},
    {{200, 208}},
    {{200, 209}},
    {{200, 209}},
    {{200, 210}},
    {{200, 203}, {204, 211}},
    {{155, 285}},
    {{155, 285}},
    {{200, 203}, {207, 213}},
    {{200, 204}, {208, 213}},
    {{200, 204}, {209, 214}},
    {{200, 204}, {209, 215}},
    {{200, 205}, {210, 215}},
    {{200, 205}, {211, 216}},
    {{200, 205}, {212, 216}},
    {{200, 206}, {212, 217}},
    {{200, 207}, {213, 217}},
    {{200, 207}, {214, 218}},
    {{200, 208}, {214, 218}},
    {{200, 208}, {215, 219}},
    {{200, 209}, {215, 219}},
    {{200, 210}, {215, 219}},
    {{200, 210}, {216, 219}},
    {{200, 203}, {204, 211}, {216, 219}},
    {{200, 203}, {205, 212}, {216, 219}},
    {{200, 203}, {206, 213}, {216, 220}},
    {{155, 285}},
    {{155, 285}},
    {{155, 285}},
    {{200, 203}, {210, 219}},
    {{200, 203}, {211, 219}},
    {{200, 203}, {212, 219}},
    {{200, 203}, {212, 218}},
    {{200, 203}, {213, 218}},
    {{200, 203}, {214, 218}},
    {{200, 203}, {214, 218}},
    {{200, 203}, {215, 219}},
    {{155, 157}, {200, 203}, {215, 219}},
    {{155, 158}, {200, 203}, {216, 219}},
    {{155, 158}, {200, 203}, {216, 220}},
    {{155, 158}, {200, 203}, {216, 220}},
    {{155, 158}, {200, 203}, {216, 220}},
    {{155, 158}, {200, 203}, {217, 220}},
    {{155, 158}, {200, 203}, {217, 220}},
    {{155, 158}, {200, 203}, {217, 220}},
    {{155, 158}, {200, 203}, {216, 220}},
    {{155, 158}, {170, 209}, {216, 220}},
    {{155, 158}, {169, 209}, {216, 220}},
    {{155, 158}, {169, 210}, {216, 220}},
    {{155, 158}, {170, 209}, {216, 219}},
    {{155, 158}, {200, 203}, {216, 219}},
    {{155, 158}, {166, 167}, {200, 203}, {215, 219}},
    {{155, 158}, {161, 168}, {200, 203}, {215, 219}},
    {{155, 168}, {200, 203}, {215, 219}},
    {{155, 168}, {200, 203}, {214, 218}, {231, 235}},
    {{155, 168}, {200, 203}, {214, 218}, {229, 236}},
    {{155, 168}, {200, 203}, {214, 218}, {229, 237}},
    {{155, 168}, {200, 203}, {213, 217}, {228, 237}},
    {{155, 168}, {189, 198}, {200, 203}, {213, 217}, {228, 237}},
    {{155, 168}, {187, 203}, {214, 215}, {228, 237}},
    {{155, 161}, {165, 168}, {185, 203}, {228, 237}},
    {{155, 158}, {165, 168}, {183, 203}, {229, 236}},
    {{155, 158}, {165, 168}, {182, 203}, {230, 235}},
    {{155, 158}, {165, 168}, {181, 203}},
    {{155, 158}, {165, 168}, {180, 203}},
    {{155, 158}, {165, 168}, {179, 203}},
    {{155, 158}, {165, 168}, {178, 203}},
    {{155, 158}, {165, 168}, {173, 209}},
    {{155, 158}, {165, 168}, {172, 210}},
    {{155, 157}, {165, 168}, {172, 210}},
    {{155, 157}, {165, 168}, {173, 209}},
    {{155, 157}, {165, 168}, {176, 201}},
    {{155, 157}, {165, 168}, {176, 200}},
    {{155, 157}, {165, 168}, {176, 199}},
    {{155, 157}, {165, 169}, {176, 198}},
    {{155, 157}, {165, 169}, {176, 197}},
    {{155, 157}, {165, 169}, {177, 196}},
    {{155, 157}, {162, 169}, {178, 194}},
    {{155, 169}, {179, 192}},
    {{155, 169}, {180, 190}},
    {{155, 169}},
    {{155, 169}},};

// A sixteenth's up stem (columns 200 .. 201, rows 79 .. 153) whose two hooks
// lie close enough to trace as one stroke, a staccato wedge and a grace
// note's head right of it, as printed at 300 dpi (rows 48 .. 197, columns
// 160 .. 289).
const std::vector<std::vector<std::pair<int, int>>> kCloseHooksBesideWedge{
    {{259, 263}, {265, 272}, {276, 280}},
    {{258, 263}, {266, 272}, {277, 281}},
    {{257, 263}, {266, 273}, {277, 281}},
    {{256, 260}, {261, 263}, {267, 274}, {278, 281}},
    {{163, 164}, {255, 259}, {261, 263}, {268, 275}, {278, 281}},
    {{162, 165}, {254, 258}, {261, 263}, {268, 276}, {279, 282}},
    {{161, 165}, {254, 257}, {261, 263}, {269, 276}, {279, 282}},
    {{160, 164}, {255, 256}, {261, 263}, {270, 277}, {279, 282}},
    {{160, 163}, {261, 263}, {271, 278}, {279, 282}},
    {{160, 162}, {261, 263}, {272, 278}, {279, 282}},
    {{160, 161}, {255, 259}, {261, 263}, {272, 282}},
    {{252, 263}, {273, 282}},
    {{250, 263}, {274, 282}},
    {{249, 263}, {275, 282}},
    {{248, 264}, {276, 282}},
    {{246, 264}, {276, 282}},
    {{246, 263}, {277, 282}},
    {{245, 263}, {277, 282}},
    {{244, 263}, {278, 282}},
    {{160, 161}, {243, 263}, {278, 282}},
    {{160, 161}, {243, 262}, {278, 282}},
    {{160, 162}, {243, 262}, {279, 282}},
    {{160, 162}, {242, 261}, {279, 282}},
    {{160, 162}, {242, 261}, {279, 282}},
    {{160, 163}, {242, 260}, {279, 282}},
    {{160, 163}, {242, 259}, {279, 281}},
    {{160, 163}, {242, 258}, {279, 281}},
    {{160, 163}, {243, 257}, {279, 280}},
    {{160, 164}, {243, 255}},
    {{160, 164}, {244, 254}},
    {{161, 164}, {238, 267}},
    {{161, 164}, {200, 202}, {203, 204}, {238, 268}},
    {{161, 164}, {200, 204}},
    {{161, 164}, {200, 205}},
    {{161, 164}, {200, 205}},
    {{162, 164}, {200, 205}},
    {{162, 164}, {200, 205}},
    {{161, 164}, {200, 206}},
    {{161, 164}, {200, 206}},
    {{160, 164}, {200, 206}},
    {{160, 164}, {200, 207}},
    {{160, 164}, {200, 208}},
    {{160, 163}, {200, 209}},
    {{160, 163}, {200, 210}},
    {{160, 162}, {200, 211}},
    {{160, 162}, {200, 212}},
    {{160, 161}, {200, 213}},
    {{200, 214}},
    {{200, 215}},
    {{200, 216}},
    {{200, 206}, {207, 216}},
    {{200, 218}},
    {{160, 290}},
    {{200, 208}, {209, 220}},
    {{200, 208}, {210, 220}},
    {{200, 208}, {211, 221}},
    {{200, 209}, {212, 221}},
    {{200, 202}, {203, 209}, {213, 222}},
    {{200, 202}, {203, 210}, {214, 223}},
    {{200, 202}, {203, 210}, {215, 223}},
    {{200, 202}, {204, 211}, {216, 224}},
    {{200, 202}, {204, 212}, {217, 224}},
    {{200, 202}, {205, 212}, {218, 225}},
    {{200, 202}, {205, 213}, {219, 225}},
    {{200, 202}, {205, 214}, {220, 225}, {252, 254}},
    {{200, 202}, {206, 215}, {220, 226}, {252, 254}},
    {{200, 202}, {207, 215}, {221, 226}, {252, 254}},
    {{200, 202}, {207, 216}, {222, 226}, {252, 254}},
    {{200, 202}, {208, 217}, {222, 227}, {252, 254}},
    {{200, 202}, {208, 218}, {223, 227}, {252, 254}},
    {{200, 202}, {209, 219}, {223, 227}, {252, 254}},
    {{200, 202}, {210, 220}, {223, 227}, {252, 254}},
    {{200, 202}, {210, 220}, {224, 227}, {252, 254}},
    {{160, 290}},
    {{160, 290}},
    {{200, 202}, {213, 222}, {224, 228}, {251, 254}},
    {{200, 202}, {214, 223}, {224, 228}, {251, 255}},
    {{200, 202}, {215, 223}, {224, 228}, {251, 255}},
    {{200, 202}, {215, 228}, {250, 255}},
    {{200, 202}, {216, 228}, {250, 255}},
    {{200, 202}, {217, 228}, {250, 256}},
    {{200, 202}, {218, 228}, {251, 255}},
    {{200, 202}, {219, 228}},
    {{200, 202}, {219, 228}},
    {{200, 202}, {220, 228}},
    {{200, 202}, {220, 227}},
    {{200, 202}, {221, 227}},
    {{200, 202}, {221, 227}},
    {{200, 202}, {222, 227}},
    {{200, 202}, {222, 227}},
    {{200, 202}, {223, 227}},
    {{200, 202}, {223, 227}},
    {{189, 197}, {200, 202}, {223, 227}},
    {{186, 199}, {200, 202}, {223, 227}},
    {{160, 290}},
    {{160, 290}},
    {{182, 202}, {224, 227}},
    {{181, 202}, {224, 227}},
    {{180, 202}, {224, 227}},
    {{179, 202}, {224, 226}},
    {{178, 202}, {224, 225}},
    {{177, 202}},
    {{176, 202}},
    {{176, 201}},
    {{175, 201}},
    {{175, 201}},
    {{174, 200}},
    {{174, 200}},
    {{174, 199}},
    {{174, 198}},
    {{174, 197}},
    {{174, 197}},
    {{174, 196}},
    {{174, 195}},
    {{174, 193}},
    {{174, 193}},
    {{160, 290}},
    {{176, 189}},
    {{178, 187}},
    {{180, 184}},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {{160, 290}},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},};

// An eighth's down stem (columns 200 .. 202, rows 109 .. 219) through a
// two-head chord, its flag curling up to the lower head, a sixteenth rest
// down left, as printed at 300 dpi (rows 90 .. 244, columns 131 .. 290):
// the runs of black per row.
const std::vector<std::vector<std::pair<int, int>>> kDownFlagUnderChord{
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {{216, 219}},
    {{211, 222}},
    {{209, 224}},
    {{207, 225}},
    {{206, 225}},
    {{205, 225}},
    {{204, 226}},
    {{203, 226}},
    {{202, 226}},
    {{202, 226}},
    {{195, 231}},
    {{195, 231}},
    {{200, 225}},
    {{201, 224}},
    {{201, 223}},
    {{200, 222}},
    {{201, 221}},
    {{201, 220}},
    {{201, 219}},
    {{201, 217}},
    {{201, 203}, {204, 215}},
    {{201, 203}, {207, 212}},
    {{201, 203}},
    {{201, 203}},
    {{201, 203}},
    {{201, 203}},
    {{201, 203}},
    {{201, 203}},
    {{201, 203}},
    {{201, 203}},
    {{201, 203}},
    {{195, 231}},
    {{195, 231}},
    {{195, 231}},
    {{201, 203}, {209, 224}},
    {{201, 203}, {207, 225}},
    {{201, 203}, {206, 225}},
    {{201, 203}, {205, 226}},
    {{201, 203}, {204, 226}},
    {{201, 226}},
    {{201, 226}},
    {{201, 226}},
    {{201, 225}},
    {{201, 225}},
    {{201, 224}},
    {{200, 224}},
    {{200, 223}},
    {{200, 222}},
    {{201, 221}},
    {{201, 220}, {221, 224}},
    {{201, 218}, {221, 224}},
    {{201, 217}, {221, 225}},
    {{201, 203}, {204, 215}, {221, 225}},
    {{131, 291}},
    {{200, 203}, {221, 226}},
    {{201, 203}, {222, 226}},
    {{201, 203}, {222, 226}},
    {{201, 203}, {222, 226}},
    {{201, 203}, {222, 226}},
    {{201, 203}, {222, 226}},
    {{201, 203}, {223, 226}},
    {{131, 133}, {201, 203}, {223, 227}},
    {{131, 136}, {201, 203}, {223, 227}},
    {{131, 137}, {201, 203}, {223, 227}},
    {{131, 139}, {148, 152}, {201, 203}, {223, 227}},
    {{131, 140}, {147, 153}, {201, 203}, {223, 227}},
    {{132, 141}, {146, 153}, {201, 203}, {223, 227}},
    {{132, 142}, {146, 154}, {201, 203}, {223, 227}},
    {{133, 142}, {146, 154}, {201, 203}, {222, 227}},
    {{133, 143}, {147, 153}, {201, 203}, {222, 226}},
    {{133, 143}, {147, 152}, {201, 203}, {222, 226}},
    {{134, 143}, {149, 151}, {201, 203}, {222, 226}},
    {{134, 144}, {201, 203}, {222, 226}},
    {{134, 144}, {201, 203}, {221, 226}},
    {{131, 291}},
    {{131, 291}},
    {{134, 144}, {201, 203}, {220, 225}},
    {{134, 144}, {201, 203}, {220, 225}},
    {{134, 144}, {149, 151}, {201, 203}, {220, 224}},
    {{134, 144}, {147, 153}, {201, 203}, {219, 224}},
    {{134, 144}, {147, 153}, {201, 203}, {219, 224}},
    {{134, 143}, {146, 154}, {174, 179}, {201, 203}, {218, 223}},
    {{134, 143}, {146, 154}, {172, 180}, {189, 192}, {201, 203}, {218, 223}},
    {{134, 143}, {146, 153}, {171, 181}, {188, 191}, {201, 203}, {217, 222}},
    {{134, 143}, {147, 153}, {171, 182}, {187, 191}, {201, 203}, {217, 222}},
    {{133, 142}, {148, 151}, {171, 182}, {186, 191}, {201, 203}, {216, 221}},
    {{133, 142}, {171, 182}, {185, 191}, {201, 203}, {216, 221}},
    {{133, 141}, {171, 190}, {201, 203}, {215, 220}},
    {{133, 141}, {171, 190}, {201, 203}, {214, 220}},
    {{132, 140}, {171, 190}, {201, 203}, {213, 219}},
    {{132, 140}, {172, 190}, {201, 203}, {212, 219}},
    {{131, 139}, {174, 182}, {185, 189}, {201, 203}, {211, 218}},
    {{131, 139}, {177, 178}, {185, 189}, {201, 203}, {210, 217}},
    {{131, 138}, {184, 189}, {201, 203}, {208, 217}},
    {{131, 137}, {184, 188}, {201, 203}, {207, 216}},
    {{131, 291}},
    {{131, 291}},
    {{131, 135}, {183, 187}, {200, 214}},
    {{131, 134}, {183, 187}, {200, 213}},
    {{131, 133}, {182, 187}, {200, 213}},
    {{131, 132}, {182, 187}, {200, 212}},
    {{182, 186}, {200, 211}},
    {{169, 172}, {181, 186}, {200, 211}},
    {{167, 174}, {181, 186}, {200, 210}, {273, 276}},
    {{166, 175}, {181, 185}, {200, 209}, {273, 277}},
    {{165, 175}, {180, 185}, {200, 209}, {274, 278}},
    {{165, 176}, {180, 185}, {200, 208}, {275, 279}},
    {{164, 176}, {179, 184}, {200, 208}, {275, 280}},
    {{164, 176}, {177, 184}, {200, 207}, {275, 280}},
    {{165, 184}, {200, 207}, {274, 281}},
    {{165, 184}, {200, 206}, {274, 281}},
    {{166, 183}, {200, 206}, {274, 281}},
    {{167, 177}, {178, 183}, {200, 205}, {273, 281}},
    {{169, 174}, {178, 183}, {200, 205}, {273, 281}},
    {{177, 182}, {200, 205}, {272, 281}},
    {{177, 182}, {200, 204}, {272, 281}},
    {{176, 182}, {200, 204}, {271, 281}},
    {{131, 291}},
    {{176, 181}, {201, 203}, {271, 280}},
    {{176, 181}, {271, 279}},
    {{175, 181}, {271, 279}},
    {{175, 180}, {271, 278}},
    {{175, 180}, {271, 278}},
    {{174, 180}, {272, 277}},
    {{174, 179}, {272, 277}},
    {{174, 179}, {273, 278}},
    {{173, 179}, {273, 278}},
    {{173, 178}, {274, 279}},
    {{173, 178}, {275, 279}},
    {{172, 178}, {275, 280}},
    {{172, 177}, {275, 280}},
    {{172, 177}, {274, 281}},
    {{171, 177}, {274, 281}},
    {{171, 177}, {273, 281}},
    {{170, 176}, {273, 281}},
    {{170, 176}, {273, 281}},
    {{170, 176}, {272, 281}},
    {{170, 175}, {272, 281}},
    {{131, 291}},
    {{271, 280}},
    {{271, 280}},
    {{271, 279}},
    {{271, 278}},
    {{271, 278}},
};

// A dotted eighth's down stem (columns 200 .. 202, rows 123 .. 199) and its
// one-hook flag, traced no taller than the net's square, a natural and the
// next head right of it, as printed at 300 dpi (rows 90 .. 229, columns 131
// .. 290): the runs of black per row.
const std::vector<std::vector<std::pair<int, int>>> kDownFlagBesideNatural{
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {{238, 241}},
    {{217, 223}, {236, 243}},
    {{214, 225}, {236, 243}},
    {{212, 227}, {235, 244}},
    {{211, 228}, {235, 244}},
    {{209, 228}, {235, 244}},
    {{208, 229}, {236, 243}},
    {{207, 229}, {236, 243}},
    {{206, 229}, {238, 241}},
    {{205, 229}},
    {{204, 229}},
    {{204, 229}},
    {{203, 228}},
    {{202, 228}},
    {{131, 291}},
    {{131, 291}},
    {{201, 227}},
    {{201, 226}},
    {{201, 225}},
    {{201, 225}},
    {{200, 224}},
    {{200, 223}},
    {{200, 222}},
    {{200, 221}},
    {{201, 220}},
    {{201, 220}},
    {{201, 221}},
    {{201, 203}, {204, 221}},
    {{201, 203}, {206, 212}, {214, 221}},
    {{201, 203}, {215, 222}},
    {{201, 203}, {216, 222}},
    {{201, 203}, {217, 222}},
    {{201, 203}, {217, 222}},
    {{201, 203}, {218, 222}},
    {{201, 203}, {218, 223}},
    {{200, 203}, {219, 223}},
    {{131, 291}},
    {{200, 203}, {219, 223}},
    {{201, 203}, {219, 223}},
    {{201, 203}, {219, 223}, {260, 262}},
    {{201, 203}, {219, 223}, {260, 262}},
    {{201, 203}, {219, 223}, {260, 262}},
    {{201, 203}, {218, 223}, {260, 262}, {290, 291}},
    {{201, 203}, {218, 222}, {260, 262}, {289, 291}},
    {{201, 203}, {218, 222}, {260, 262}, {290, 291}},
    {{201, 203}, {218, 222}, {260, 262}},
    {{201, 203}, {217, 222}, {260, 262}},
    {{201, 203}, {217, 222}, {260, 262}},
    {{201, 203}, {217, 222}, {260, 262}},
    {{201, 203}, {216, 221}, {259, 262}},
    {{201, 203}, {216, 221}, {259, 262}},
    {{201, 203}, {215, 221}, {259, 262}},
    {{201, 203}, {214, 221}, {259, 262}},
    {{201, 203}, {214, 220}, {259, 262}},
    {{201, 203}, {213, 220}, {259, 262}},
    {{201, 203}, {212, 220}, {259, 262}, {269, 272}},
    {{200, 203}, {211, 219}, {259, 272}},
    {{131, 291}},
    {{200, 203}, {209, 219}, {259, 273}, {288, 291}},
    {{201, 203}, {209, 218}, {259, 272}, {287, 291}},
    {{201, 203}, {208, 217}, {259, 272}, {285, 291}},
    {{201, 203}, {208, 217}, {259, 272}, {284, 291}},
    {{201, 203}, {207, 216}, {259, 272}, {283, 291}},
    {{201, 203}, {206, 215}, {259, 272}, {282, 291}},
    {{201, 203}, {205, 214}, {259, 261}, {269, 272}, {281, 291}},
    {{201, 203}, {205, 214}, {259, 261}, {269, 272}, {280, 291}},
    {{201, 203}, {204, 213}, {259, 261}, {269, 272}, {279, 291}},
    {{201, 203}, {204, 212}, {259, 261}, {269, 272}, {279, 291}},
    {{201, 211}, {259, 261}, {269, 272}, {278, 291}},
    {{201, 211}, {259, 261}, {269, 272}, {278, 291}},
    {{201, 210}, {259, 261}, {269, 272}, {278, 291}},
    {{201, 209}, {259, 262}, {264, 272}, {278, 291}},
    {{201, 208}, {259, 272}, {278, 291}},
    {{201, 208}, {259, 272}, {278, 291}},
    {{201, 207}, {259, 272}, {278, 291}},
    {{200, 206}, {259, 272}, {278, 291}},
    {{200, 206}, {259, 272}, {279, 290}},
    {{200, 205}, {259, 272}, {280, 289}},
    {{131, 291}},
    {{131, 291}},
    {{200, 204}, {269, 272}},
    {{200, 204}, {269, 272}},
    {{200, 204}, {269, 272}},
    {{200, 204}, {269, 272}},
    {{200, 204}, {269, 272}},
    {{200, 204}, {269, 272}},
    {{200, 204}, {269, 272}},
    {{200, 204}, {269, 272}},
    {{201, 203}, {269, 272}},
    {{201, 203}, {269, 272}},
    {{269, 272}},
    {{269, 272}},
    {{269, 272}},
    {{269, 272}},
    {{269, 272}},
    {{269, 271}},
    {{269, 271}},
    {},
    {},
    {{131, 291}},
    {{131, 291}},
    {},
    {},
    {},
    {},
    {},
    {{195, 199}, {224, 227}},
    {{194, 199}, {223, 227}},
    {{193, 199}, {222, 227}, {281, 283}},
    {{192, 199}, {221, 226}, {232, 236}, {280, 286}},
    {{191, 199}, {220, 226}, {230, 238}, {279, 288}},
    {{190, 199}, {203, 212}, {218, 226}, {228, 238}, {278, 291}},
    {{189, 199}, {202, 213}, {216, 226}, {227, 239}, {277, 291}},
    {{188, 199}, {200, 213}, {214, 239}, {277, 291}},
    {{187, 239}, {279, 291}},
    {{186, 191}, {192, 240}, {282, 291}},
    {{186, 190}, {192, 217}, {219, 240}, {284, 291}},
    {{185, 188}, {192, 215}, {219, 227}, {232, 240}, {287, 291}},
    {{184, 187}, {192, 200}, {206, 214}, {219, 226}, {232, 240}, {290, 291}},
    {{192, 199}, {206, 213}, {219, 225}, {233, 240}, {290, 291}},
};

// A printed crop pasted on a stave whose line rows are given as detection
// records them; the net reads the drawn page itself (ink 0 on paper 255).
struct FlagCrop {
    const char* what;
    const std::vector<std::vector<std::pair<int, int>>>* rows;
    int top, left, right;
    std::array<std::int32_t, 5> lines;
    CRect stem;
    bool flagsAtTop;
    int flags;
};

int ClassifyFlagCrop(vantor::Vantor& front, const FlagCrop& c)
{
    StaveParamsPage page(400, 300);
    // The printed lines lie a little wider apart than the drawn ones.
    TStaveInfo& stave = page.AddStave(20, 380, c.lines[0] - 1);
    stave.lineInk = 10;
    stave.spacing = (c.lines[4] - c.lines[0]) / 4;
    for (int k = 0; k < stave.columnCount; ++k)
        std::copy(c.lines.begin(), c.lines.end(), stave.columns[static_cast<std::size_t>(k)].y.begin());
    for (std::size_t r = 0; r < c.rows->size(); ++r) {
        const int y = c.top + static_cast<int>(r);
        std::vector<std::uint8_t>& row = page.page.black[static_cast<std::size_t>(y)];
        std::fill(row.begin() + c.left, row.begin() + c.right, 0);
        for (const auto& [from, to] : (*c.rows)[r])
            page.Fill(from, y, to, y + 1);
    }
    CStaveParams& params = page.Ready();
    std::vector<std::uint8_t> samples;
    for (const std::vector<std::uint8_t>& row : page.page.black)
        for (const std::uint8_t black : row)
            samples.push_back(black != 0 ? 0 : 255);
    front.SetImage(std::make_shared<vantor::Image>(page.page.width, page.page.height, std::move(samples)));
    page.Locator().SetFront(&front);
    CRect region;
    const int flags = page.Recognizer().ClassifyStemFlags(c.stem, c.flagsAtTop, region, params);
    page.Locator().SetFront(nullptr);
    return flags;
}

TEST(StemFlagTraceTest, PrintedFlagsBesideMarksAndHeadsKeepTheirHooks)
{
    // Marks beside an up stem's flag add no hooks nor take any; the trace of
    // a down stem's flag that runs on into its chord's heads adds none, nor
    // does the square off a flag traced whole.
    const std::vector<FlagCrop> cases{
        {"two traced hooks, a grace note and a dot beside them", &kFlagBesideGraceAndDot, 88, 155, 285,
         {101, 121, 142, 163, 184}, CRect(200, 141, 203, 228), true, 2},
        {"two hooks traced as one, a wedge beside them", &kCloseHooksBesideWedge, 48, 160, 290,
         {101, 122, 143, 165, 186}, CRect(200, 79, 202, 154), true, 2},
        {"one hook curling up to a chord's lower head", &kDownFlagUnderChord, 90, 131, 291,
         {154, 175, 196, 218, 239}, CRect(200, 109, 203, 220), false, 1},
        {"one hook whose trace stays within the square", &kDownFlagBesideNatural, 90, 131, 291,
         {125, 146, 167, 189, 210}, CRect(200, 123, 203, 200), false, 1},
    };
    vantor::Vantor front;
    if (!front.Net(vantor::NetKind::Flag).Load())
        GTEST_SKIP() << "the flag net's table could not be loaded";
    for (const FlagCrop& c : cases)
        EXPECT_EQ(ClassifyFlagCrop(front, c), c.flags) << c.what;
}

} // namespace
} // namespace jx
