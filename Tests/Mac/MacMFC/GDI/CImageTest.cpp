/*
 * Checks an image object that owns a raster record, mainly with one bit per pixel, where a set bit
 * is black. The tests cover how rows lie in memory, pasting and cropping at odd offsets, passing
 * the record between owners, and reading a packed bitmap. Coordinates start at the top left,
 * though rows are stored bottom up.
 */
#include "GDI/CImage.h"
#include "GDI/ImageBuffer.h"
#include "Geometry.h"

#include "RasterTestImages.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

TEST(CImage, PixelsAndRowsFollowTheBilevelLayout)
{
    CImage image(33, 3);
    image.Fill(false);
    image.SetPixel(0, 0, true);
    image.SetPixel(32, 2, true);
    // 33 pixels need 5 bytes, padded to 8. The step is negative because the top row is stored
    // last: row 0 starts at 2 * 8 = 16.
    EXPECT_EQ(image.GetRowStep(), -8);
    EXPECT_EQ(image.GetRow(0), image.GetImage()->pixels + 16);
    EXPECT_EQ(image.GetRow(0)[0], 0x80);
    // Pixel 32 is the first of byte 4, and the leftmost pixel of a byte is its highest bit.
    EXPECT_EQ(image.GetRow(2)[4], 0x80);
    EXPECT_EQ(image.GetPixel(32, 2), 1);
    EXPECT_EQ(image.GetPixel(31, 2), 0);
    image.SetPixel(32, 2, false);
    EXPECT_EQ(image.GetPixel(32, 2), 0);

    image.Fill(true);
    EXPECT_EQ(image.GetPixel(17, 1), 1);

    // Fill leaves other kinds alone.
    CImage grey(test::MakeImage(kImageGrey, 4, 1).release());
    grey.GetImage()->pixels[0] = 9;
    grey.Fill(true);
    EXPECT_EQ(grey.GetImage()->pixels[0], 9);
}

TEST(CImage, PasteWritesOnlyWhatFits)
{
    CImage page(100, 100);
    page.Fill(false);
    CImage stamp(10, 10);
    stamp.Fill(true);

    page.Paste(95, 95, stamp);
    page.Paste(-7, -8, stamp);
    int black = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            black += page.GetPixel(x, y);
    // At (95, 95) a 5 by 5 corner fits. At (-7, -8) only the stamp's last 3 columns and 2 rows
    // land on the page, giving 25 + 6 = 31.
    EXPECT_EQ(black, 25 + 3 * 2);
    EXPECT_EQ(page.GetPixel(99, 99), 1);
    EXPECT_EQ(page.GetPixel(94, 95), 0);
    EXPECT_EQ(page.GetPixel(2, 1), 1);
    EXPECT_EQ(page.GetPixel(3, 1), 0);
}

TEST(CImage, CropOfAnEmptyRectangleCopiesTheWholeImage)
{
    CImage image(test::RandomBilevel(20, 6, 1).release());
    const CImage whole = image.Crop(CRect());
    ASSERT_NE(whole.GetImage(), nullptr);
    EXPECT_EQ(whole.GetWidth(), 20);
    EXPECT_EQ(whole.GetHeight(), 6);

    // Right and bottom are exclusive, so the size is 9 by 3. The left edge of 3 is not on a byte
    // boundary, so the bits have to be shifted, not just copied.
    const CImage part = image.Crop(CRect(3, 2, 12, 5));
    ASSERT_EQ(part.GetWidth(), 9);
    ASSERT_EQ(part.GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(part.GetPixel(x, y), image.GetPixel(x + 3, y + 2)) << x << "," << y;
}

TEST(CImage, OwnershipMovesWithDetachAttachAndMoves)
{
    CImage first(8, 8);
    ImageBuffer* record = first.GetImage();
    CImage second(std::move(first));
    EXPECT_EQ(first.GetImage(), nullptr);
    EXPECT_EQ(second.GetImage(), record);
    // Detach hands the record to the caller, who must free it or attach it again, as the next step
    // does.
    EXPECT_EQ(second.Detach(), record);
    EXPECT_EQ(second.GetImage(), nullptr);
    second.Attach(record);
    second.Attach(ImageNew(2, 2));  // frees the first record
    EXPECT_EQ(second.GetWidth(), 2);
}

TEST(CImage, PackedBitmapSkipsThePalettePolarity)
{
    // Header, a palette that lists black first, then 2 rows of 4 bytes.
    std::vector<BYTE> packed(sizeof(BITMAPINFOHEADER) + 8 + 8, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(packed.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 12;
    header->biHeight = 2;
    header->biPlanes = 1;
    header->biBitCount = 1;
    BYTE* palette = packed.data() + sizeof(BITMAPINFOHEADER);
    // Makes the second entry white, so a reader that followed the palette would take set bits as
    // white.
    palette[4] = palette[5] = palette[6] = 255;
    BYTE* bits = palette + 8;
    // A 12 pixel row takes 2 bytes, padded to 4. 0xA0 sets pixels 0 and 2 of the bottom row, y =
    // 1; 0x01 sets pixel 7 of the top row.
    bits[0] = 0xA0;  // bottom row
    bits[4] = 0x01;  // top row

    const CImage image(header);
    ASSERT_NE(image.GetImage(), nullptr);
    EXPECT_EQ(image.GetWidth(), 12);
    // Set bits read as 1 in spite of the palette.
    EXPECT_EQ(image.GetPixel(0, 1), 1);
    EXPECT_EQ(image.GetPixel(1, 1), 0);
    EXPECT_EQ(image.GetPixel(7, 0), 1);
}

} // namespace
} // namespace jx
