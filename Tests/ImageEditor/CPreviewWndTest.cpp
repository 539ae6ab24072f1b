/*
 * Checks a page preview from its arithmetic up to its painted pixels: choosing a whole-number
 * reduction, turning blocks of one-bit ink into grey, and drawing the result centred in a frame.
 * The window cases bind a preview to a frame through the fixture, show a page with known ink, then
 * read back sizes, pixels or content bounds. Ink is placed in full-size page pixels, while
 * selections and bounds are in reduced pixels, so expected bounds are divided by the reduction
 * factor. A failed show also clears the picture kept before it.
 */
#include "CPreviewWnd.h"
#include "Controls/JXQtPaintFrame.h"
#include "GDI/ImageOperations.h"
#include "ImageEditorTestPages.h"
#include "PreviewBitmap.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// A preview bound to a paint frame of the size.
struct PreviewFixture {
    explicit PreviewFixture(int width, int height)
    {
        // The size must be fixed before any page is shown, because the reduction and the centring
        // are worked out from the frame's client area.
        frame.setFixedSize(width, height);
        preview.Attach(&frame);
        preview.PreSubclassWindow();
    }
    // Detaching runs in the destructor body, while both members still exist; after it the preview
    // is destroyed first and the frame last.
    ~PreviewFixture() { preview.Detach(); }

    JXQtPaintFrame frame;
    CPreviewWnd preview;
};

// Page size w by h, client area cw by ch, and the expected factor k.
struct ReductionCase {
    int w, h, cw, ch;
    int k;
};

TEST(CPreviewWnd, ReductionFactorFitsThePage)
{
    // The factor is the larger of the two ratios, rounded up: 2480 / 300 gives 9 and 3508 / 370
    // gives 10, so 10 is needed. A page that already fits stays at 1 and is not enlarged, and a
    // zero page or client side gives 0.
    for (const ReductionCase& c : {ReductionCase{2480, 3508, 300, 370, 10}, {200, 100, 300, 370, 1},
                                   {300, 370, 300, 370, 1}, {3508, 2480, 300, 370, 12}, {2480, 3508, 0, 0, 0},
                                   {2480, 3508, 300, 0, 0}, {0, 10, 300, 370, 0}})
        EXPECT_EQ(PreviewReductionFactor(c.w, c.h, c.cw, c.ch), c.k)
            << c.w << " x " << c.h << " in " << c.cw << " x " << c.ch;
}

TEST(CPreviewWnd, GreyPictureDarkensByInkDensity)
{
    PagePtr page = PaperPage(20, 20);
    InkRect(page.get(), 0, 0, 10, 10);
    // Covers the upper half of the second block: 50 of its 100 pixels, or 127 on a scale of 255.
    InkRect(page.get(), 10, 0, 10, 5);
    const PreviewGrey grey = BuildPreviewGrey(ImageGetBits(page.get()), ImageGetStride(page.get()), 20, 20, 10);
    ASSERT_EQ(grey.width, 2);
    ASSERT_EQ(grey.height, 2);
    // Rows top first: the full block black, the half one 255 - floor((1 -
    // x^2) 255) with x = 1 - 127 / 255, blank blocks white.
    EXPECT_EQ(grey.pixels, (std::vector<BYTE>{0, 65, 255, 255}));
    PagePtr blank = PaperPage(20, 20);
    EXPECT_EQ(BuildPreviewGrey(ImageGetBits(blank.get()), ImageGetStride(blank.get()), 20, 20, 10).pixels,
              std::vector<BYTE>(4, 255));
}

TEST(CPreviewWnd, ShowsAPageReducedAndCentred)
{
    PreviewFixture fixture(300, 370);
    PagePtr page = PaperPage(2480, 3508);
    InkRect(page.get(), 0, 0, 2480, 40);
    EXPECT_TRUE(fixture.preview.ShowImage(page.get(), true));
    EXPECT_EQ(fixture.preview.GetReduction(), 10);
    EXPECT_EQ(fixture.preview.GetPreviewSize().cx, 248);
    EXPECT_EQ(fixture.preview.GetPreviewSize().cy, 350);
    EXPECT_TRUE(fixture.preview.IsBitmapValid());

    fixture.preview.SetSelection(CRect(10, 10, 100, 100));
    // Grabbing renders the frame into a pixmap, so the paint code runs without a window on screen.
    // The picture is a copy, which is why a second grab follows the inversion.
    const QImage picture = fixture.frame.grab().toImage();
    // The space left over is halved: (300 - 248) / 2 = 26 and (370 - 350) / 2 = 10.
    EXPECT_EQ(fixture.preview.GetBitmapOrigin().x, 26);
    EXPECT_EQ(fixture.preview.GetBitmapOrigin().y, 10);
    // The first reduced rows are all ink, the middle paper; the selection
    // frame is dark blue.
    EXPECT_EQ(qGray(picture.pixel(150, 12)), 0);
    EXPECT_EQ(qGray(picture.pixel(150, 200)), 255);
    // The selection is relative to the picture, so the origin is added: this point lies on the
    // bottom edge, at y = 10 + 100, between the side edges at 36 and 126.
    const QColor frameColour = picture.pixelColor(26 + 50, 10 + 100);
    EXPECT_EQ(frameColour.blue(), 0x7D);
    EXPECT_EQ(frameColour.red(), 0);

    fixture.preview.SetInverted(true);
    const QImage inverted = fixture.frame.grab().toImage();
    EXPECT_EQ(qGray(inverted.pixel(150, 12)), 255);
    EXPECT_EQ(qGray(inverted.pixel(150, 200)), 0);

    // A null page fails and also drops the picture shown until now.
    EXPECT_FALSE(fixture.preview.ShowImage(nullptr, false));
    EXPECT_FALSE(fixture.preview.IsBitmapValid());
}

TEST(CPreviewWnd, EmptyClientAreaShowsNothing)
{
    PreviewFixture fixture(0, 0);
    PagePtr page = PaperPage(100, 100);
    EXPECT_FALSE(fixture.preview.ShowImage(page.get(), false));
    EXPECT_FALSE(fixture.preview.IsBitmapValid());
}

TEST(CPreviewWnd, ShowsOnlyOneBitImageBuffers)
{
    PreviewFixture fixture(300, 370);
    // A library page holds its ink as set bits.
    PagePtr page(ImageNew(100, 100));
    // Clears the whole buffer, stride padding included, so that only the rectangle filled next
    // counts as ink.
    std::memset(ImageGetBits(page.get()), 0, static_cast<std::size_t>(ImageGetStride(page.get())) * 100);
    ImageFillRect(page.get(), 0, 0, 100, 10, true);
    const double before = ImageBlackRatio(page.get());
    EXPECT_TRUE(fixture.preview.ShowImageBuffer(page.get()));
    EXPECT_EQ(fixture.preview.GetPreviewPixels().front(), 0) << "the top rows are ink";
    EXPECT_EQ(fixture.preview.GetPreviewPixels().back(), 255);
    EXPECT_DOUBLE_EQ(ImageBlackRatio(page.get()), before) << "the buffer is given back as it came";

    // Grey buffers are refused, and the first refusal must also clear the valid one-bit picture
    // shown above.
    for (int kind : {kImageGrey4, kImageGrey}) {
        PagePtr other(ImageAlloc());
        ASSERT_EQ(ImageCreate(other.get(), 50, 50, kind), 0);
        EXPECT_FALSE(fixture.preview.ShowImageBuffer(other.get())) << kind;
        EXPECT_FALSE(fixture.preview.IsBitmapValid());
    }
    EXPECT_FALSE(fixture.preview.ShowImageBuffer(nullptr));
}

TEST(CPreviewWnd, ContentBoundsEncloseTheTextLine)
{
    PreviewFixture fixture(300, 370);
    PagePtr page = PaperPage(2480, 3508);
    // One line of "text": letters 20 pixels wide with gaps, rows 1000..1060.
    for (int x = 400; x < 2000; x += 30)
        InkRect(page.get(), x, 1000, 20, 60);
    // The bounds are searched in the picture kept by the last show, so this must succeed first.
    ASSERT_TRUE(fixture.preview.ShowImage(page.get(), true));
    CRect bounds;
    ASSERT_TRUE(fixture.preview.FindContentBounds(bounds));
    // A 32nd of the width (77 pixels) around the line, in tenths.
    EXPECT_NEAR(bounds.left, (400 - 77) / 10, 1);
    // The last letter starts at 1990 and ends at 2010, ten pixels past the 2000 used here; the
    // tolerance of 2 covers that extra reduced pixel.
    EXPECT_NEAR(bounds.right, (2000 + 77) / 10, 2);
    EXPECT_LE(bounds.top, 1000 / 10);
    EXPECT_GE(bounds.top, (1000 - 77) / 10 - 1);
    EXPECT_GE(bounds.bottom, 1060 / 10);
    EXPECT_LE(bounds.bottom, (1060 + 77) / 10 + 1);

    PagePtr blank = PaperPage(2480, 3508);
    ASSERT_TRUE(fixture.preview.ShowImage(blank.get(), true));
    ASSERT_TRUE(fixture.preview.FindContentBounds(bounds));
    EXPECT_TRUE(SameRect(bounds, CRect(0, 0, 2479 / 10, 3507 / 10))) << "a blank page leaves the whole page";

    CPreviewWnd unbound;
    EXPECT_FALSE(unbound.FindContentBounds(bounds)) << "nothing kept";
}

// A prescan of staves alone, thin lines with a few bar lines and little
// else between them, is still cropped to its staves.
TEST(CPreviewWnd, ContentBoundsEncloseStavesOfThinLines)
{
    PreviewFixture fixture(300, 370);
    PagePtr page = PaperPage(850, 1100);
    for (int top = 150; top <= 900; top += 150) {
        for (int line = 0; line < 5; ++line)
            InkRect(page.get(), 100, top + line * 8, 650, 1);
        for (int x = 100; x <= 750; x += 216)
            InkRect(page.get(), x, top, 1, 33);
    }
    ASSERT_TRUE(fixture.preview.ShowImage(page.get(), true));
    CRect bounds;
    ASSERT_TRUE(fixture.preview.FindContentBounds(bounds));
    // The staves' extent and a 32nd of the width (26 pixels), in thirds.
    EXPECT_NEAR(bounds.left, (100 - 26) / 3, 3);
    EXPECT_NEAR(bounds.right, (750 + 26) / 3, 3);
    EXPECT_NEAR(bounds.top, (150 - 26) / 3, 1);
    // The lower limit keeps the last staff line inside the bounds; the upper one allows no more
    // than the margin and a rounding pixel.
    EXPECT_GE(bounds.bottom, 932 / 3);
    EXPECT_LE(bounds.bottom, (932 + 26) / 3 + 1);
}

} // namespace
} // namespace jx::test
