// Rests, dots, fermatas and time signatures drawn through the draw context
// onto an offscreen image: their ink is checked against the staff lines.
#include "CScoreDrawContext.h"

#include "PaggingTestCanvas.h"
#include "Tables/ETextStyle.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <functional>

namespace jx {
namespace {

using test::PaggingCanvas;

// Rows and columns with ink (darker than mid grey), and the darkest grey.
struct RestDrawInk {
    int top = -1, bottom = -1, left = -1, right = -1;
    int darkest = 255;
    bool Any() const { return top >= 0; }
    double MiddleY() const { return (top + bottom) / 2.0; }
    double MiddleX() const { return (left + right) / 2.0; }
};

RestDrawInk RestDrawInkIn(const QImage& image, const QRect& area)
{
    RestDrawInk ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            ink.darkest = std::min(ink.darkest, grey);
            if (grey >= 128)
                continue;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    return ink;
}

char kRestDrawPage = 0;
char kRestDrawStrip = 0;

// One five-line staff at zoom 100, device space = page space, its top line
// four spaces down a canvas sixteen spaces square.
class RestAndTimeSignatureDrawTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        ASSERT_TRUE(RegisterMusicFont());
        s = GetParam();
        context.Reset(4);
        context.AddPage(&kRestDrawPage, 100000, 100000, 0, 0, 0, 0, 0, 0, false);
        context.AddStaff(0, &kRestDrawStrip, 0, 4 * s, s, 0, 1, false, false, true, true, false, {}, 0x8008,
                         0x8000);
        context.SelectStaff(&kRestDrawStrip);
        top = context.StepToY(0x88008);
        middle = context.StepToY(0x88004);
        bottom = context.StepToY(0x88000);
        x = 6 * s;
    }

    // Draws as an item on the strip being drawn would, and returns the image.
    QImage Draw(const std::function<void()>& draw, unsigned flags = chunkDrawOnStrip)
    {
        PaggingCanvas canvas(16 * s, 16 * s);
        context.BeginDraw(&canvas.dc, false, false);
        context.BeginItemDraw(flags, -1);
        draw();
        context.EndItemDraw();
        context.EndDraw();
        return canvas.Finish();
    }
    RestDrawInk InkOf(const std::function<void()>& draw)
    {
        const QImage image = Draw(draw);
        return RestDrawInkIn(image, image.rect());
    }

    CETextStyleMgr styles;
    CScoreDrawContext context{&styles};
    int s = 0, top = 0, middle = 0, bottom = 0, x = 0;
};

TEST_P(RestAndTimeSignatureDrawTest, RestsHangFromSitOnOrCentreOnTheirLine)
{
    const RestDrawInk quarter = InkOf([&] { context.DrawRestGlyph(x, 4, 0x88004); });
    ASSERT_TRUE(quarter.Any());
    EXPECT_NEAR(quarter.MiddleY(), middle, 1.0);
    EXPECT_GT(quarter.bottom - quarter.top, 2 * s);
    EXPECT_GE(quarter.left, x - 2);   // left-aligned at x
    EXPECT_LT(quarter.left, x + s / 2);

    const RestDrawInk half = InkOf([&] { context.DrawRestGlyph(x, 3, 0x88004); });
    EXPECT_NEAR(half.bottom, middle, 1.0);   // sits on the middle line
    EXPECT_GT(half.top, middle - s);          // less than a space high
    const RestDrawInk whole = InkOf([&] { context.DrawRestGlyph(x, 2, 0x88004); });
    EXPECT_NEAR(whole.top, middle - s, 1.0);   // hangs from the line above its step
    EXPECT_LT(whole.bottom, middle - s / 4);

    // A code out of range (a damaged file) draws the nearest rest, not
    // whatever glyph lies next to the rests in the table.
    const RestDrawInk longest = InkOf([&] { context.DrawRestGlyph(x, 9, 0x88004); });
    const RestDrawInk beyond = InkOf([&] { context.DrawRestGlyph(x, 12, 0x88004); });
    EXPECT_EQ(beyond.top, longest.top);
    EXPECT_EQ(beyond.bottom, longest.bottom);
}

TEST_P(RestAndTimeSignatureDrawTest, DotsStandInTheSpaceAboveTheirLine)
{
    // A rest on the middle line puts its dots one step up, in the space.
    const QImage image = Draw([&] { context.DrawDots(x, 2, 0x88005); });
    const RestDrawInk first = RestDrawInkIn(image, QRect(x - s / 2, 0, s / 2 + s / 3, image.height()));
    const RestDrawInk second = RestDrawInkIn(image, QRect(x + s / 3, 0, s, image.height()));
    ASSERT_TRUE(first.Any());
    ASSERT_TRUE(second.Any());
    EXPECT_NEAR(first.MiddleY(), middle - s / 2.0, 1.0);
    EXPECT_LT(first.bottom, middle);       // clear of the line below
    EXPECT_GT(first.top, middle - s);      // and of the line above
    EXPECT_NEAR(first.MiddleX(), x, 1.0);
    EXPECT_NEAR(second.MiddleY(), first.MiddleY(), 0.5);
    EXPECT_NEAR(second.MiddleX() - first.MiddleX(), s * 3 / 4, 1.0);
}

TEST_P(RestAndTimeSignatureDrawTest, FermataStandsAboveOrHangsBelowItsPlace)
{
    // The places a rest gives: two steps over the top line, two under the bottom line.
    const RestDrawInk above = InkOf([&] { context.DrawFermata(x, 0x8800A, 0x87FFE, -1); });
    ASSERT_TRUE(above.Any());
    EXPECT_NEAR(above.bottom, top - s, 1.0);
    EXPECT_NEAR(above.MiddleX(), x, 1.0);
    const RestDrawInk below = InkOf([&] { context.DrawFermata(x, 0x8800A, 0x87FFE, 1); });
    ASSERT_TRUE(below.Any());
    EXPECT_NEAR(below.top, bottom + 2 * s, 1.0 + s / 10.0);   // two steps further down
    EXPECT_NEAR(below.MiddleX(), x, 1.0);
    EXPECT_FALSE(InkOf([&] { context.DrawFermata(x, 0x8800A, 0x87FFE, 0); }).Any());
}

TEST_P(RestAndTimeSignatureDrawTest, TimeSignatureFillsTheStaffHalvesOrCentresOnTheMiddleLine)
{
    const QImage image = Draw([&] { context.DrawTimeSignature(x, 4, 4, false); });
    const RestDrawInk numerator = RestDrawInkIn(image, QRect(0, 0, image.width(), middle - 1));
    const RestDrawInk denominator = RestDrawInkIn(image, QRect(0, middle + 1, image.width(), image.height()));
    ASSERT_TRUE(numerator.Any());
    ASSERT_TRUE(denominator.Any());
    EXPECT_NEAR(numerator.top, top, 1.0);
    EXPECT_NEAR(denominator.bottom, bottom, 1.0);
    EXPECT_NEAR(numerator.MiddleX(), x, 1.0);
    EXPECT_NEAR(denominator.MiddleX(), x, 1.0);
    const RestDrawInk twelve = InkOf([&] { context.DrawTimeSignature(x, 12, 8, false); });
    EXPECT_NEAR(twelve.MiddleX(), x, 1.0);   // both digits, centred together
    EXPECT_GT(twelve.right - twelve.left, numerator.right - numerator.left + s / 2);

    const QImage common = Draw([&] { context.DrawTimeSignature(x, 4, 0, false); });
    const QImage cut = Draw([&] { context.DrawTimeSignature(x, 2, 0, false); });
    const RestDrawInk c = RestDrawInkIn(common, common.rect());
    EXPECT_NEAR(c.MiddleY(), middle, 1.0);
    EXPECT_NEAR(c.top, middle - s, 1.0 + s / 10.0);
    EXPECT_NEAR(c.MiddleX(), x, 1.0);
    EXPECT_NEAR(RestDrawInkIn(cut, cut.rect()).MiddleY(), middle, 1.0);
    EXPECT_NE(common, cut);
}

TEST_P(RestAndTimeSignatureDrawTest, TablatureSignaturesAndRestsStayOffTheStaff)
{
    // Half size, 1.5 spaces above the top line: two digits one space high each.
    const RestDrawInk signature = InkOf([&] { context.DrawTimeSignature(x, 4, 4, true); });
    ASSERT_TRUE(signature.Any());
    EXPECT_NEAR(signature.bottom, top - s / 2.0, 1.0);
    EXPECT_NEAR(signature.top, top - 2.5 * s, 1.0);
    EXPECT_NEAR(signature.MiddleX(), x, 1.0);

    // The first voice's rests over the staff, the others' under it.
    const RestDrawInk first = InkOf([&] { context.DrawTabRest(x, 4, 0, true); });
    const RestDrawInk other = InkOf([&] { context.DrawTabRest(x, 4, 0, false); });
    ASSERT_TRUE(first.Any());
    ASSERT_TRUE(other.Any());
    EXPECT_NEAR(first.MiddleY(), top - 1.5 * s, 1.5);
    EXPECT_LT(first.bottom, top);
    EXPECT_NEAR(other.MiddleY(), bottom + 1.5 * s, 1.5);
    EXPECT_GT(other.top, bottom);
    EXPECT_LT(first.bottom - first.top, s * 3 / 2);   // half the normal quarter rest
    const RestDrawInk dotted = InkOf([&] { context.DrawTabRest(x, 4, 1, true); });
    EXPECT_GT(dotted.right, first.right + s / 8);
    EXPECT_EQ(dotted.bottom, first.bottom);
}

TEST_P(RestAndTimeSignatureDrawTest, ItemStateChoosesTheInk)
{
    const auto darkest = [&](unsigned flags) {
        const QImage image = Draw([&] { context.DrawRestGlyph(x, 4, 0x88004); }, flags);
        return RestDrawInkIn(image, image.rect()).darkest;
    };
    EXPECT_LT(darkest(chunkDrawOnStrip), 40);                      // active: full black
    EXPECT_GE(darkest(chunkDrawOnStrip | chunkDrawHidden), 140);   // hidden: grey
    EXPECT_GE(darkest(0), 140);                                    // another staff: faded
}

INSTANTIATE_TEST_SUITE_P(TwoSpaces, RestAndTimeSignatureDrawTest, ::testing::Values(12, 20));

TEST(RestAndTimeSignatureDrawContextTest, StaffQueriesAndNothingDrawnWithoutDcOrStaff)
{
    CETextStyleMgr styles;
    CScoreDrawContext context(&styles);
    CMeasureStrip* strip = reinterpret_cast<CMeasureStrip*>(&kRestDrawStrip);
    const auto drawAll = [&] {
        context.BeginItemDraw(chunkDrawOnStrip, -1);
        context.DrawRestGlyph(400, 4, 0x88004);
        context.DrawDots(400, 2, 0x88005);
        context.DrawFermata(400, 0x8800A, 0x87FFE, -1);
        context.DrawTabRest(400, 4, 1, true);
        context.DrawTimeSignature(400, 4, 4, false);
        context.EndItemDraw();
    };
    // No staff placed: nothing to draw on, even with a DC.
    EXPECT_EQ(context.GetStaffSpace(), 0);
    EXPECT_FALSE(context.IsCompressedStaff(strip));
    {
        PaggingCanvas canvas(800, 800);
        context.BeginDraw(&canvas.dc, false, false);
        drawAll();
        context.EndDraw();
        const QImage& image = canvas.Finish();
        EXPECT_FALSE(RestDrawInkIn(image, image.rect()).Any());
    }

    // A staff but no DC: nothing drawn, nothing left pushed.
    context.zoom = 200;
    context.Reset(4);
    context.AddPage(&kRestDrawPage, 100000, 100000, 0, 0, 0, 0, 0, 0, false);
    context.AddStaff(0, &kRestDrawStrip, 0, 100, 15, 0, 1, false, false, true, true, false, {}, 0x8008, 0x8000);
    context.SelectStaff(&kRestDrawStrip);
    drawAll();
    EXPECT_EQ(context.GetStaffSpace(), 15);   // page units, whatever the zoom
    EXPECT_FALSE(context.IsCompressedStaff(strip));
    context.SetStaffCompressed(true);
    EXPECT_TRUE(context.IsCompressedStaff(strip));
    EXPECT_FALSE(context.IsCompressedStaff(nullptr));

    // Output passes leave a tablature staff's rests and signatures out.
    PaggingCanvas canvas(100, 100);
    context.BeginDraw(&canvas.dc, false, false);
    EXPECT_FALSE(context.SkipsCompressedStaves());
    context.BeginDraw(&canvas.dc, false, true);
    EXPECT_TRUE(context.SkipsCompressedStaves());
    context.EndDraw();
}

} // namespace
} // namespace jx
