// Barlines, repeat dots, endings, measure numbers, breath marks, the system
// bracket and brace, drawn through the draw context onto an offscreen image:
// the bars and dots are read back from their ink, the texts from the calls.
#include "CScoreDrawContext.h"

#include "StaffDrawRecordingDC.h"
#include "Tables/ETextStyle.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace jx {
namespace {

using test::StaffDrawCanvas;

bool BarlineInkAt(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
}

// The dark runs of one row, as (first, last) columns.
std::vector<std::pair<int, int>> BarlineInkRuns(const QImage& image, int y)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (!BarlineInkAt(image, x, y))
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

// Rows with ink inside a column band.
std::pair<int, int> BarlineInkRows(const QImage& image, int left, int right)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < right; ++x)
            if (BarlineInkAt(image, x, y)) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

// Flags of a staff: joined to the staff above, letting bars run on up
// through it, an ossia (present from 0 to 4000 page units).
struct StaffSetup {
    bool flag4 = true, flag8 = true, ossia = false;
};

char kBarlinePage = 0;
char kBarlineStaves[3] = {};

// Three staves of one line at zoom 5: a space of 640 page units is 32
// device units, so a thin line is 4 wide and a thick one 13.
class BarlineDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        ASSERT_TRUE(RegisterMusicFont());
        context.zoom = 5;
    }

    void Place(const StaffSetup& middle = {}, const StaffSetup& lowest = {})
    {
        context.Reset(4);
        context.AddPage(&kBarlinePage, 100000, 100000, 0, 0, 0, 0, 0, 0, false);
        const StaffSetup setups[3] = {{}, middle, lowest};
        for (int i = 0; i < 3; ++i) {
            const StaffRanges ranges = setups[i].ossia ? StaffRanges{{0, 4000}} : StaffRanges{};
            context.AddStaff(i, &kBarlineStaves[i], 4000, i == 0 ? 5120 : 2560, 640, 0, i == 0 ? 3 : 1, setups[i].flag4,
                             setups[i].flag8, i == 0, i == 2, setups[i].ossia, ranges, 0x8008, 0x8000);
        }
        for (int i = 0; i < 3; ++i) {
            context.SelectStaff(&kBarlineStaves[i]);
            tops[i] = context.CurrentStaff()->y;
        }
        context.SelectStaff(&kBarlineStaves[0]);
    }

    QImage Draw(int originX, const std::function<void()>& draw, StaffDrawCanvas* into = nullptr)
    {
        StaffDrawCanvas own(900, 1000);
        StaffDrawCanvas& canvas = into ? *into : own;
        context.BeginDraw(&canvas.dc, false, false);
        context.BeginItemDraw(chunkDrawOnStrip, -1);
        context.PushOrigin();
        context.xOrigin = originX;
        draw();
        context.PopOrigin();
        context.EndItemDraw();
        context.EndDraw();
        return canvas.Finish();
    }

    // The barline's shape in the first staff, left to right: "|" a thin
    // bar, "I" a thick one, "." a repeat dot (ink between the lines only).
    std::string Shape(int type, bool plain, bool atLineEnd)
    {
        const QImage image = Draw(8000, [&] { context.DrawBarline(type, plain, atLineEnd); });
        const auto bars = BarlineInkRuns(image, tops[0] + 8);
        std::vector<std::pair<int, char>> marks;
        for (const auto& [first, last] : bars)
            marks.emplace_back(first, last - first + 1 >= 9 ? 'I' : '|');
        for (const auto& run : BarlineInkRuns(image, tops[0] + 48)) {
            const bool onBar = std::any_of(bars.begin(), bars.end(), [&](const auto& bar) {
                return bar.first <= run.second && run.first <= bar.second;
            });
            if (!onBar)
                marks.emplace_back(run.first, '.');
        }
        std::sort(marks.begin(), marks.end());
        std::string shape;
        for (const auto& mark : marks)
            shape += mark.second;
        return shape;
    }

    CETextStyleMgr styles;
    CScoreDrawContext context{&styles};
    int tops[3] = {};
};

TEST_F(BarlineDrawTest, EveryTypeWithThePlainAndLineEndRules)
{
    Place();
    struct Case {
        int type;
        bool plain, atLineEnd;
        const char* shape;
    };
    const Case cases[] = {
        {0, false, false, ""},        {1, false, false, "|"},       {2, false, false, "||"},
        {3, false, false, "|I"},      {4, false, false, "I|."},     {5, false, false, ".|I"},
        {6, false, false, ".|I|."},   {7, false, false, "I|."},     {8, false, false, "I|."},
        // A line's end keeps only the closing half of a repeat.
        {4, false, true, "|"},        {6, false, true, ".|I"},      {7, false, true, "||"},
        {8, false, true, "|I"},       {5, false, true, ".|I"},
        // A line's opening edge is one thin line whatever the type.
        {2, true, false, "|"},        {3, true, false, "|"},        {4, true, false, "|"},
        {5, true, false, "|"},        {6, true, false, "|"},        {7, true, false, "|"},
        {8, true, true, "|"},         {0, true, false, ""},         {42, false, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shape(c.type, c.plain, c.atLineEnd), c.shape)
            << "type " << c.type << " plain " << c.plain << " at line end " << c.atLineEnd;
}

TEST_F(BarlineDrawTest, RepeatDotsStandInTheMiddleSpacesOfEveryStaff)
{
    Place();
    const QImage image = Draw(8000, [&] { context.DrawBarline(4, false, false); });
    for (int i = 0; i < 3; ++i) {
        const auto rows = BarlineInkRows(image.copy(428, tops[i] - 4, 22, 4 * 32 + 8), 0, 22);
        ASSERT_GE(rows.first, 0) << "staff " << i;
        // Second and third spaces: between 1 and 3 spaces below the top line.
        EXPECT_GT(rows.first - 4, 32) << "staff " << i;
        EXPECT_LT(rows.second - 4, 3 * 32) << "staff " << i;
    }
}

TEST_F(BarlineDrawTest, BarsJoinStavesAsTheirFlagsSayAndBreakAtAbsentOssias)
{
    struct Case {
        const char* name;
        StaffSetup middle, lowest;
        int origin;
        bool plain;
        bool gapAbove, middleInk, gapBelow;
    };
    const Case cases[] = {
        {"joined", {}, {}, 8000, false, true, true, true},
        {"lowest not joined", {}, {false, true, false}, 8000, false, true, true, false},
        {"nothing joined", {false, true, false}, {false, true, false}, 8000, false, false, true, false},
        {"opening edge joins all", {false, true, false}, {false, true, false}, 8000, true, true, true, true},
        {"ossia present", {true, true, true}, {}, 6000, false, true, true, true},
        {"ossia absent, run on", {true, true, true}, {}, 9000, false, true, true, true},
        {"ossia absent, no run on", {true, false, true}, {}, 9000, false, false, false, false},
        {"ossia absent, below not joined", {true, true, true}, {false, true, false}, 9000, false, false, false, false},
        {"ossia absent, opening edge", {true, false, true}, {}, 9000, true, true, true, true},
    };
    for (const Case& c : cases) {
        Place(c.middle, c.lowest);
        const int bar = static_cast<int>(c.origin * context.zoom / 100) + 2;
        const QImage image = Draw(c.origin, [&] { context.DrawBarline(1, c.plain, false); });
        EXPECT_TRUE(BarlineInkAt(image, bar, tops[0] + 64)) << c.name;
        EXPECT_TRUE(BarlineInkAt(image, bar, tops[2] + 64)) << c.name;
        EXPECT_EQ(BarlineInkAt(image, bar, tops[1] - 64), c.gapAbove) << c.name;
        EXPECT_EQ(BarlineInkAt(image, bar, tops[1] + 64), c.middleInk) << c.name;
        EXPECT_EQ(BarlineInkAt(image, bar, tops[2] - 64), c.gapBelow) << c.name;
    }
}

TEST_F(BarlineDrawTest, EndingsAndMeasureNumbersWriteTheirTexts)
{
    Place();
    StaffDrawCanvas canvas(900, 1000);
    Draw(8000,
         [&] {
             context.DrawBarlineExtras(false, false, 0x3, false);
             context.DrawBarlineExtras(false, false, static_cast<int>(0x80000004U), false);
             context.DrawBarlineExtras(false, true, 0x1, false);   // an ending carried on: no new start
             context.DrawMeasureNumber(0);
             context.DrawMeasureNumber(-4);
             context.DrawMeasureNumber(12);
         },
         &canvas);
    ASSERT_EQ(canvas.dc.texts.size(), 3u);
    EXPECT_EQ(canvas.dc.texts[0].text, " 1. 2.");
    EXPECT_EQ(canvas.dc.texts[0].x, 400);
    EXPECT_EQ(canvas.dc.texts[0].y, tops[0] - 64);
    EXPECT_EQ(canvas.dc.texts[0].align, TA_BASELINE);
    EXPECT_EQ(canvas.dc.texts[1].text, " 3. 32.");
    EXPECT_EQ(canvas.dc.texts[2].text, "12");
    EXPECT_EQ(canvas.dc.texts[2].x, 400);
    EXPECT_EQ(canvas.dc.texts[2].y, tops[0] - 16);
    EXPECT_EQ(canvas.dc.texts[2].align, TA_BASELINE | TA_CENTER);

    // The bracket: up from a quarter space over the staff, then four spaces right.
    const QImage& image = canvas.image;
    const int bracketTop = tops[0] - 136;
    EXPECT_TRUE(BarlineInkAt(image, 401, tops[0] - 20));
    EXPECT_FALSE(BarlineInkAt(image, 401, tops[0] - 4));
    EXPECT_TRUE(BarlineInkAt(image, 400 + 4 * 32 - 2, bracketTop + 1));
    EXPECT_FALSE(BarlineInkAt(image, 400 + 4 * 32 + 3, bracketTop + 1));

    // The closing end of a bracket stands just left of the barline, two spaces long.
    const QImage end = Draw(8000, [&] { context.DrawBarlineExtras(false, false, 0, true); });
    EXPECT_TRUE(BarlineInkAt(end, 400 - 9 - 2, tops[0] - 20));
    EXPECT_TRUE(BarlineInkAt(end, 400 - 9 - 2 * 32 + 2, bracketTop + 1));
    EXPECT_FALSE(BarlineInkAt(end, 400 - 9 + 2, bracketTop + 1));
    const QImage plainEnd = Draw(8000, [&] { context.DrawBarlineExtras(true, false, 0, true); });
    EXPECT_EQ(BarlineInkRows(plainEnd, 0, 900).first, -1);
}

TEST_F(BarlineDrawTest, BracketAndBraceSpanTheSystemLeftOfItsStaves)
{
    Place();
    const int staffX = 200, top = tops[0], bottom = tops[2] + 4 * 32;
    const QImage bracket = Draw(0, [&] { context.DrawSystemBracket(&kBarlineStaves[0], &kBarlineStaves[2]); });
    // The bar from 3t to 2t left of the staves (t = 13), top line to bottom line.
    for (int y = top; y < bottom; y += 16) {
        EXPECT_TRUE(BarlineInkAt(bracket, staffX - 36, y)) << y;
        EXPECT_TRUE(BarlineInkAt(bracket, staffX - 30, y)) << y;
    }
    const auto hooks = BarlineInkRows(bracket, staffX - 39, staffX + 40);
    EXPECT_LT(hooks.first, top);   // the hooks curl over and under the bar
    EXPECT_GT(hooks.first, top - 90);   // within two of the hooks' spaces (45)
    EXPECT_GT(hooks.second, bottom);
    EXPECT_LT(hooks.second, bottom + 90);
    EXPECT_FALSE(BarlineInkRows(bracket, staffX + 60, 900).first >= 0);

    const QImage brace = Draw(0, [&] { context.DrawSystemBrace(&kBarlineStaves[0], &kBarlineStaves[2], false); });
    const auto rows = BarlineInkRows(brace, 0, staffX + 1);
    EXPECT_NEAR(rows.first, top, (bottom - top) / 8);
    EXPECT_NEAR(rows.second, bottom, (bottom - top) / 8);
    EXPECT_EQ(BarlineInkRows(brace, staffX + 2, 900).first, -1);   // right-aligned at the staves' x
    const QImage both = Draw(0, [&] { context.DrawSystemBrace(&kBarlineStaves[0], &kBarlineStaves[2], true); });
    EXPECT_EQ(BarlineInkRows(both, staffX - 4 * 13 + 2, 900).first, -1);   // clear of the bracket
    EXPECT_GE(BarlineInkRows(both, 0, staffX - 4 * 13 + 1).first, 0);
    // The staff made current before is current again.
    EXPECT_EQ(context.CurrentObject(), &kBarlineStaves[0]);
}

TEST_F(BarlineDrawTest, BreathMarkSitsOnItsPitch)
{
    Place();
    const QImage image = Draw(0, [&] { context.DrawBreathMark(8000, 0x8800A00); });
    const auto rows = BarlineInkRows(image, 390, 440);
    ASSERT_GE(rows.first, 0);
    EXPECT_LE(rows.second, tops[0] + 2);   // above the top line: two steps up
    EXPECT_GT(rows.first, tops[0] - 2 * 32);
    EXPECT_EQ(BarlineInkRows(image, 0, 395).first, -1);   // left-aligned at x
}

TEST_F(BarlineDrawTest, NothingWithoutDcOrStaff)
{
    context.DrawBarline(6, false, false);   // no staff, no DC
    Place();
    context.DrawBarline(6, false, false);   // a staff, no DC
    context.DrawSystemBrace(&kBarlineStaves[0], &kBarlineStaves[2], true);
    StaffDrawCanvas canvas(100, 100);
    CETextStyleMgr otherStyles;
    CScoreDrawContext empty(&otherStyles);
    empty.BeginDraw(&canvas.dc, false, false);
    empty.DrawBarline(6, false, false);
    empty.DrawBarlineExtras(false, false, 3, true);
    empty.DrawMeasureNumber(3);
    empty.EndDraw();
    EXPECT_TRUE(canvas.dc.texts.empty());
    EXPECT_EQ(BarlineInkRows(canvas.Finish(), 0, 100).first, -1);
}

} // namespace
} // namespace jx
