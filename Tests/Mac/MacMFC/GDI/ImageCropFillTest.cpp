/*
 * Checks cutting a rectangle out of an image and filling one inside a bilevel image. The two treat
 * bad rectangles differently: a crop is trimmed only at the right and bottom and refuses a
 * negative origin, while a fill clips on all four sides and succeeds even when nothing is left to
 * paint. Both work on pixels that start or end inside a byte, which is why padding bits are
 * checked as well.
 */
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include "RasterTestImages.h"

#include <gtest/gtest.h>

#include <climits>

namespace jx {
namespace {

using test::Bit;
using test::ImagePtr;
using test::MakeImage;

TEST(ImageCrop, CutsAtTheEdgesAndRefusesRectanglesOutside)
{
    ImagePtr image = MakeImage(kImageGrey, 100, 20);
    struct Case {
        int x, y, width, height;
        int expectedWidth, expectedRows;  // 0: null
    };
    // Only the far edges are trimmed: starting at x = 90 in a width of 100, a request for 50
    // columns yields 10. The INT_MAX rows would overflow if x + width were formed as an int.
    const Case cases[] = {
        {90, 0, 50, 10, 10, 10},
        {0, 15, 100, 100, 100, 5},
        {100, 0, 5, 5, 0, 0},
        {-1, 0, 5, 5, 0, 0},
        {0, -1, 5, 5, 0, 0},
        {10, 10, 0, 5, 0, 0},
        {10, 10, 5, -5, 0, 0},
        {INT_MAX, 0, INT_MAX, 5, 0, 0},
        {5, 5, INT_MAX, INT_MAX, 95, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        ImagePtr part(ImageCopyRect(image.get(), c.x, c.y, c.width, c.height));
        if (c.expectedWidth == 0) {
            EXPECT_EQ(part, nullptr);
            continue;
        }
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(ImageGetWidth(part.get()), c.expectedWidth);
        EXPECT_EQ(ImageGetHeight(part.get()), c.expectedRows);
    }
    EXPECT_EQ(ImageCopyRect(nullptr, 0, 0, 1, 1), nullptr);
    ImagePtr grey4 = MakeImage(kImageGrey4, 8, 8);
    EXPECT_EQ(ImageCopyRect(grey4.get(), 0, 0, 2, 2), nullptr);
}

TEST(ImageCrop, CopiesPixelsOfEveryKindAndMovesThePlacement)
{
    ImagePtr bilevel = test::RandomBilevel(37, 9, 3);
    bilevel->originX = 100;
    ImageSetXDpi(bilevel.get(), 300);
    // Column 5 is not on a byte boundary, so the bits must be shifted while copying.
    ImagePtr part(ImageCopyRect(bilevel.get(), 5, 2, 19, 6));
    ASSERT_NE(part, nullptr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 19; ++x)
            ASSERT_EQ(Bit(part.get(), x, y), Bit(bilevel.get(), x + 5, y + 2)) << x << "," << y;
    // Nineteen pixels leave three in the third byte, its top bits, so the mask 0x1F covers the
    // five unused ones.
    EXPECT_EQ(ImageGetRow(part.get(), 0)[2] & 0x1F, 0);  // bits after the width are clear
    // The origin moves against the cut: 100 - 5 = 95 and 0 - 2 = -2.
    EXPECT_EQ(part->originX, 95);
    EXPECT_EQ(part->originY, -2);
    EXPECT_EQ(ImageGetXDpi(part.get()), 300);

    ImagePtr colour = MakeImage(kImageColour, 4, 3);
    for (DWORD i = 0; i < colour->info->biSizeImage; ++i)
        colour->pixels[i] = static_cast<BYTE>(i);
    ImagePtr colourPart(ImageCopyRect(colour.get(), 1, 1, 2, 2));
    ASSERT_NE(colourPart, nullptr);
    EXPECT_EQ(ImageTypeOf(colourPart.get()), kImageColour);
    // Three bytes skip the first pixel of source row 1, and six bytes are the two pixels copied
    // from it.
    EXPECT_EQ(std::memcmp(ImageGetRow(colourPart.get(), 0), ImageGetRow(colour.get(), 1) + 3, 6), 0);
}

TEST(ImageFill, SetsAndClearsExactlyTheClippedRectangle)
{
    struct Case {
        int x, y, width, height;
    };
    const Case cases[] = {
        {3, 1, 10, 2},             // inside, across bytes
        {5, 0, 2, 1},              // inside one byte
        {-5, -5, 9, 7},            // past the top-left corner
        {15, 3, 100, 100},         // past the right and bottom
        {-100, -100, 1000, 1000},  // covers everything
        {20, 0, 5, 5},             // right of the image
        {0, 5, 5, 5},              // below the image
        {-10, 0, 10, 5},           // left of the image
        {INT_MAX - 2, 0, INT_MAX, 1},
        {2, 2, -3, 4},
    };
    for (const Case& c : cases) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height << " " << on);
            // 20 pixels wide: the last byte of each row is partly padding.
            ImagePtr image = MakeImage(kImageBilevel, 20, 5);
            // The image starts in the opposite state, so each pixel that the fill touches or
            // misses shows up.
            std::memset(image->pixels, on ? 0x00 : 0xFF, image->info->biSizeImage);
            ASSERT_EQ(ImageFillRect(image.get(), c.x, c.y, c.width, c.height, on), kImageOk);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 20; ++x) {
                    // Comparing x - c.x with the width avoids adding x and width, which could
                    // overflow; a negative width matches no pixel.
                    const bool inside = x >= c.x && x - c.x < static_cast<long long>(c.width) &&
                                        y >= c.y && y - c.y < static_cast<long long>(c.height);
                    ASSERT_EQ(Bit(image.get(), x, y), inside == on ? 1 : 0) << x << "," << y;
                }
                // Padding bits keep what they held.
                ASSERT_EQ(ImageGetRow(image.get(), y)[2] & 0x0F, on ? 0x00 : 0x0F);
                // Twenty pixels use two and a half bytes of a 4-byte row, so the fourth byte is
                // all padding and must keep its starting value too.
                ASSERT_EQ(ImageGetRow(image.get(), y)[3], on ? 0x00 : 0xFF);
            }
        }
    }
    ImagePtr grey = MakeImage(kImageGrey, 4, 4);
    EXPECT_EQ(ImageFillRect(grey.get(), 0, 0, 2, 2, true), kImageNoMemory);
}

} // namespace
} // namespace jx
