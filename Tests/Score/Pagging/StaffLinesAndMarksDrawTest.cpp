// Staff lines and measure backgrounds, page furniture, lyrics and the marks
// of the editing screen, drawn through the draw context onto an offscreen
// image: colours and lines are read back from pixels, texts from the calls.
#include "CScoreDrawContext.h"

#include "Items/CTextData.h"
#include "CTextDataDrawer.h"
#include "GDI/CBitmap.h"
#include "StaffDrawRecordingDC.h"
#include "Tables/ETextStyle.h"

#include <QApplication>
#include <QPixmap>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace jx {
namespace {

using test::StaffDrawCanvas;

QRgb StaffMarksRgb(COLORREF colour)
{
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// Hairlines may be smoothed: a colour within a few levels will do.
bool StaffMarksNear(QRgb pixel, COLORREF colour)
{
    const QRgb want = StaffMarksRgb(colour);
    return std::abs(qRed(pixel) - qRed(want)) < 24 && std::abs(qGreen(pixel) - qGreen(want)) < 24 &&
           std::abs(qBlue(pixel) - qBlue(want)) < 24;
}

bool StaffMarksDark(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
}

// The box of the dark pixels in an area; left < 0 when there are none.
QRect StaffMarksInk(const QImage& image, const QRect& area)
{
    int left = -1, right = -1, top = -1, bottom = -1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (StaffMarksDark(image, x, y)) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
                top = top < 0 ? y : top;
                bottom = y;
            }
    return left < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

char kStaffMarksPage = 0;
char kStaffMarksStrip = 0;

// A page 20000 by 28000 page units at zoom 5 (1000 by 1400 device units),
// margins 4000 left, 2000 top, 1000 right and bottom; one staff with a
// space of 32 device units, its top line at 128 + 100.
class StaffLinesAndMarksDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        ASSERT_TRUE(RegisterMusicFont());
        context.zoom = 5;
        context.Reset(4);
        context.AddPage(&kStaffMarksPage, 20000, 28000, 4000, 2000, 1000, 1000, 0, 0, false);
        context.AddStaff(0, &kStaffMarksStrip, 0, 2560, 640, 640, 1, false, false, true, true, false, {}, 0x8008,
                         0x8000);
        context.SelectStaff(&kStaffMarksStrip);
        context.xOrigin = 0;   // x from the page's left edge
        top = context.CurrentStaff()->y;
    }

    QImage Draw(const std::function<void()>& draw, bool monochrome = false, bool forOutput = false,
                StaffDrawCanvas* into = nullptr)
    {
        StaffDrawCanvas own(1000, 1400);
        StaffDrawCanvas& canvas = into ? *into : own;
        context.BeginDraw(&canvas.dc, monochrome, forOutput);
        context.BeginItemDraw(chunkDrawOnStrip, -1);
        draw();
        context.EndItemDraw();
        context.EndDraw();
        return canvas.Finish();
    }

    CETextStyleMgr styles;
    CScoreDrawContext context{&styles};
    int top = 0;
};

TEST_F(StaffLinesAndMarksDrawTest, MeasureBackgroundAndStaffLines)
{
    const COLORREF white = context.GetColour(colourPageBackground);
    const COLORREF selected = context.GetColour(colourSelectedMeasure);
    const COLORREF error = context.GetColour(colourError);
    ASSERT_NE(selected, error);
    struct Case {
        const char* name;
        int hidden;
        bool selected, error, monochrome, forOutput;
        COLORREF background;
    };
    const Case cases[] = {
        {"plain", 0, false, false, false, false, white},
        {"all lines hidden, selected", 0x1F, true, false, false, false, selected},
        {"selected wins over error", 0, true, true, false, false, selected},
        {"error", 0x05, false, true, false, false, error},
        {"error on paper", 0, false, true, true, false, white},
        {"error in an exported image", 0, false, true, false, true, white},
    };
    // The measure runs from device x 100 to 300.
    for (const Case& c : cases) {
        const QImage image = Draw(
            [&] {
                context.PushOrigin();
                context.xOrigin = 2000;
                context.DrawMeasure(5, 0x8000, c.hidden, 4000, false, c.selected, c.error, false);
                context.PopOrigin();
            },
            c.monochrome, c.forOutput);
        EXPECT_EQ(image.pixel(200, top + 16), StaffMarksRgb(c.background)) << c.name;
        for (int i = 0; i < 5; ++i) {
            const int y = top + 4 * 32 - 32 * i;
            EXPECT_EQ(StaffMarksDark(image, 200, y), (c.hidden >> i & 1) == 0) << c.name << " line " << i;
            EXPECT_EQ(StaffMarksDark(image, 150, y), (c.hidden >> i & 1) == 0) << c.name << " line " << i;
        }
        EXPECT_FALSE(StaffMarksDark(image, 98, top)) << c.name;   // nothing before the measure
        EXPECT_FALSE(StaffMarksDark(image, 303, top)) << c.name;
    }

    // The repeat sign centred in the measure.
    const QImage sign = Draw([&] {
        context.PushOrigin();
        context.xOrigin = 2000;
        context.DrawMeasure(5, 0x8000, 0x1F, 4000, true, false, false, false);
        context.PopOrigin();
    });
    const QRect ink = StaffMarksInk(sign, sign.rect());
    ASSERT_FALSE(ink.isNull());
    EXPECT_NEAR(ink.center().x(), 200, 2);
    EXPECT_NEAR(ink.center().y(), top + 64, 8);
}

TEST_F(StaffLinesAndMarksDrawTest, PageNumberAlignments)
{
    struct Case {
        bool atTop;
        int alignment;
        int x, y;
        UINT align;
    };
    // Margins 4000 and 1000 given: the middle between them is 11500, not the page's 10000.
    const Case cases[] = {
        {false, 0, 575, 1350, TA_BASELINE | TA_CENTER},
        {true, 0, 575, 50, TA_BASELINE | TA_CENTER},
        {false, -1, 200, 1350, TA_BASELINE},
        {false, 3, 950, 1350, TA_BASELINE | TA_RIGHT},
    };
    for (const Case& c : cases) {
        StaffDrawCanvas canvas(10, 10);
        Draw([&] { context.DrawPageNumber(&kStaffMarksPage, c.atTop, 1000, 4000, 1000, c.alignment, 17); }, false,
             false, &canvas);
        ASSERT_EQ(canvas.dc.texts.size(), 1u);
        EXPECT_EQ(canvas.dc.texts[0].text, "17");
        EXPECT_EQ(canvas.dc.texts[0].x, c.x) << c.alignment;
        EXPECT_EQ(canvas.dc.texts[0].y, c.y) << c.alignment;
        EXPECT_EQ(canvas.dc.texts[0].align, c.align) << c.alignment;
    }
}

TEST_F(StaffLinesAndMarksDrawTest, LyricsInTheirStyleColourBlackOnMonochrome)
{
    styles.ElementAt(1).colour = 0x0000FF;
    for (const bool monochrome : {false, true}) {
        StaffDrawCanvas canvas(1000, 1400);
        Draw([&] { context.DrawLyric(4000, 0x87FFC00, 0, 0, CString("la")); }, monochrome, false, &canvas);
        ASSERT_EQ(canvas.dc.texts.size(), 1u);
        EXPECT_EQ(canvas.dc.texts[0].text, "la");
        EXPECT_EQ(canvas.dc.texts[0].colour, monochrome ? 0u : 0x0000FFu);
        EXPECT_EQ(canvas.dc.texts[0].x, 200);
    }
}

TEST_F(StaffLinesAndMarksDrawTest, LyricExtensionRepeatsItsCharacter)
{
    // Device x 100 to 301; the character's width as the lyric style draws it.
    StaffDrawCanvas measure(10, 10);
    const CTextData hyphen(CString("-"), 1);
    const int m = CTextDataDrawer(&measure.dc, &hyphen, &styles, context.zoom, 0).LineWidth(0);
    ASSERT_GT(m, 0);
    for (const bool snap : {false, true}) {
        StaffDrawCanvas canvas(1000, 1400);
        Draw([&] { context.DrawLyricExtension(2000, 6020, 0x87FFC00, 0, 0, CString("-"), snap); }, false, false,
             &canvas);
        ASSERT_EQ(canvas.dc.texts.size(), 1u);
        const int left = snap ? (100 + m - 1) / m * m : 100;
        const int right = snap ? 301 / m * m : 301;
        EXPECT_EQ(canvas.dc.texts[0].x, left);
        EXPECT_EQ(canvas.dc.texts[0].text, std::string(static_cast<std::size_t>((right - left) / m + 1), '-'));
    }
    // An empty text from a file has no width: nothing, rather than a division by zero.
    // An end well before the start draws nothing either.
    StaffDrawCanvas canvas(1000, 1400);
    Draw(
        [&] {
            context.DrawLyricExtension(2000, 6020, 0x87FFC00, 0, 0, CString(), true);
            context.DrawLyricExtension(6000, 2000, 0x87FFC00, 0, 0, CString("_"), false);
        },
        false, false, &canvas);
    EXPECT_TRUE(canvas.dc.texts.empty());
}

TEST_F(StaffLinesAndMarksDrawTest, PageMarginsImageAndMessage)
{
    const QImage margins = Draw([&] { context.DrawPageMargins(&kStaffMarksPage, 2000, 1000, 4000, 1000); });
    const COLORREF margin = context.GetColour(colourMargins);
    EXPECT_TRUE(StaffMarksNear(margins.pixel(500, 100), margin));    // top
    EXPECT_TRUE(StaffMarksNear(margins.pixel(200, 700), margin));    // left
    EXPECT_TRUE(StaffMarksNear(margins.pixel(950, 700), margin));    // right
    EXPECT_TRUE(StaffMarksNear(margins.pixel(500, 1350), margin));   // bottom
    EXPECT_EQ(margins.pixel(500, 700), qRgb(255, 255, 255));

    CBitmap bitmap;
    auto* pixmap = new QPixmap(10, 10);
    pixmap->fill(Qt::red);
    bitmap.SetPixmap(pixmap);
    const QImage page = Draw([&] { context.DrawPageImage(&kStaffMarksPage, &bitmap); });
    EXPECT_EQ(page.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(9, 9), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(10, 10), qRgb(255, 255, 255));   // unscaled

    // Empty lines take no room; lines stop at the clip's bottom.
    StaffDrawCanvas canvas(1000, 1400);
    Draw([&] { context.DrawPageMessage(&kStaffMarksPage, CString("No image\r\nfor page 3\n\nask"), CRect(0, 0, 600, 70)); },
         false, false, &canvas);
    ASSERT_EQ(canvas.dc.boxes.size(), 3u);
    EXPECT_EQ(canvas.dc.boxes[0].text, "No image");
    EXPECT_EQ(canvas.dc.boxes[0].rect, CRect(0, 20, 600, 40));
    EXPECT_EQ(canvas.dc.boxes[1].text, "for page 3");
    EXPECT_EQ(canvas.dc.boxes[2].text, "ask");
    EXPECT_EQ(canvas.dc.boxes[2].rect, CRect(0, 60, 600, 80));
    EXPECT_EQ(canvas.dc.boxes[0].align, 4u);
    StaffDrawCanvas clipped(1000, 1400);
    Draw([&] { context.DrawPageMessage(&kStaffMarksPage, CString("a\nb\nc"), CRect(0, 0, 600, 60)); }, false, false,
         &clipped);
    EXPECT_EQ(clipped.dc.boxes.size(), 2u);
}

TEST_F(StaffLinesAndMarksDrawTest, HeadersAndStaffNamesStandWhereTheirBlocksBelong)
{
    // Right header: its right end at the right margin, its block ending at the top margin.
    const QImage right = Draw([&] { context.DrawPageHeaderRight(0, CString("Score")); });
    const QRect rightInk = StaffMarksInk(right, right.rect());
    ASSERT_FALSE(rightInk.isNull());
    EXPECT_NEAR(rightInk.right(), 950, 4);
    EXPECT_LE(rightInk.bottom(), 100);
    EXPECT_GT(rightInk.bottom(), 70);
    const QImage centred = Draw([&] { context.DrawPageHeaderCentred(0, CString("Title")); });
    const QRect centredInk = StaffMarksInk(centred, centred.rect());
    ASSERT_FALSE(centredInk.isNull());
    EXPECT_NEAR(centredInk.center().x(), 500, 4);   // the page's middle

    const QImage name = Draw([&] { context.DrawStaffName(&kStaffMarksStrip, CString("Flute"), 600, false); });
    const QRect nameInk = StaffMarksInk(name, name.rect());
    ASSERT_FALSE(nameInk.isNull());
    EXPECT_GE(nameInk.left(), 30);
    EXPECT_LT(nameInk.left(), 40);
    EXPECT_NEAR(nameInk.center().y(), top + 64, 8);
    const QImage reduced = Draw([&] { context.DrawStaffName(&kStaffMarksStrip, CString("Flute"), 600, true); });
    EXPECT_LT(StaffMarksInk(reduced, reduced.rect()).width(), nameInk.width());
}

TEST_F(StaffLinesAndMarksDrawTest, EditingMarks)
{
    // The staff marker: a triangle left of x, its point on the top line.
    const QImage marker = Draw([&] {
        EXPECT_EQ(context.DrawStaffMarker(4000, 0), CRect(190, top - 7, 197, top + 7));
    });
    EXPECT_NE(marker.pixel(192, top), qRgb(255, 255, 255));
    EXPECT_EQ(marker.pixel(199, top), qRgb(255, 255, 255));
    EXPECT_EQ(context.DrawStaffMarker(4000, 0), CRect(0, 0, 0, 0));   // no DC

    // Handles remember where they were drawn; the link joins partners.
    CChunkHandlePool pool;
    CChunkHandle& a = pool.GetAt(pool.Allocate());
    CChunkHandle& b = pool.GetAt(pool.Allocate());
    a.x = 4000;
    a.y = 0x8800800;   // the top line
    b.x = 8000;
    b.y = 0x8800000;   // the bottom line
    a.LinkPartner(b);
    const QImage handles = Draw([&] {
        context.DrawHandle(a);
        context.DrawHandle(b);
        context.DrawHandleLink(pool, a);
    });
    EXPECT_EQ(a.deviceX, 200);
    EXPECT_EQ(a.deviceY, top);
    EXPECT_EQ(b.deviceX, 400);
    EXPECT_EQ(b.deviceY, top + 128);
    EXPECT_TRUE(StaffMarksNear(handles.pixel(198, top - 2), 0x555555));
    int linkPixels = 0;   // the dotted link, half its pixels set
    for (int x = 210; x < 390; ++x)
        linkPixels += handles.pixel(x, top + (x - 200) * 128 / 200) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(linkPixels, 40);
    EXPECT_LT(linkPixels, 170);

    // Markers and the cursor: three units wide in their colours.
    const QImage markers = Draw([&] {
        context.DrawHorizontalMarker(2000, 6000, 0x8800400);
        context.DrawVerticalCursor(16000, 0x8800800);
    });
    EXPECT_EQ(markers.pixel(200, top + 64), StaffMarksRgb(0x0080FF));
    EXPECT_EQ(markers.pixel(200, top + 62), qRgb(255, 255, 255));
    EXPECT_EQ(markers.pixel(800, top + 100), StaffMarksRgb(0x00AA00));
    EXPECT_EQ(markers.pixel(800, top + 15 * 16 - 2), StaffMarksRgb(0x00AA00));   // down to the band's floor
    EXPECT_EQ(markers.pixel(800, top + 15 * 16 + 3), qRgb(255, 255, 255));

    // The insertion note: an ellipse one space across, half a space left of x.
    const QImage note = Draw([&] { context.DrawInsertionNote(8000, 0x8004); });
    const QRect noteInk = StaffMarksInk(note, note.rect());
    ASSERT_FALSE(noteInk.isNull());
    EXPECT_NEAR(noteInk.center().x(), 400 - 16, 1);
    EXPECT_NEAR(noteInk.center().y(), top + 64, 1);
    EXPECT_NEAR(noteInk.width(), 26, 2);

    // The selection rectangle, given backwards.
    const QImage selection = Draw([&] { context.DrawSelectionRect(CRect(300, 300, 100, 100)); });
    const QRgb inside = selection.pixel(200, 200);
    EXPECT_GT(qBlue(inside), qRed(inside));
    EXPECT_EQ(selection.pixel(50, 50), qRgb(255, 255, 255));
}

TEST_F(StaffLinesAndMarksDrawTest, ActiveStaffBandAndLines)
{
    const TStaffGeometry staff = *context.CurrentStaff();
    const int above = staff.y - staff.gapAbove, below = staff.y + 128 + staff.gapBelow;
    const QImage band = Draw([&] { context.DrawActiveStaffBand(&kStaffMarksStrip, &kStaffMarksStrip); });
    // One eighth of the default colour on the page background.
    EXPECT_EQ(band.pixel(500, staff.y + 16), qRgb(223, 223, 223));
    EXPECT_EQ(band.pixel(5, staff.y + 16), qRgb(255, 255, 255));   // ten units in from the page's edge
    EXPECT_EQ(band.pixel(500, below + 3), qRgb(255, 255, 255));
    const QImage lines = Draw([&] { context.DrawActiveStaffLines(&kStaffMarksStrip, &kStaffMarksStrip); });
    const QRgb highlight = StaffMarksRgb(context.ColourForState(0, drawHighlighted, 0));
    EXPECT_EQ(lines.pixel(500, above), highlight);
    EXPECT_EQ(lines.pixel(500, below), highlight);
    EXPECT_EQ(lines.pixel(500, staff.y + 16), qRgb(255, 255, 255));
}

} // namespace
} // namespace jx
