// Text through the device context. Placement is checked against the same
// text drawn straight on a QPainter at the expected baseline point.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <optional>

#include "CString.h"
#include "DCCanvas.h"
#include "GDI/CDC.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"

namespace jx {
namespace {

using test::DCCanvas;
using test::Extent;
using test::InkBox;

constexpr int kWidth = 200;
// QImage equality compares size as well as pixels, so the canvas and the reference both have to be
// built from these two constants.
constexpr int kHeight = 80;
// The height is negative and its sign shows up in results: the CString extent and tmHeight give
// -16, while the pointer extent gives 16. The expected baselines below are worked out from 16.
constexpr int kFontHeight = -16;

// A font is its own handle and cannot be copied: the tests make theirs in
// place.
struct TestFont : CFont {
    // Orientation counts tenths of a degree, so 900 is a quarter turn. A width of 0 keeps the
    // natural width of the face.
    explicit TestFont(int nOrientation = 0, int nWidth = 0, const char* face = "DejaVu Sans", int nWeight = 400)
    {
        CreateFont(kFontHeight, nWidth, 0, nOrientation, nWeight, 0, 0, 0, 0, 0, 0, 0, 0, face);
    }
};

// The text drawn directly at a baseline point, optionally clipped.
QImage Reference(const CFont& font, const QString& text, int x, int y, std::optional<QRect> clip = std::nullopt)
{
    // An unlike pixel format would make the comparison with the canvas fail even where the same
    // ink was drawn.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (clip)
        painter.setClipRect(*clip);
    // The pen comes from CPen, as the context's own would, so colour and width match what the
    // tests expect of the canvas.
    painter.setPen(CPen(PS_SOLID, 0, 0).m_pen);
    painter.setFont(font.ToQFont(&image));
    painter.drawText(x, y, text);
    // Ending the painter releases the image before it is handed back.
    painter.end();
    return image;
}

int Advance(const CFont& font, const QString& text)
{
    // Nothing is painted here. The image only supplies the resolution that turns the font height
    // into glyph widths, so one pixel is enough.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetrics(font.ToQFont(&device), &device).horizontalAdvance(text);
}

TEST(CDCText, TextOutAlignsOnTheFontBox)
{
    TestFont font;
    const int w = Advance(font, "Hg");
    // x and y are the expected baseline point. From (105, 43), TA_TOP moves the baseline down by
    // the height to 59, TA_BASELINE keeps 43 and TA_BOTTOM lifts it by 4 to 39. Centring moves
    // left by half the advance, rounded down as an integer, and TA_RIGHT by all of it.
    struct Case {
        UINT align;
        int x;
        int y;
    };
    // Point (100, 40) plus the origin (5, 3).
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 105, 43 + 16},
        {TA_CENTER | TA_BASELINE, 105 - w / 2, 43},
        {TA_RIGHT | TA_BOTTOM, 105 - w, 43 - 4},
    };
    for (const Case& c : cases) {
        // Each case gets a new canvas, since ink left by an earlier alignment would break the
        // whole-image comparison.
        DCCanvas canvas(kWidth, kHeight);
        canvas.dc->SelectObject(&font);
        canvas.dc->SetTextAlign(c.align);
        canvas.dc->SetViewportOrg(5, 3);
        EXPECT_TRUE(canvas.dc->TextOut(100, 40, CString("Hg")));
        EXPECT_EQ(canvas.Finish(), Reference(font, "Hg", c.x, c.y)) << "alignment " << c.align;
    }
}

TEST(CDCText, TextOutDrawsExactlyCountBytes)
{
    TestFont font;
    DCCanvas canvas(kWidth, kHeight);
    canvas.dc->SelectObject(&font);
    canvas.dc->SetTextAlign(TA_BASELINE);
    // The count ends the text, not the terminator: 2 of the 5 bytes are used and XYZ must leave no
    // ink.
    canvas.dc->TextOut(10, 40, "HgXYZ", 2);
    EXPECT_EQ(canvas.Finish(), Reference(font, "Hg", 10, 40));
}

TEST(CDCText, TextOutStretchesToTheFontWidthAndTurnsVertical)
{
    TestFont plain;
    // Averaging over four letters gives the natural advance of one H. Asking for twice that as the
    // font width should double the text sideways only.
    const int average = Advance(plain, "HHHH") / 4;
    TestFont wide(0, 2 * average);
    TestFont vertical(900);
    TestFont slanted(450);

    DCCanvas plainCanvas(kWidth, kHeight);
    plainCanvas.dc->SelectObject(&plain);
    plainCanvas.dc->TextOut(10, 10, "HHHH", 4);
    const QRect plainBox = InkBox(plainCanvas.Finish());

    DCCanvas wideCanvas(kWidth, kHeight);
    wideCanvas.dc->SelectObject(&wide);
    wideCanvas.dc->TextOut(10, 10, "HHHH", 4);
    const QRect wideBox = InkBox(wideCanvas.Finish());
    // Four pixels of slack cover rounding and the side bearings, which are not ink. The height
    // gets no slack because the stretch must not touch it.
    EXPECT_NEAR(wideBox.width(), 2 * plainBox.width(), 4);
    EXPECT_EQ(wideBox.height(), plainBox.height());

    DCCanvas verticalCanvas(kWidth, kHeight);
    verticalCanvas.dc->SelectObject(&vertical);
    verticalCanvas.dc->SetTextAlign(TA_BASELINE);
    verticalCanvas.dc->TextOut(40, 70, "HHHH", 4);
    const QRect verticalBox = InkBox(verticalCanvas.Finish());
    // A quarter turn swaps the sides of the ink box, so the unrotated text serves as the measure.
    EXPECT_EQ(verticalBox.height(), plainBox.width());
    EXPECT_EQ(verticalBox.width(), plainBox.height());
    EXPECT_LE(verticalBox.right(), 40) << "upward text stands left of its baseline";

    DCCanvas slantedCanvas(kWidth, kHeight);
    slantedCanvas.dc->SelectObject(&slanted);
    // At 45 degrees the call still answers TRUE but leaves the canvas blank, so the return value
    // does not tell whether ink was drawn.
    EXPECT_TRUE(slantedCanvas.dc->TextOut(10, 10, "HHHH", 4));
    EXPECT_TRUE(InkBox(slantedCanvas.Finish()).isEmpty());
}

TEST(CDCText, DrawTextPlacesTheBaselineInTheRectangle)
{
    TestFont font;
    const int w = Advance(font, "Hg");
    // The moved rectangle is (25, 15, 185, 55). DT_TOP puts the baseline 12 below the top, at 27.
    // DT_VCENTER gives (16 + 15 + 55) / 2 = 43, and DT_BOTTOM gives 55 - 8 = 47. Horizontally, the
    // advance w is centred between 25 and 185 or ends at 185.
    struct Case {
        UINT format;
        int x;
        int y;
    };
    // Rectangle (20, 10, 180, 50) moved by the origin (5, 5); height 16.
    const Case cases[] = {
        {DT_LEFT | DT_TOP, 25, 15 + 12},
        {DT_CENTER | DT_VCENTER, (25 + 185 - w) / 2, (16 + 15 + 55) / 2},
        {DT_RIGHT | DT_BOTTOM, 185 - w, 55 - 8},
    };
    for (const Case& c : cases) {
        DCCanvas canvas(kWidth, kHeight);
        canvas.dc->SelectObject(&font);
        canvas.dc->SetViewportOrg(5, 5);
        CRect rect(20, 10, 180, 50);
        // This overload answers 0 even though it draws, so the image comparison is what proves the
        // text came out.
        EXPECT_EQ(canvas.dc->DrawText(CString("Hg"), &rect, c.format), 0);
        // The origin is applied to a working position only; the caller's rectangle comes back
        // unmoved.
        EXPECT_EQ(rect, CRect(20, 10, 180, 50));
        EXPECT_EQ(canvas.Finish(), Reference(font, "Hg", c.x, c.y, QRect(25, 15, 160, 40)))
            << "format " << c.format;
    }
}

TEST(CDCText, DrawTextClipsToItsRectangleThenRestoresTheDCClip)
{
    TestFont font;
    DCCanvas canvas(kWidth, kHeight);
    canvas.dc->SelectObject(&font);
    // This clip is wider than the text rectangle, so a clip left behind by DrawText would show as
    // a smaller box below.
    canvas.dc->IntersectClipRect(0, 0, 150, 80);
    CRect rect(10, 10, 20, 40);
    canvas.dc->DrawText("Hello world", -1, &rect, DT_LEFT);
    QPainter* painter = canvas.dc->m_hDC;
    ASSERT_TRUE(painter->hasClipping());
    EXPECT_EQ(painter->clipBoundingRect().toRect(), QRect(0, 0, 150, 80));
    const QRect clipped = InkBox(canvas.image);
    EXPECT_GE(clipped.left(), 10);
    // The right edge of a CRect is exclusive: a rectangle ending at 20 has 19 as its last column.
    EXPECT_LE(clipped.right(), 19);

    // This rectangle lies below the first one, so its ink can be examined apart from the clipped
    // text.
    CRect wideOpen(10, 50, 20, 80);
    canvas.dc->DrawText("Hello world", -1, &wideOpen, DT_NOCLIP);
    canvas.Finish();
    // The strip is copied from column 0, so x keeps its meaning. Ink beyond 40 has left the
    // rectangle, which ends at 20.
    EXPECT_GT(InkBox(canvas.image.copy(0, 50, kWidth, 30)).right(), 40);
}

TEST(CDCText, DrawTextEndEllipsisCutsTheText)
{
    TestFont font;
    const QString text = "Hello world";
    // The dots take their share of the 60 pixels first, and the text gets what remains.
    const int limit = 60 - Advance(font, "...");
    int fit = 0;
    // Grows the prefix one character at a time until the next one would pass the limit, which
    // gives the longest prefix that still leaves room for the dots.
    while (fit < text.size() && Advance(font, text.left(fit + 1)) <= limit)
        ++fit;
    // These two checks make sure the 60 pixel case really cuts inside the text, whatever font the
    // machine supplies.
    ASSERT_GT(fit, 0);
    ASSERT_LT(fit, text.size());

    struct Case {
        int width;
        QString drawn;
    };
    // At width 4 not even the dots need fit; they are drawn all the same and cut by the clip. At
    // 190 the text is expected whole.
    const Case cases[] = {{60, text.left(fit) + "..."}, {4, "..."}, {200 - 10, text}};
    for (const Case& c : cases) {
        DCCanvas canvas(kWidth, kHeight);
        canvas.dc->SelectObject(&font);
        CRect rect(10, 10, 10 + c.width, 50);
        canvas.dc->DrawText(CString("Hello world"), &rect, DT_END_ELLIPSIS);
        // The baseline 22 is the top 10 plus 12, as with DT_TOP.
        EXPECT_EQ(canvas.Finish(), Reference(font, c.drawn, 10, 22, QRect(10, 10, c.width, 40))) << c.width;
    }
}

TEST(CDCText, ExtTextOutClipsToTheRectangleWithinTheDCClip)
{
    TestFont font;
    DCCanvas canvas(kWidth, kHeight);
    canvas.dc->SelectObject(&font);
    canvas.dc->SetViewportOrg(5, 5);
    const CRect rect(10, 10, 60, 40);
    // x takes no origin; the baseline is the moved top plus the height.
    EXPECT_FALSE(canvas.dc->ExtTextOut(10, 999, ETO_CLIPPED, &rect, CString("Hello world"), nullptr));
    // The y of 999 plays no part. The rectangle moves to (15, 15, 65, 45), which gives baseline 31
    // and a clip 50 wide and 30 high. The call answers FALSE although it draws.
    EXPECT_EQ(canvas.Finish(), Reference(font, "Hello world", 10, 15 + 16, QRect(15, 15, 50, 30)));

    DCCanvas clipped(kWidth, kHeight);
    clipped.dc->SelectObject(&font);
    // The context's clip ends at 30 and the rectangle at 60, so only columns 10 to 29 may take
    // ink.
    clipped.dc->IntersectClipRect(0, 0, 30, 80);
    clipped.dc->ExtTextOut(10, 0, ETO_CLIPPED, &rect, CString("Hello world"), nullptr);
    // The narrower clip lasts for the call only; afterwards the context has its own clip back.
    EXPECT_EQ(clipped.dc->m_hDC->clipBoundingRect().toRect(), QRect(0, 0, 30, 80));
    clipped.Finish();
    EXPECT_EQ(clipped.image, Reference(font, "Hello world", 10, 26, QRect(10, 10, 20, 30)));
}

TEST(CDCText, TextExtentsAndMetrics)
{
    TestFont font;
    DCCanvas canvas(kWidth, kHeight);
    canvas.dc->SelectObject(&font);
    const int w = Advance(font, "Hello");
    // The two overloads differ in sign: the CString one passes the font height on as -16, the
    // pointer one answers 16.
    EXPECT_EQ(Extent(canvas.dc->GetTextExtent(CString("Hello"))), std::make_pair(w, -16));
    EXPECT_EQ(Extent(canvas.dc->GetTextExtent("Hello!", 5)), std::make_pair(w, 16));

    TEXTMETRIC metrics{};
    ASSERT_TRUE(canvas.dc->GetTextMetrics(&metrics));
    const QFontMetrics expected(font.ToQFont(&canvas.image), &canvas.image);
    EXPECT_EQ(metrics.tmHeight, -16);
    EXPECT_EQ(metrics.tmAscent, expected.ascent());
    EXPECT_EQ(metrics.tmDescent, expected.descent());
    // Internal leading is ascent plus descent minus tmHeight. As tmHeight is -16, the subtraction
    // turns into adding 16.
    EXPECT_EQ(metrics.tmInternalLeading, expected.ascent() + expected.descent() + 16);
    EXPECT_EQ(metrics.tmAveCharWidth, expected.averageCharWidth());
    EXPECT_EQ(metrics.tmMaxCharWidth, expected.maxWidth());
    EXPECT_EQ(metrics.tmWeight, 400);
    EXPECT_FALSE(canvas.dc->GetTextMetrics(nullptr));

    // A font without a face counts only when it is bold or italic.
    TestFont faceless(0, 0, "");
    TestFont bold(0, 0, "", 700);
    canvas.dc->SelectObject(&faceless);
    EXPECT_FALSE(canvas.dc->GetTextMetrics(&metrics));
    canvas.dc->SelectObject(&bold);
    EXPECT_TRUE(canvas.dc->GetTextMetrics(&metrics));
    EXPECT_EQ(metrics.tmWeight, 700);
}

TEST(CDCText, WithoutAFontOnlyTextOutDraws)
{
    DCCanvas canvas(kWidth, kHeight);
    // The cast gives the null a type, so the call resolves to the overload for fonts.
    canvas.dc->SelectObject(static_cast<CFont*>(nullptr));
    CRect rect(0, 0, kWidth, kHeight);
    EXPECT_EQ(canvas.dc->DrawText(CString("Hello"), &rect, DT_LEFT), 0);
    EXPECT_FALSE(canvas.dc->ExtTextOut(10, 10, 0, &rect, CString("Hello"), nullptr));
    EXPECT_EQ(Extent(canvas.dc->GetTextExtent(CString("Hello"))), std::make_pair(0, 0));
    EXPECT_EQ(Extent(canvas.dc->GetTextExtent("Hello", 5)), std::make_pair(0, 0));
    TEXTMETRIC metrics{};
    EXPECT_FALSE(canvas.dc->GetTextMetrics(&metrics));
    // Checked before TextOut draws on the same canvas, so the blank image speaks for the calls
    // above.
    EXPECT_TRUE(InkBox(canvas.image).isEmpty());

    // No alignment either: the point is the baseline.
    canvas.dc->SetTextAlign(TA_CENTER);
    EXPECT_TRUE(canvas.dc->TextOut(10, 40, CString("Hello")));
    canvas.Finish();
    const QRect box = InkBox(canvas.image);
    ASSERT_FALSE(box.isEmpty());
    // Centred text would reach left of 10, and text hung from its top would reach below 40. Ink
    // inside both limits shows that TA_CENTER was ignored.
    EXPECT_GE(box.left(), 10);
    EXPECT_LE(box.bottom(), 40);
}

} // namespace
} // namespace jx
