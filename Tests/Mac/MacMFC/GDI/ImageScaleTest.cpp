/*
 * Checks the reduction of bilevel pages to grey by ImageScaleToGrey and to bilevel by
 * ImageScaleBilevel. An exact halving and a general reduction round differently, so each has its
 * own expected values: ReferenceHalf recomputes the first pixel by pixel, and the second is
 * compared with levels worked out by hand.
 */
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include "RasterTestImages.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using test::Bit;
using test::ImagePtr;
using test::MakeImage;

TEST(ImageScale, HalvingTableAndGeneralReductionDifferByRounding)
{
    // One black pixel in a block of four: 3 x 255 / 4 through the table,
    // 255 - 255 / 4 through the general reduction.
    ImagePtr square = MakeImage(kImageBilevel, 2, 2);
    test::SetBit(square.get(), 1, 0);
    ImageBuffer out{};
    ASSERT_EQ(ImageScaleToGrey(&out, square.get(), 1, 1), kImageOk);
    EXPECT_EQ(out.pixels[0], 191);
    ImageRelease(&out);

    ImagePtr strip = MakeImage(kImageBilevel, 4, 1);
    test::SetBit(strip.get(), 2, 0);
    ASSERT_EQ(ImageScaleToGrey(&out, strip.get(), 1, 1), kImageOk);
    EXPECT_EQ(out.pixels[0], 192);
    ImageRelease(&out);
}

// Reference values of a reduction computed pixel by pixel.
int ReferenceHalf(const ImageBuffer* source, int x, int y)
{
    const int black = Bit(source, 2 * x, 2 * y) + Bit(source, 2 * x + 1, 2 * y) +
                      Bit(source, 2 * x, 2 * y + 1) + Bit(source, 2 * x + 1, 2 * y + 1);
    // Multiplying before dividing fixes the rounding: 1 black pixel gives 765 / 4 = 191 and 2 give
    // 127.
    return (4 - black) * 255 / 4;
}

TEST(ImageScale, HalvingCoversTheWholeBytesAndTheRest)
{
    // Odd sizes leave a remainder out: a width of 7 gives 3 columns, and row 6 of the 7 rows is
    // never used.
    for (const int width : {2, 7, 8, 21, 30, 64}) {
        SCOPED_TRACE(width);
        ImagePtr source = test::RandomBilevel(width, 7, static_cast<unsigned>(width));
        ImageSetXDpi(source.get(), 600);
        ImageBuffer out{};
        ASSERT_EQ(ImageScaleToGrey(&out, source.get(), width / 2, 3), kImageOk);
        ImagePtr half = test::Adopt(out);
        EXPECT_EQ(ImageGetXDpi(half.get()), 600);  // not scaled
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width / 2; ++x)
                ASSERT_EQ(test::Grey(half.get(), x, y), ReferenceHalf(source.get(), x, y)) << x << "," << y;
    }
}

TEST(ImageScale, GeneralReductionCoversUnevenBlocksAndEnlargements)
{
    // 5 x 3 black pixels at the left of a 10 x 3 page, reduced to 3 x 2:
    // columns 0-2, 3-5, 6-9; rows 0 and 1-2.
    ImagePtr page = MakeImage(kImageBilevel, 10, 3);
    ImageFillRect(page.get(), 0, 0, 5, 3, true);
    ImageBuffer out{};
    ASSERT_EQ(ImageScaleToGrey(&out, page.get(), 3, 2), kImageOk);
    ImagePtr reduced = test::Adopt(out);
    // The middle column covers source columns 3 to 5, of which 3 and 4 are black. That is 2 of 3
    // pixels in the upper row and 4 of 6 in the lower, and both give 255 - 170 = 85.
    const int expected[2][3] = {{0, 255 - 2 * 255 / 3, 255}, {0, 255 - 4 * 255 / 6, 255}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(test::Grey(reduced.get(), x, y), expected[y][x]) << x << "," << y;

    // More output rows and columns than the source has stay inside it.
    ImagePtr line = MakeImage(kImageBilevel, 2, 1);
    test::SetBit(line.get(), 0, 0);
    ASSERT_EQ(ImageScaleToGrey(&out, line.get(), 5, 3), kImageOk);
    ImagePtr enlarged = test::Adopt(out);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(test::Grey(enlarged.get(), 0, y), 0);
        EXPECT_EQ(test::Grey(enlarged.get(), 4, y), 255);
    }

    // An output width of 0 is refused with the same code as a wrong kind.
    EXPECT_EQ(ImageScaleToGrey(&out, line.get(), 0, 3), kImageBadKind);
    ImagePtr grey = MakeImage(kImageGrey, 4, 4);
    EXPECT_EQ(ImageScaleToGrey(&out, grey.get(), 2, 2), kImageBadKind);

    // Scales to grey levels and marks those below 128 black. A refused source gives null instead
    // of a code.
    ImagePtr bilevel(ImageScaleBilevel(page.get(), 3, 2, 128));
    ASSERT_NE(bilevel, nullptr);
    EXPECT_EQ(Bit(bilevel.get(), 0, 0), 1);
    EXPECT_EQ(Bit(bilevel.get(), 1, 0), 1);  // 85 < 128
    EXPECT_EQ(Bit(bilevel.get(), 2, 1), 0);
    EXPECT_EQ(ImageScaleBilevel(grey.get(), 2, 2, 128), nullptr);
}

} // namespace
} // namespace jx
