/*
 * Pins down the memory layout of an image buffer: a 40-byte bitmap header, then the palette, then
 * rows stored from the bottom up. The kind is not stored separately for 8-bit images but read back
 * from the palette, so changing one entry changes the kind. Resolution and placement travel with
 * the image through copies and transforms. Buffers declared as plain structs are released by hand,
 * while those in an ImagePtr are owned by it.
 */
#include "GDI/ImageBuffer.h"

#include "RasterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace jx {
namespace {

using test::ImagePtr;
using test::MakeImage;

TEST(ImageBuffer, CreatesEveryKindWithItsLayoutAndPalette)
{
    struct Case {
        int kind;
        int width;
        int bits;
        int stride;
        int paletteEntries;
        int headBytes;
    };
    // Rows are padded to a multiple of 4 bytes: 33 bilevel pixels need 5 bytes and take 8, and 9
    // pixels of 4 bits also need 5 and take 8. The head is 40 bytes plus 4 for each palette entry,
    // so 16 entries give 104 and 256 give 1064.
    const Case cases[] = {
        {kImageBilevel, 1, 1, 4, 2, 48},
        {kImageBilevel, 33, 1, 8, 2, 48},
        {kImageGrey, 5, 8, 8, 256, 1064},
        {kImageColour, 3, 24, 12, 0, 40},
        {kImagePalette, 5, 8, 8, 256, 1064},
        {kImageGrey4, 9, 4, 8, 16, 104},
        {kImageColour32, 3, 32, 12, 0, 40},
        {kImage16, 3, 16, 8, 256, 1064},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ImageBuffer image{};
        // The row count comes before the width, the reverse of the usual order; swapping them
        // would still compile.
        ASSERT_EQ(ImageCreate(&image, 10, c.width, c.kind), kImageOk);
        const BITMAPINFOHEADER* info = ImageGetInfo(&image);
        EXPECT_EQ(info->biSize, 40u);
        EXPECT_EQ(info->biWidth, c.width);
        EXPECT_EQ(info->biHeight, 10);
        EXPECT_EQ(info->biPlanes, 1);
        EXPECT_EQ(info->biBitCount, c.bits);
        EXPECT_EQ(info->biSizeImage, DWORD(c.stride * 10));
        EXPECT_EQ(info->biClrUsed, DWORD(c.paletteEntries));
        EXPECT_EQ(info->biClrImportant, DWORD(c.paletteEntries));
        EXPECT_EQ(ImageGetStride(&image), c.stride);
        EXPECT_EQ(ImageGetBits(&image) - reinterpret_cast<const BYTE*>(info), c.headBytes);
        // Palette kinds 1 and 3 both start with the grey ramp: the palette decides.
        EXPECT_EQ(ImageTypeOf(&image), c.kind == kImagePalette ? kImageGrey : c.kind);
        if (c.paletteEntries > 0) {
            const RGBQUAD* palette = ImageGetPalette(&image);
            const RGBQUAD& last = palette[c.paletteEntries - 1];
            // A bilevel palette runs from white to black, so its last entry is 0, while the grey
            // ramps climb to 255 whether they have 16 or 256 entries.
            const int expected = c.kind == kImageBilevel ? 0 : 255;
            EXPECT_EQ(last.rgbRed, expected);
            EXPECT_EQ(last.rgbGreen, expected);
            EXPECT_EQ(last.rgbBlue, expected);
            EXPECT_EQ(palette[0].rgbRed, c.kind == kImageBilevel ? 255 : 0);
        }
        ImageRelease(&image);
        EXPECT_EQ(image.info, nullptr);
    }
}

TEST(ImageBuffer, RefusesUnknownKindsAndAbsurdSizesWithoutAnImage)
{
    struct Case {
        int rows;
        int width;
        int kind;
    };
    // The first three have valid sizes and fail on the kind alone; the rest have a known kind and
    // fail on a side or on the total size. The last pair would need close to 2^64 bytes, beyond a
    // signed 64-bit product.
    const Case cases[] = {
        {10, 10, 5},
        {10, 10, 8},
        {10, 10, -1},
        {0, 10, kImageGrey},
        {10, 0, kImageGrey},
        {-3, 10, kImageBilevel},
        {10, -3, kImageBilevel},
        {1, kImageMaxSide + 1, kImageBilevel},
        {kImageMaxSide + 1, 1, kImageBilevel},
        {40000, 60000, kImageGrey},             // 2.4 GB
        {21475, kImageMaxSide, kImageGrey},     // just over 2^31 - 1 bytes
        {kImageMaxSide, kImageMaxSide, kImageColour32},
        {0x7FFFFFFF, 0x7FFFFFFF, kImageColour32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.width << " kind " << c.kind);
        ImageBuffer image{};
        image.tag = 7;
        // A bad size gives the same code as a bad kind, and the buffer must be left without header
        // or pixels so that nothing needs releasing.
        EXPECT_EQ(ImageCreate(&image, c.rows, c.width, c.kind), kImageBadKind);
        EXPECT_EQ(image.info, nullptr);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(ImageTypeOf(&image), kImageBadKind);
    }
    EXPECT_EQ(ImageNew(1, kImageMaxSide + 1), nullptr);
}

TEST(ImageBuffer, RowsRunBottomUpInMemory)
{
    ImagePtr image(ImageNew(10, 20));
    ASSERT_TRUE(image);
    // Twenty bilevel pixels take 3 bytes, padded to 4. The top row is therefore the last of ten,
    // 36 bytes in, and going one row down means stepping back by 4.
    EXPECT_EQ(ImageGetRow(image.get(), 0), ImageGetBits(image.get()) + 9 * 4);
    EXPECT_EQ(ImageGetRow(image.get(), 9), ImageGetBits(image.get()));
    EXPECT_EQ(ImageGetRowStep(image.get()), -4);
    EXPECT_EQ(ImageGetRow(image.get(), 3) + ImageGetRowStep(image.get()), ImageGetRow(image.get(), 4));
    int width = 0;
    int rows = 0;
    ImageGetSize(image.get(), &width, &rows);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(ImageGetBitCount(nullptr), 0);
}

TEST(ImageBuffer, ResolutionIsKeptInWholeDotsPerInch)
{
    // A new test image has 200 dpi. One dpi is stored as 39 pixels per metre, hence 7800 here and
    // 11700 for 300 dpi.
    ImagePtr image = MakeImage(kImageGrey, 4, 4);
    EXPECT_EQ(ImageGetXDpi(image.get()), 200);
    EXPECT_EQ(image->info->biYPelsPerMeter, 7800);
    ImageSetXDpi(image.get(), 300);
    EXPECT_EQ(image->info->biXPelsPerMeter, 11700);
    EXPECT_EQ(ImageGetXDpi(image.get()), 300);

    // Copies round pixels per metre down to whole dots per inch.
    ImageSetXPelsPerMeter(image.get(), 11811);
    ImageSetYPelsPerMeter(image.get(), 38);
    ImageBuffer copy{};
    // 11811 / 39 is 302.8, cut to 302 and stored as 302 * 39 = 11778. A value under 39, such as
    // 38, drops to 0.
    ASSERT_EQ(ImageCopy(&copy, image.get()), kImageOk);
    EXPECT_EQ(copy.info->biXPelsPerMeter, 11778);
    EXPECT_EQ(copy.info->biYPelsPerMeter, 0);
    ImageRelease(&copy);
}

TEST(ImageBuffer, KindOfAnEightBitImageComesFromItsPalette)
{
    ImagePtr image = MakeImage(kImageGrey, 4, 2);
    // Entry 7 of the ramp was 7, 7, 7; a single differing channel is enough for the image to stop
    // being grey.
    ImageGetPalette(image.get())[7].rgbRed = 8;
    EXPECT_EQ(ImageTypeOf(image.get()), kImagePalette);

    // A copy keeps the palette, so it stays a palette image.
    image->tag = 5;
    image->originX = 1.5;
    image->angle = 0.25;
    test::Grey(image.get(), 3, 1) = 99;
    ImageBuffer copy{};
    ASSERT_EQ(ImageCopy(&copy, image.get()), kImageOk);
    ImagePtr owned = test::Adopt(copy);
    EXPECT_EQ(ImageTypeOf(owned.get()), kImagePalette);
    EXPECT_EQ(ImageGetPalette(owned.get())[7].rgbRed, 8);
    EXPECT_EQ(test::Grey(owned.get(), 3, 1), 99);
    EXPECT_EQ(owned->tag, 5);
    EXPECT_EQ(owned->originX, 1.5);
    EXPECT_EQ(owned->angle, 0.25);

    ImageBuffer empty{};
    EXPECT_EQ(ImageTypeOf(&empty), kImageBadKind);
}

TEST(ImageBuffer, PlacementTurnsAndMovesTheSourcePlacement)
{
    ImageBuffer source{};
    source.originX = 10;
    source.originY = 20;
    source.angle = 0.5;
    source.tag = 3;
    ImageBuffer destination{};
    const double a = std::numbers::pi / 2;
    // A quarter turn has cosine 0 and sine 1, so (10, 20) turns to (20, -10) and the shift by (1,
    // 2) gives (21, -8). Neither buffer has pixels, as only the placement is involved.
    ImageTransformPlacement(&source, &destination, 1, 2, a);
    EXPECT_NEAR(destination.originX, 20 + 1, 1e-9);   // cos a * x + sin a * y + dx
    EXPECT_NEAR(destination.originY, -10 + 2, 1e-9);  // cos a * y - sin a * x + dy
    EXPECT_NEAR(destination.angle, 0.5 + a, 1e-12);
    EXPECT_EQ(destination.tag, 3);
}

} // namespace
} // namespace jx
