// Scanned pictures into page images: kinds by depth, rows bottom first,
// colour order, resolution, and 1-bit pages brought to 0 for white.
#include "ImageFromQImage.h"

#include "GDI/ImageBuffer.h"
#include "ImageEditorTestPages.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace jx::test {
namespace {

// The PagePtr takes over the returned page and frees it with ImageFree when the test ends. A null
// result passes through, since a unique_ptr does not call its deleter on null.
PagePtr Convert(QImage image)
{
    return PagePtr(ImageFromQImage(image));
}

TEST(ImageFromQImage, OneBitPagesAreInvertedOnlyWhenTheirTableStartsDark)
{
    // Filling with index 0 and setting pixel 3 of the top row to index 1 gives the byte 0x10. A
    // table that starts white keeps it; a table that starts black flips each bit, so 0x10 becomes
    // 0xEF. In the LSB format the same pixel is stored as 0x08, so 0xEF there also proves that the
    // bits were reordered.
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const struct {
        QImage::Format format;
        QList<QRgb> table;
        BYTE expectedTop;   // first byte of the top row; pixel 3 has index 1
    } cases[] = {
        {QImage::Format_Mono, {black, white}, 0xEF},
        {QImage::Format_Mono, {white, black}, 0x10},
        {QImage::Format_MonoLSB, {black, white}, 0xEF},
    };
    for (const auto& c : cases) {
        QImage picture(16, 4, c.format);
        picture.setColorTable(c.table);
        picture.fill(0);
        picture.setPixel(3, 0, 1);
        // These are about 300 and 200 dpi. They differ so that swapped axes would show.
        picture.setDotsPerMeterX(11811);
        picture.setDotsPerMeterY(7874);
        PagePtr page = Convert(picture);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ImageTypeOf(page.get()), kImageBilevel);
        EXPECT_EQ(ImageGetHeight(page.get()), 4);
        EXPECT_EQ(ImageGetRow(page.get(), 0)[0], c.expectedTop) << c.format;
        // The bottom row, first in memory, has no marked pixel.
        EXPECT_EQ(ImageGetBits(page.get())[0], c.expectedTop == 0x10 ? 0x00 : 0xFF) << c.format;
        EXPECT_EQ(ImageGetInfo(page.get())->biXPelsPerMeter, 11811);
        EXPECT_EQ(ImageGetInfo(page.get())->biYPelsPerMeter, 7874);
    }
}

TEST(ImageFromQImage, GreyPagesAreNeverInvertedAndColourKeepsItsColours)
{
    // The ramp starts with black, as the tables of the inverted one-bit pages do. An inversion
    // would turn the 10 into 245.
    QImage grey(4, 2, QImage::Format_Indexed8);
    QList<QRgb> ramp;
    for (int v = 0; v < 256; ++v)
        ramp.push_back(qRgb(v, v, v));
    grey.setColorTable(ramp);
    grey.fill(10);
    PagePtr greyPage = Convert(grey);
    ASSERT_NE(greyPage, nullptr);
    EXPECT_EQ(ImageGetBitCount(greyPage.get()), 8);
    EXPECT_EQ(ImageGetRow(greyPage.get(), 0)[0], 10);

    QImage colour(3, 2, QImage::Format_RGB888);
    colour.fill(Qt::white);
    colour.setPixel(1, 0, qRgb(255, 0, 0));
    PagePtr colourPage = Convert(colour);
    ASSERT_NE(colourPage, nullptr);
    EXPECT_EQ(ImageTypeOf(colourPage.get()), kImageColour);
    // Pixel 1 occupies bytes 3 to 5 of its row. In row 1 the same place is still white, so byte 3
    // there would be 0 if the rows were upside down.
    const BYTE* top = ImageGetRow(colourPage.get(), 0);
    EXPECT_EQ((std::vector<int>{top[3], top[4], top[5]}), (std::vector<int>{0, 0, 255})) << "blue, green, red";
    EXPECT_EQ(ImageGetRow(colourPage.get(), 1)[3], 255);

    QImage colour32(2, 1, QImage::Format_RGB32);
    colour32.fill(qRgb(0, 0, 255));
    PagePtr page32 = Convert(colour32);
    ASSERT_NE(page32, nullptr);
    EXPECT_EQ(ImageTypeOf(page32.get()), kImageColour32);
    EXPECT_EQ(ImageGetRow(page32.get(), 0)[0], 255);
}

TEST(ImageFromQImage, AnUnsupportedDepthGivesNull)
{
    // Two inputs without a page form: 64 bits per pixel, and an empty picture with no pixels.
    QImage deep(4, 4, QImage::Format_RGBA64);
    deep.fill(Qt::black);
    EXPECT_EQ(Convert(deep), nullptr);
    EXPECT_EQ(Convert(QImage()), nullptr);
}

TEST(ImageFromQImage, PicturesOverOutsideMemoryWithOtherRowLengthsConvertRowByRow)
{
    // Rows of 22 bytes for 5 colour pixels (the library pads to 16), and
    // rows of 1 byte for 8 bilevel pixels (the library pads to 4).
    const int width = 5, height = 3, rowBytes = 22;
    // The 7 bytes after each row's 15 colour bytes keep the filler 0xEE. A conversion that stepped
    // by 16 would start row 1 inside that filler and fail the comparison below.
    std::vector<uchar> colourBytes(static_cast<std::size_t>(rowBytes) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uchar* pixel = colourBytes.data() + y * rowBytes + x * 3;
            // Red differs for every pixel, from 0 to 24, so a shifted row or column is noticed.
            pixel[0] = static_cast<uchar>(10 * y + x);   // red
            pixel[1] = 100;
            pixel[2] = 200;
        }
    // The picture refers to colourBytes without copying it, so the vector has to outlive it.
    const QImage outside(colourBytes.data(), width, height, rowBytes, QImage::Format_RGB888);
    PagePtr page = Convert(outside);
    ASSERT_NE(page, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* pixel = ImageGetRow(page.get(), y) + x * 3;
            EXPECT_EQ(pixel[2], 10 * y + x) << x << "," << y;
            EXPECT_EQ(pixel[0], 200);
        }

    std::vector<uchar> monoBytes = {0x81, 0x42, 0x24};
    // Row 1 lies at offset 1. A step of 4 would already read past the three bytes.
    QImage mono(monoBytes.data(), 8, 3, 1, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    PagePtr monoPage = Convert(mono);
    ASSERT_NE(monoPage, nullptr);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(ImageGetRow(monoPage.get(), y)[0], monoBytes[static_cast<std::size_t>(y)]) << y;
}

} // namespace
} // namespace jx::test
