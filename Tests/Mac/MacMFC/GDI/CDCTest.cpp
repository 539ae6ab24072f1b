/*
 * Draws through CDC and its paint variant into small images and checks the pixels, the answers of
 * the setters and the state left on the painter. Most drawing tests create a DCCanvas, select
 * tools, draw, call Finish and then compare single pixels or the bounding box of all ink. Others
 * attach a painter themselves or paint straight into a CBitmap buffer. A recording paint device
 * stands in for a printer where the question is whether a shape is stroked, not how it looks. The
 * last test runs the same calls on a DC that has no painter.
 */
#include "GDI/CDC.h"
#include "DibTestData.h"
#include "../WinApi/WarningCapture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CWnd.h"
#include "DCCanvas.h"
#include "GDI/CBitmap.h"
#include "GDI/CBrush.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"
#include "GDI/CRgn.h"

namespace jx {
namespace {

using test::DCCanvas;
using test::Extent;
using test::InkBox;

using test::kBlack;
using test::kWhite;
// A QRgb has red in the higher byte and alpha on top, whereas RGB() puts red in the lowest byte.
// These constants are what RGB(255, 0, 0) and RGB(0, 255, 0) look like once drawn.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;

// A window whose client rectangle the test chooses.
class ClientWnd : public CWnd {
public:
    explicit ClientWnd(const CRect& rect) : m_client(rect) {}
    void GetClientRect(LPRECT rect) const override { *rect = m_client; }
    CRect m_client;
};

TEST(CDC, RegistryFindsTheFirstLiveDCOfAPainter)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    // The painter lives on the heap because it must outlast the DC in the inner block, which gives
    // it back through Detach.
    auto* painter = new QPainter(&image);
    {
        CDC first;
        ASSERT_TRUE(first.Attach(painter));
        EXPECT_EQ(first.m_hAttribDC, painter);
        EXPECT_EQ(CDC::FromHandle(painter), &first);

        // A DC lent the painter for one call is found after the owner and
        // hands it back undestroyed and unclipped.
        CDC* temp = CDC::NewTempDC(painter);
        EXPECT_EQ(CDC::FromHandle(painter), &first);
        // The clip is set only to prove that DeleteTempDC removes it again while leaving the
        // painter active.
        temp->IntersectClipRect(0, 0, 2, 2);
        EXPECT_TRUE(painter->hasClipping());
        CDC::DeleteTempDC(temp);
        EXPECT_TRUE(painter->isActive());
        EXPECT_FALSE(painter->hasClipping());

        EXPECT_EQ(first.Detach(), painter);
        EXPECT_EQ(first.m_hAttribDC, nullptr);
        EXPECT_EQ(CDC::FromHandle(painter), nullptr);
        EXPECT_FALSE(first.Attach(nullptr));
    }
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
    // Detach left the painter with the test, which frees it here, before the image it paints on
    // goes out of scope.
    delete painter;
}

TEST(CDC, EveryDCStartsWithTheSharedDefaultFont)
{
    CDC first;
    CPaintDC second(nullptr);
    ASSERT_NE(first.m_pFont, nullptr);
    // Comparing the pointers shows that both kinds of DC use one font object, not two equal ones.
    EXPECT_EQ(first.m_pFont, second.m_pFont);
    EXPECT_EQ(first.m_pFont->m_logFont.lfHeight, 10);
    EXPECT_STREQ(first.m_pFont->m_logFont.lfFaceName, "Geneva");
}

TEST(CDC, SettersAnswerThePreviousState)
{
    CDC dc;
    // Each setter is checked by the answer of the next call: the first answers the initial value,
    // the second proves that the new one was stored.
    EXPECT_EQ(dc.SetTextColor(RGB(1, 2, 3)), 0u);
    EXPECT_EQ(dc.SetTextColor(0), RGB(1, 2, 3));
    EXPECT_EQ(dc.SetBkColor(0), 0xFFFFFFu);
    EXPECT_EQ(dc.SetBkMode(2), 0);
    EXPECT_EQ(dc.SetTextAlign(TA_CENTER), 0u);
    EXPECT_EQ(dc.SetTextAlign(0), TA_CENTER);

    EXPECT_EQ(dc.SetViewportOrg(10, 20), CPoint(0, 0));
    // The answer is the origin before the shift. The new origin is the sum, (10 + 1, 20 + 2).
    EXPECT_EQ(dc.OffsetViewportOrg(1, 2), CPoint(10, 20));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(11, 22));

    CPen pen(PS_SOLID, 1, 0);
    CBrush brush(RGB(255, 0, 0));
    CFont font;
    CFont* defaultFont = dc.m_pFont;
    EXPECT_EQ(dc.SelectObject(&pen), nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), &pen);
    // The cast picks the overload, since a bare nullptr would fit several of them. Selecting null
    // still answers the pen that was current.
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), &pen);
    EXPECT_EQ(dc.SelectObject(&brush), nullptr);
    EXPECT_EQ(dc.SelectObject(&font), defaultFont);
    EXPECT_EQ(dc.SelectObject(static_cast<CFont*>(nullptr)), &font);
    CBitmap bitmap;
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr);
    EXPECT_FALSE(dc.IsPrinting());
}

TEST(CDC, LineToUsesThePositionStoredWithItsOwnOrigin)
{
    DCCanvas canvas(120, 60);
    canvas.dc->MoveTo(0, 0);
    canvas.dc->SetViewportOrg(100, 50);
    // The start was stored as (0, 0) under the old origin and is not moved by the new one. The end
    // point gets the new origin added, so the line runs from (0, 0) to (100, 50) and passes (50,
    // 25).
    EXPECT_TRUE(canvas.dc->LineTo(0, 0));
    // The stored position includes the origin, and MoveTo answers it that way, without taking the
    // origin off again.
    EXPECT_EQ(canvas.dc->MoveTo(3, 3), CPoint(100, 50));
    canvas.Finish();
    EXPECT_EQ(canvas.At(0, 0), kBlack);
    EXPECT_EQ(canvas.At(50, 25), kBlack);
    EXPECT_EQ(canvas.At(100, 50), kBlack);
    EXPECT_EQ(InkBox(canvas.image), QRect(0, 0, 101, 51));
}

TEST(CDC, RectangleFillsInsideAndOutlinesWithBlackWithoutAPen)
{
    DCCanvas canvas(20, 20);
    CBrush red(RGB(255, 0, 0));
    canvas.dc->SelectObject(&red);
    // The corners are given in reverse and must be put in order first. The right and bottom edges
    // are exclusive, so the box from 5 to 10 covers pixels 5 to 9.
    EXPECT_TRUE(canvas.dc->Rectangle(10, 10, 5, 5));
    canvas.Finish();
    EXPECT_EQ(InkBox(canvas.image), QRect(5, 5, 5, 5)) << "columns and rows 5 to 9";
    // The default pen is 0.9 pixels wide: its pixels are nearly black.
    const auto dark = [&](int x, int y) {
        const QRgb pixel = canvas.At(x, y);
        // A pen covering nine tenths of a pixel lets about a tenth of the red fill through,
        // roughly 26 of 255, which is still under 0x30.
        return qRed(pixel) < 0x30 && qGreen(pixel) < 0x30 && qBlue(pixel) < 0x30;
    };
    for (int i = 5; i <= 9; ++i) {
        EXPECT_TRUE(dark(i, 5)) << i;
        EXPECT_TRUE(dark(i, 9)) << i;
        EXPECT_TRUE(dark(5, i)) << i;
        EXPECT_TRUE(dark(9, i)) << i;
    }
    EXPECT_EQ(canvas.At(6, 6), kRed);
    EXPECT_EQ(canvas.At(8, 8), kRed);
}

TEST(CDC, RectanglesInTheirPensColourCoverTheWholeBox)
{
    // Staff lines and stems: one pixel thin, pen and brush alike. Every
    // pixel of the box is inked, the ends too, and none outside it.
    DCCanvas canvas(20, 20);
    CBrush black(RGB(0, 0, 0));
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    canvas.dc->SelectObject(&black);
    canvas.dc->SelectObject(&pen);
    canvas.dc->Rectangle(5, 2, 6, 12);
    // Here left and right are swapped: the box covers columns 8 to 17 of row 15, which is QRect(8,
    // 15, 10, 1) below.
    canvas.dc->Rectangle(18, 15, 8, 16);
    canvas.dc->Rectangle(1, 14, 4, 18);
    canvas.Finish();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = QRect(5, 2, 1, 10).contains(x, y) || QRect(8, 15, 10, 1).contains(x, y)
                || QRect(1, 14, 3, 4).contains(x, y);
            // The colours must match exactly. A partly covered pixel at an end or edge would be
            // grey and fail, unlike in the test above, which accepts nearly black.
            EXPECT_EQ(canvas.At(x, y), inside ? kBlack : kWhite) << x << "," << y;
        }
    }
}

TEST(CDC, NullPenDropsTheRectangleOutlineButNotLines)
{
    DCCanvas canvas(20, 20);
    CBrush red(RGB(255, 0, 0));
    CPen pen;
    ASSERT_TRUE(pen.CreateStockObject(NULL_PEN));
    canvas.dc->SelectObject(&red);
    canvas.dc->SelectObject(&pen);
    canvas.dc->Rectangle(5, 5, 10, 10);
    canvas.dc->MoveTo(0, 15);
    // The null pen affects only outlines here; the line is still drawn in black.
    canvas.dc->LineTo(19, 15);
    canvas.Finish();
    EXPECT_EQ(canvas.At(5, 5), kRed);
    EXPECT_EQ(canvas.At(8, 8), kRed);
    // Without an outline the fill stops one pixel short of the right and bottom edges: the box
    // covers columns and rows 5 to 8.
    EXPECT_EQ(canvas.At(9, 9), kWhite);
    EXPECT_EQ(canvas.At(10, 15), kBlack);
}

TEST(CDC, FillsTakeTheViewportOrigin)
{
    DCCanvas canvas(20, 20);
    CBrush green(RGB(0, 255, 0));
    const CRect rect(1, 1, 5, 4);
    canvas.dc->SetViewportOrg(3, 2);
    // The rectangle is given by its edges: (1, 1) to (5, 4) moved by (3, 2) starts at (4, 3) and
    // is 4 x 3 pixels large.
    canvas.dc->FillRect(&rect, &green);
    canvas.dc->SetViewportOrg(3, 10);
    CBrush red(RGB(255, 0, 0));
    canvas.dc->SelectObject(&red);
    // PatBlt takes a width and a height instead of edges. With the origin (3, 10) the area starts
    // at (4, 11), which is row 1 of the lower half copied below.
    EXPECT_TRUE(canvas.dc->PatBlt(1, 1, 4, 3, 0));
    canvas.Finish();

    QImage top = canvas.image.copy(0, 0, 20, 10);
    EXPECT_EQ(InkBox(top), QRect(4, 3, 4, 3));
    EXPECT_EQ(canvas.At(4, 3), kGreen);
    QImage bottom = canvas.image.copy(0, 10, 20, 10);
    EXPECT_EQ(InkBox(bottom), QRect(4, 1, 4, 3));
    EXPECT_EQ(canvas.At(7, 13), kRed);
}

TEST(CDC, FillSolidRectCoversItsSizeInTheColour)
{
    DCCanvas canvas(20, 20);
    canvas.dc->SetViewportOrg(2, 2);
    const CRect rect(1, 1, 6, 4);
    canvas.dc->FillSolidRect(&rect, RGB(0, 255, 0));
    canvas.Finish();
    const QRect box = InkBox(canvas.image);
    // The size is the difference of the edges, 6 - 1 by 4 - 1. The corners are then read relative
    // to the box that was found.
    EXPECT_EQ(box.size(), QSize(5, 3));
    EXPECT_EQ(canvas.At(box.left(), box.top()), kGreen);
    EXPECT_EQ(canvas.At(box.right(), box.bottom()), kGreen);
}

TEST(CDC, PaintDCBrushFillsNothingUntilMadeOpaque)
{
    DCCanvas canvas(10, 10);
    // No brush has been selected, so this call uses the one the DC starts with, and that paints
    // nothing. Only the middle one of the three calls may leave ink.
    canvas.dc->PatBlt(0, 0, 4, 4, 0);
    canvas.dc->MakeBrushOpaque();
    canvas.dc->PatBlt(5, 5, 2, 2, 0);
    canvas.dc->MakeBrushTransparent();
    canvas.dc->PatBlt(0, 5, 2, 2, 0);
    canvas.Finish();
    EXPECT_EQ(InkBox(canvas.image), QRect(5, 5, 2, 2));
    EXPECT_EQ(canvas.At(5, 5), kBlack);
}

TEST(CDC, PolygonFillsWithTheOddEvenRule)
{
    DCCanvas canvas(30, 30);
    CBrush red(RGB(255, 0, 0));
    // The outline needs the fill's colour because the path also runs along the diagonal between
    // the two squares, and the pixel checked at (4, 4) lies on it.
    CPen redPen(PS_SOLID, 1, RGB(255, 0, 0));
    canvas.dc->SelectObject(&red);
    canvas.dc->SelectObject(&redPen);
    canvas.dc->SetViewportOrg(2, 2);
    // The inner square is walked inside the outer one: a hole.
    const POINT points[] = {{0, 0},  {20, 0},  {20, 20}, {0, 20}, {0, 0},
                            {5, 5},  {5, 15},  {15, 15}, {15, 5}, {5, 5}};
    EXPECT_TRUE(canvas.dc->Polygon(points, 10));
    canvas.Finish();
    EXPECT_EQ(canvas.At(4, 4), kRed);
    // With the origin taken off this is (10, 10), which both squares enclose. It counts as crossed
    // twice and stays unfilled, while a point between the squares is crossed once.
    EXPECT_EQ(canvas.At(12, 12), kWhite);
    EXPECT_EQ(canvas.At(27, 27), kWhite);
}

TEST(CDC, PolyBezierNeedsFourPoints)
{
    DCCanvas canvas(30, 30);
    const POINT points[] = {{0, 10}, {10, 0}, {20, 20}, {29, 10}};
    // A curve needs a start point, two control points and an end point, so three points are
    // refused.
    EXPECT_FALSE(canvas.dc->PolyBezier(points, 3));
    EXPECT_TRUE(canvas.dc->PolyBezier(points, 4));
    canvas.Finish();
    const QRect box = InkBox(canvas.image);
    // The curve starts at x 0 and ends at x 29, and its control points lie between them, so the
    // ink spans the full width of the image.
    EXPECT_EQ(box.left(), 0);
    EXPECT_EQ(box.right(), 29);
    EXPECT_EQ(canvas.At(0, 10), kBlack);
}

TEST(CDC, FrameRectOutlinesWithTheBrushAndKeepsThePainter)
{
    DCCanvas canvas(12, 12);
    CBrush green(RGB(0, 255, 0));
    const CRect rect(8, 6, 2, 2);
    QPainter* painter = canvas.dc->m_hDC;
    // FrameRect has to draw in the brush's colour, so the pen is noted first to show that any
    // change to the painter is undone afterwards.
    const QPen penBefore = painter->pen();
    canvas.dc->FrameRect(&rect, &green);
    EXPECT_EQ(painter->pen(), penBefore);
    canvas.Finish();
    // The reversed corners are put in order, giving columns 2 to 7 and rows 2 to 5. The frame is
    // one pixel wide and leaves the middle untouched.
    EXPECT_EQ(InkBox(canvas.image), QRect(2, 2, 6, 4));
    EXPECT_EQ(canvas.At(2, 2), kGreen);
    EXPECT_EQ(canvas.At(7, 5), kGreen);
    EXPECT_EQ(canvas.At(4, 4), kWhite);
}

TEST(CDC, DrawBitmapScalesTheWholePixmapWithoutTheOrigin)
{
    const BYTE grey[] = {0, 255, 255, 0};
    CBitmap bitmap;
    bitmap.CreateFromGray(2, 2, grey);
    DCCanvas canvas(8, 8);
    canvas.dc->SetViewportOrg(4, 4);
    // The empty source rectangle stands for the whole pixmap. Each of its 2 x 2 pixels becomes a
    // block of 2 x 2, and the block at (0, 0) shows that the origin of (4, 4) was not added.
    canvas.dc->DrawBitmap(CRect(0, 0, 4, 4), &bitmap, CRect());
    canvas.Finish();
    EXPECT_EQ(canvas.At(0, 0), kBlack);
    EXPECT_EQ(canvas.At(1, 1), kBlack);
    EXPECT_EQ(canvas.At(2, 0), kWhite);
    EXPECT_EQ(canvas.At(3, 3), kBlack);
    EXPECT_EQ(InkBox(canvas.image), QRect(0, 0, 4, 4));
}

TEST(CDC, SelectBitmapBitsPaintsIntoThePixelBuffer)
{
    CBitmap none;
    CDC dc;
    EXPECT_FALSE(dc.SelectBitmapBits(&none));

    const std::vector<BYTE> grey(4 * 3, 255);
    CBitmap bitmap;
    bitmap.CreateFromGray(4, 3, grey.data());
    ASSERT_TRUE(dc.SelectBitmapBits(&bitmap));
    CBrush red(RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.PatBlt(1, 1, 2, 1, 0);
    // Ending the DC closes the painting before the buffer is read. The second call has nothing
    // left to end and answers false.
    EXPECT_TRUE(dc.DeleteDC());
    EXPECT_FALSE(dc.DeleteDC());

    const auto* pixels = reinterpret_cast<const std::uint32_t*>(bitmap.m_pBits);
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
    // The buffer is 4 pixels wide, so index 4 + 1 is column 1 of row 1. The 2 x 1 area covers just
    // this pixel and the next.
    EXPECT_EQ(pixels[4 + 1], 0xFFFF0000u);
    EXPECT_EQ(pixels[4 + 2], 0xFFFF0000u);
    EXPECT_EQ(pixels[4 + 3], 0xFFFFFFFFu);

    // A DC that is destroyed while painting ends the painting itself.
    CDC again;
    EXPECT_TRUE(again.SelectBitmapBits(&bitmap));
    // Selecting again while the DC still paints has to end the first painting, because Qt allows
    // only one active painter on an image.
    EXPECT_TRUE(again.SelectBitmapBits(&bitmap));
}

TEST(CDC, PaintDCClipsNothingUntilAClipIsSet)
{
    ClientWnd window(CRect(0, 0, 30, 20));
    DCCanvas canvas(40, 40, &window);
    CRect box;
    // NULLREGION here means that no clip is set, not that nothing can be drawn. The box then falls
    // back to the window's client rectangle.
    EXPECT_EQ(canvas.dc->GetClipBox(&box), NULLREGION);
    EXPECT_EQ(box, CRect(0, 0, 30, 20));
    EXPECT_FALSE(canvas.dc->m_hDC->hasClipping());

    EXPECT_EQ(canvas.dc->IntersectClipRect(2, 3, 10, 12), 1);
    EXPECT_EQ(canvas.dc->GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(2, 3, 10, 12));
    // Clip rectangles are painter coordinates: the origin is not added.
    canvas.dc->SetViewportOrg(5, 5);
    // The origin cancels the offset of -5, so the fill covers the whole image and the ink that is
    // left shows the clip alone: 10 - 2 = 8 by 12 - 3 = 9 pixels.
    canvas.dc->FillSolidRect(-5, -5, 40, 40, RGB(255, 0, 0));
    EXPECT_EQ(InkBox(canvas.image), QRect(2, 3, 8, 9));

    // A null region removes the clip from the painter as well, not just from the DC's own record.
    EXPECT_EQ(canvas.dc->SelectClipRgn(nullptr), 1);
    EXPECT_EQ(canvas.dc->GetClipBox(&box), NULLREGION);
    EXPECT_EQ(box, CRect(0, 0, 30, 20));
    EXPECT_FALSE(canvas.dc->m_hDC->hasClipping());
    canvas.dc->FillSolidRect(-5, -5, 40, 40, RGB(0, 255, 0));
    canvas.Finish();
    EXPECT_EQ(canvas.At(39, 39), kGreen) << "beyond the client rectangle too";
}

TEST(CDC, IntersectClipRectWithoutAnOwnerClipsToTheRectangle)
{
    DCCanvas canvas(20, 20);
    canvas.dc->IntersectClipRect(2, 3, 10, 12);
    CRect box;
    EXPECT_EQ(canvas.dc->GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(2, 3, 10, 12));
    // The second call narrows the first clip and does not replace it: (2, 3, 10, 12) and (5, 0,
    // 20, 20) share (5, 3, 10, 12).
    canvas.dc->IntersectClipRect(5, 0, 20, 20);
    EXPECT_EQ(canvas.dc->GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(5, 3, 10, 12));
    canvas.dc->FillSolidRect(-1, -1, 20, 20, RGB(255, 0, 0));
    canvas.Finish();
    EXPECT_EQ(InkBox(canvas.image), QRect(5, 3, 5, 9));
}

TEST(CDC, SelectClipRgnCopiesAComplexRegion)
{
    DCCanvas canvas(20, 20);
    CRect box;
    EXPECT_EQ(canvas.dc->GetClipBox(&box), NULLREGION);

    CRgn first;
    CRgn second;
    CRgn both;
    first.CreateRectRgn(0, 0, 5, 5);
    second.CreateRectRgn(10, 10, 15, 15);
    both.CombineRgn(&first, &second, RGN_OR);
    canvas.dc->SelectClipRgn(&both);
    both.CreateRectRgn(0, 0, 1, 1);   // the DC keeps its own copy
    EXPECT_EQ(canvas.dc->GetClipBox(&box), COMPLEXREGION);
    // The box encloses both squares, including the gap between them.
    EXPECT_EQ(box, CRect(0, 0, 15, 15));

    canvas.dc->FillSolidRect(-1, -1, 20, 20, RGB(255, 0, 0));
    canvas.Finish();
    EXPECT_EQ(canvas.At(2, 2), kRed);
    EXPECT_EQ(canvas.At(12, 12), kRed);
    // This pixel lies within the enclosing box but in neither square, so the clip must follow the
    // region itself and not its box.
    EXPECT_EQ(canvas.At(7, 7), kWhite);
    EXPECT_EQ(canvas.At(17, 2), kWhite);
}

TEST(CDC, SetROP2WarnsForAnyModeButNot)
{
    DCCanvas canvas(4, 4);
    QPainter* painter = canvas.dc->m_hDC;
    const char* saved = std::getenv("JX_NOT_IMPLEMENTED");
    // The value is copied because the pointer from getenv may become invalid once the environment
    // is changed. Whether the pointer was null is still needed at the end, to tell an unset
    // variable from an empty one.
    const std::string savedValue = saved != nullptr ? saved : "";
    // The warning appears only while the variable does not silence it, so a setting inherited from
    // outside must not take part.
    unsetenv("JX_NOT_IMPLEMENTED");

    EXPECT_EQ(test::CapturedStderrOf([&] { EXPECT_EQ(canvas.dc->SetROP2(R2_NOT), 0); }), "");
    EXPECT_EQ(painter->compositionMode(), QPainter::RasterOp_NotSource);

    EXPECT_EQ(test::WarningTexts(test::CapturedStderrOf([&] { EXPECT_EQ(canvas.dc->SetROP2(13), 0); })),
              "NOT_IMPLEMENTED_WARN: SetROP2::Mode at Source/Mac/MacMFC/GDI/DC:621\n");
    // The unsupported mode leaves the painter as the earlier R2_NOT call set it.
    EXPECT_EQ(painter->compositionMode(), QPainter::RasterOp_NotSource);

    for (const char* quiet : {"ignore", "ignore_assert"}) {
        setenv("JX_NOT_IMPLEMENTED", quiet, 1);
        EXPECT_EQ(test::CapturedStderrOf([&] { canvas.dc->SetROP2(13); }), "") << quiet;
    }
    // The environment is shared by the whole process, so later tests must find it as it was.
    if (saved != nullptr)
        setenv("JX_NOT_IMPLEMENTED", savedValue.c_str(), 1);
    else
        unsetenv("JX_NOT_IMPLEMENTED");
}

TEST(CDC, DeviceCapsAnswerTheDeviceResolution)
{
    DCCanvas canvas(4, 4);
    EXPECT_EQ(canvas.dc->GetDeviceCaps(LOGPIXELSX), canvas.image.logicalDpiX());
    EXPECT_EQ(canvas.dc->GetDeviceCaps(LOGPIXELSY), canvas.image.logicalDpiY());
    // An index other than the two resolutions tried above is answered with 0, as is a DC without a
    // painter.
    EXPECT_EQ(canvas.dc->GetDeviceCaps(8), 0);
    EXPECT_EQ(canvas.dc->GetNearestColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    CDC noPainter;
    EXPECT_EQ(noPainter.GetDeviceCaps(LOGPIXELSX), 0);
}

// A device of printer resolution that records, for every shape drawn on
// it, whether the painter's pen strokes it.
class StrokeRecordingDevice : public QPaintDevice {
public:
    StrokeRecordingDevice() : m_engine(*this) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    // Gets one entry for each recorded drawing call, in the order in which the shapes arrive.
    std::vector<bool> stroked;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            // The width and height are 7200 dots at 7200 dots per inch, so the page measures one
            // inch each way.
            return 7200;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 7200;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            // Qt expects this metric as the pixel ratio times a fixed scale, so returning the bare
            // scale means a ratio of 1. The default of 1 would be read as a ratio close to zero.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features keeps QPainter from emulating what an engine lacks, which could
        // reach the callbacks as other shapes than those drawn.
        explicit Engine(StrokeRecordingDevice& device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            // The engine is told of the pen only when it changes, so the last one has to be kept
            // for the shapes that follow.
            if (state.state() & DirtyPen)
                m_pen = state.pen();
        }
        void drawRects(const QRectF*, int) override { Record(); }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { Record(); }
        void drawPath(const QPainterPath&) override { Record(); }
        void drawEllipse(const QRectF&) override { Record(); }
        // The base class requires this function. Pixmaps have no outline, so they are not
        // recorded.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        Type type() const override { return User; }

    private:
        // A pen style of NoPen means that the shape is only filled; any other style counts as
        // stroked.
        void Record() { m_device.stroked.push_back(m_pen.style() != Qt::NoPen); }
        StrokeRecordingDevice& m_device;
        QPen m_pen;
    };
    mutable Engine m_engine;
};

// A PDF viewer draws every stroke at least one of its own pixels wide: on a
// device of printer resolution a one-dot outline in the fill's colour,
// which adds nothing, is left out, so printed staff lines, stems and beams
// keep their thickness; an outline of another colour stays.
TEST(CDC, PrintedShapesFilledInThePenColourCarryNoOutline)
{
    const struct {
        COLORREF fill;
        bool outlined;
    } cases[] = {{RGB(0, 0, 0), false}, {RGB(255, 0, 0), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outlined);
        StrokeRecordingDevice device;
        {
            QPainter painter(&device);
            CDC dc;
            dc.Attach(&painter);
            CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
            CBrush brush(c.fill);
            dc.SelectObject(&pen);
            dc.SelectObject(&brush);
            // The bar is 1511 - 1440 = 71 dots high, about a hundredth of an inch at this
            // resolution.
            dc.Rectangle(720, 1440, 6480, 1511);
            const POINT beam[] = {{720, 4320}, {6480, 4320}, {6480, 4391}, {720, 4391}};
            dc.Polygon(beam, 4);
            dc.Ellipse(720, 5000, 900, 5180);
            // The painter belongs to this block, so it is taken back before the DC goes. The block
            // ends the painting before the records are read.
            dc.Detach();
        }
        // Without this check the expected count of 0 would also be met if no shape had reached the
        // device at all.
        ASSERT_FALSE(device.stroked.empty());
        // The rectangle, the polygon and the ellipse must each be stroked once when the colours
        // differ.
        EXPECT_EQ(std::count(device.stroked.begin(), device.stroked.end(), true), c.outlined ? 3 : 0);
    }
}

TEST(CDC, DCWithoutPainterDrawsNothing)
{
    ClientWnd window(CRect(0, 0, 30, 20));
    CPaintDC dc(&window);
    EXPECT_EQ(dc.m_hDC, nullptr);
    // The window was passed in, yet without a painter the DC has no owner either.
    EXPECT_EQ(dc.m_pOwner, nullptr);
    const CRect rect(0, 0, 5, 5);
    const POINT points[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_FALSE(dc.LineTo(3, 3));
    EXPECT_FALSE(dc.Rectangle(&rect));
    EXPECT_FALSE(dc.Ellipse(&rect));
    EXPECT_FALSE(dc.Polygon(points, 4));
    EXPECT_FALSE(dc.PolyBezier(points, 4));
    EXPECT_FALSE(dc.PatBlt(0, 0, 1, 1, 0));
    EXPECT_FALSE(dc.TextOut(0, 0, "a", 1));
    // These two have no result to check; they only have to return without a painter to draw on.
    dc.FillSolidRect(&rect, 0);
    dc.DrawFocusRect(&rect);
    // Clipping still answers 1, as it does with a painter, while the drawing calls above answer
    // false.
    EXPECT_EQ(dc.IntersectClipRect(&rect), 1);
    EXPECT_EQ(Extent(dc.GetTextExtent("abc", 3)), std::make_pair(0, 0));
    EXPECT_FALSE(dc.DeleteDC());
    EXPECT_EQ(dc.Detach(), nullptr);
}

} // namespace
} // namespace jx
