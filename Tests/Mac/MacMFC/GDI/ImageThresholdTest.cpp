#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include "RasterTestImages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace jx {
namespace {

using test::Bit;
using test::Grey;
using test::ImagePtr;
using test::MakeImage;

// A grey image 7 pixels wide (one padding byte per row) whose pixels cycle
// through the levels; the padding holds a level that must not be counted.
ImagePtr GreyOf(std::initializer_list<int> levels, int rows = 4)
{
    const std::vector<int> values(levels);
    ImagePtr image = MakeImage(kImageGrey, 7, rows);
    std::memset(image->pixels, 3, image->info->biSizeImage);
    int k = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 7; ++x)
            Grey(image.get(), x, y) = static_cast<BYTE>(values[k++ % values.size()]);
    return image;
}

TEST(ImageThreshold, TakesTheFirstBestLevelRaisedBy20)
{
    struct Case {
        std::initializer_list<int> levels;
        int threshold;
    };
    const Case cases[] = {
        {{0, 255}, 20},          // every level of the gap scores the same: the lowest wins
        {{128}, 20},             // one level: no split anywhere
        {{240, 250}, 254},       // limited to 254
        {{10, 200}, 30},
        {{10, 10, 10, 60, 200, 200}, 80},
    };
    for (const Case& c : cases) {
        ImagePtr image = GreyOf(c.levels);
        EXPECT_EQ(ImageComputeThreshold(image.get()), c.threshold) << c.levels.begin()[0];
    }
}

TEST(ImageThreshold, BinarizeMarksLevelsBelowTheThresholdBlack)
{
    ImagePtr grey = MakeImage(kImageGrey, 13, 2);
    for (int x = 0; x < 13; ++x) {
        Grey(grey.get(), x, 0) = static_cast<BYTE>(x * 20);  // 0 .. 240
        Grey(grey.get(), x, 1) = 255;
    }
    Grey(grey.get(), 12, 1) = 254;
    ImageSetXDpi(grey.get(), 300);

    struct Case {
        int threshold;
        int blackInRow0;
        int blackInRow1;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{255, 13, 1}, Case{100, 5, 0}}) {
        ImageBuffer bilevel{};
        ASSERT_EQ(ImageBinarize(&bilevel, grey.get(), c.threshold), kImageOk);
        ImagePtr owned = test::Adopt(bilevel);
        EXPECT_EQ(ImageTypeOf(owned.get()), kImageBilevel);
        EXPECT_EQ(ImageGetXDpi(owned.get()), 300);
        int black0 = 0;
        int black1 = 0;
        for (int x = 0; x < 13; ++x) {
            black0 += Bit(owned.get(), x, 0);
            black1 += Bit(owned.get(), x, 1);
        }
        EXPECT_EQ(black0, c.blackInRow0) << c.threshold;
        EXPECT_EQ(black1, c.blackInRow1) << c.threshold;
        // The partial last byte is stored and the padding stays clear.
        EXPECT_EQ(ImageGetRow(owned.get(), 0)[2], 0);
        EXPECT_EQ(ImageGetRow(owned.get(), 0)[3], 0);
    }
    ImagePtr bilevel = MakeImage(kImageBilevel, 8, 1);
    ImageBuffer refused{};
    EXPECT_EQ(ImageBinarize(&refused, bilevel.get(), 128), kImageBadKind);
}

// A 300 dpi page of 600 x 400 pixels (12 x 8 blocks of the paper measure):
// lines of ink (level 40) two pixels thick every 20 rows and a stroke down
// column 300, on paper of the level paper(x, y).
template <typename Paper> ImagePtr PageOnPaper(Paper paper)
{
    ImagePtr image = MakeImage(kImageGrey, 600, 400);
    ImageSetXDpi(image.get(), 300);
    ImageSetYDpi(image.get(), 300);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            Grey(image.get(), x, y) = static_cast<BYTE>(y % 20 < 2 || (x >= 300 && x < 303) ? 40 : paper(x, y));
    return image;
}

bool IsInk(int x, int y) { return y % 20 < 2 || (x >= 300 && x < 303); }

// Pixels of the bilevel page that are not as the ink lies.
int WrongPixels(const ImageBuffer* bilevel)
{
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            wrong += (Bit(bilevel, x, y) != 0) != IsInk(x, y) ? 1 : 0;
    return wrong;
}

TEST(ImageThreshold, UnevenPaperIsFlattenedSoThatOneThresholdPartsInkFromPaper)
{
    // Paper that darkens from 230 on the right to 110 at the left edge, as
    // under a lamp's tilt and a shadow along the binding: the page's own
    // threshold takes the dark side for ink.
    ImagePtr uneven = PageOnPaper([](int x, int y) { return 110 + x / 5 + (y % 7); });
    ImageBuffer global{};
    ASSERT_EQ(ImageBinarize(&global, uneven.get(), ImageComputeThreshold(uneven.get())), kImageOk);
    ImagePtr globalOwned = test::Adopt(global);
    EXPECT_GT(WrongPixels(globalOwned.get()), 600 * 400 / 10);

    ImageBuffer flat{};
    ASSERT_EQ(ImageFlattenPaper(&flat, uneven.get()), 1);
    ImagePtr flatOwned = test::Adopt(flat);
    EXPECT_EQ(ImageTypeOf(flatOwned.get()), kImageGrey);
    EXPECT_EQ(ImageGetXDpi(flatOwned.get()), 300);
    ImageBuffer bilevel{};
    ASSERT_EQ(ImageBinarize(&bilevel, flatOwned.get(), ImageComputeThreshold(flatOwned.get())), kImageOk);
    ImagePtr bilevelOwned = test::Adopt(bilevel);
    EXPECT_EQ(WrongPixels(bilevelOwned.get()), 0);

    // Even paper, and paper that varies by no more than 24 levels, are left
    // alone; a page that is not grey is refused.
    for (const int spread : {0, 20}) {
        ImagePtr even = PageOnPaper([spread](int x, int) { return 230 - spread * x / 600; });
        ImageBuffer none{};
        EXPECT_EQ(ImageFlattenPaper(&none, even.get()), 0) << spread;
        EXPECT_EQ(none.info, nullptr);
    }
    ImagePtr bilevelPage = MakeImage(kImageBilevel, 8, 1);
    ImageBuffer refused{};
    EXPECT_EQ(ImageFlattenPaper(&refused, bilevelPage.get()), kImageBadKind);
}

TEST(ImageThreshold, BlackRatioCountsWholeBytesOnly)
{
    ImagePtr image = MakeImage(kImageBilevel, 12, 2);
    ImageGetRow(image.get(), 0)[0] = 0xFF;
    ImageGetRow(image.get(), 1)[0] = 0x0F;
    ImageGetRow(image.get(), 1)[1] = 0xF0;  // pixels 8..11: not a whole byte
    EXPECT_DOUBLE_EQ(ImageBlackRatio(image.get()), 12.0 / 16.0);
}

TEST(ImageGreyConversion, ConvertsEveryKindToGrey)
{
    ImagePtr rgb = MakeImage(kImageColour, 2, 1);
    BYTE* p = rgb->pixels;
    p[0] = 1; p[1] = 2; p[2] = 4;        // (1 + 2 + 4) / 3 = 2
    p[3] = 255; p[4] = 255; p[5] = 254;  // 254
    ImagePtr rgba = MakeImage(kImageColour32, 1, 1);
    rgba->pixels[0] = 30; rgba->pixels[1] = 60; rgba->pixels[2] = 90; rgba->pixels[3] = 255;
    ImagePtr grey16 = MakeImage(kImage16, 2, 1);
    grey16->pixels[0] = 77; grey16->pixels[1] = 1; grey16->pixels[2] = 5;
    ImagePtr bilevel = MakeImage(kImageBilevel, 3, 1);
    bilevel->pixels[0] = 0x40;

    ImageBuffer out{};
    ASSERT_EQ(ImageRgbToGrey(&out, rgb.get()), kImageOk);
    EXPECT_EQ(out.pixels[0], 2);
    EXPECT_EQ(out.pixels[1], 254);
    ImageRelease(&out);
    ASSERT_EQ(ImageRgbaToGrey(&out, rgba.get()), kImageOk);
    EXPECT_EQ(out.pixels[0], 60);
    ImageRelease(&out);
    ASSERT_EQ(ImageGrey16ToGrey(&out, grey16.get()), kImageOk);
    EXPECT_EQ(out.pixels[0], 77);
    EXPECT_EQ(out.pixels[1], 5);
    ImageRelease(&out);
    ASSERT_EQ(ImageBilevelToGrey(&out, bilevel.get()), kImageOk);
    EXPECT_EQ(out.pixels[0], 255);
    EXPECT_EQ(out.pixels[1], 0);
    EXPECT_EQ(out.pixels[2], 255);
    ImageRelease(&out);
    // Rows of whole bytes and a partial one: each pixel from its own bit.
    ImagePtr wide = MakeImage(kImageBilevel, 21, 2);
    for (int k = 0; k < 3; ++k) {
        ImageGetRow(wide.get(), 0)[k] = static_cast<BYTE>(0xA5 + 17 * k);
        ImageGetRow(wide.get(), 1)[k] = static_cast<BYTE>(0x3C ^ (k * 0x81));
    }
    ASSERT_EQ(ImageBilevelToGrey(&out, wide.get()), kImageOk);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 21; ++x) {
            const bool ink = ImageGetRow(wide.get(), y)[x / 8] & (0x80 >> (x % 8));
            EXPECT_EQ(ImageGetRow(&out, y)[x], ink ? 0 : 255) << x << ", " << y;
        }
    ImageRelease(&out);

    // The new-record form frees its source in every case.
    ImageBuffer* grey = ImageRgbToGreyNew(rgb.release());
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(ImageTypeOf(grey), kImageGrey);
    ImageFree(grey);
    EXPECT_EQ(ImageRgbToGreyNew(grey16.release()), nullptr);
}

TEST(ImageGreyConversion, InPlaceConversionsReplaceTheImageOrLeaveIt)
{
    ImagePtr colour = MakeImage(kImageColour, 9, 2);
    std::memset(colour->pixels, 200, colour->info->biSizeImage);
    colour->pixels[0] = colour->pixels[1] = colour->pixels[2] = 10;  // bottom-left pixel dark
    ImageSetYDpi(colour.get(), 400);
    colour->originX = 4;
    ASSERT_EQ(ImageToBilevel(colour.get(), 128), kImageOk);
    EXPECT_EQ(ImageTypeOf(colour.get()), kImageBilevel);
    EXPECT_EQ(ImageGetYDpi(colour.get()), 400);
    EXPECT_EQ(colour->originX, 0);
    EXPECT_EQ(Bit(colour.get(), 0, 1), 1);
    EXPECT_EQ(Bit(colour.get(), 1, 1), 0);
    ASSERT_EQ(ImageToGrey(colour.get()), kImageOk);
    EXPECT_EQ(ImageTypeOf(colour.get()), kImageGrey);
    EXPECT_EQ(Grey(colour.get(), 0, 1), 0);

    ImagePtr palette = MakeImage(kImageGrey, 2, 2);
    ImageGetPalette(palette.get())[1].rgbRed = 9;
    const BITMAPINFOHEADER* before = palette->info;
    EXPECT_EQ(ImageToGrey(palette.get()), kImageNoMemory);
    EXPECT_EQ(ImageToBilevel(palette.get(), 128), kImageNoMemory);
    EXPECT_EQ(palette->info, before);
    EXPECT_EQ(ImageToGrey(nullptr), kImageNoMemory);
}

TEST(ImageInvert, ComplementsBilevelBytesAndGreyPixels)
{
    ImagePtr bilevel = MakeImage(kImageBilevel, 3, 2);
    bilevel->pixels[0] = 0x40;
    ASSERT_EQ(ImageInvert(bilevel.get()), kImageOk);
    EXPECT_EQ(bilevel->pixels[0], 0xBF);
    EXPECT_EQ(bilevel->pixels[3], 0xFF);  // padding included

    ImagePtr grey = MakeImage(kImageGrey, 3, 1);
    grey->pixels[1] = 10;
    ASSERT_EQ(ImageInvert(grey.get()), kImageOk);
    EXPECT_EQ(grey->pixels[0], 255);
    EXPECT_EQ(grey->pixels[1], 245);
    EXPECT_EQ(grey->pixels[3], 0);  // padding of grey rows is left alone
}

} // namespace
} // namespace jx
