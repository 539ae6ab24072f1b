/*
 * Checks ImageRotate and ImageRotateInPlace on bilevel, grey and colour images. Pages come from
 * the test helpers, are turned mostly through Rotated, which gives an owned result or null, and
 * are read through PixelOf, so the same comparisons serve bilevel and grey. Quarter and half turns
 * are held to exact pixel maps. Other angles are held to the bounding box formula, to a second
 * route through the library, or to RotateReferenceBits, a slow turn written out here. Positive
 * degrees turn counter-clockwise, while the angle stored in the record is in radians.
 */
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "GDI/ImageRotationSteps.h"

#include "RasterTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace jx {
namespace {

using test::Bit;
using test::ImagePtr;
using test::MakeImage;

// Black reads as 1 in a bilevel image but as 0 in a grey one, so values of different kinds cannot
// be compared directly.
int PixelOf(const ImageBuffer* image, int x, int y)
{
    return ImageTypeOf(image) == kImageBilevel ? Bit(image, x, y) : test::Grey(image, x, y);
}

ImagePtr Rotated(const ImageBuffer* source, double degrees, bool white = true)
{
    ImageBuffer out{};
    const int result = ImageRotate(&out, source, degrees, white);
    EXPECT_EQ(result, kImageOk) << degrees;
    return result == kImageOk ? test::Adopt(out) : nullptr;
}

bool SamePixels(const ImageBuffer* a, const ImageBuffer* b)
{
    if (ImageGetWidth(a) != ImageGetWidth(b) || ImageGetHeight(a) != ImageGetHeight(b))
        return false;
    for (int y = 0; y < ImageGetHeight(a); ++y)
        for (int x = 0; x < ImageGetWidth(a); ++x)
            if (PixelOf(a, x, y) != PixelOf(b, x, y))
                return false;
    return true;
}

TEST(ImageRotate, QuarterAndHalfTurnsArePixelExact)
{
    using Map = std::function<int(const ImageBuffer*, int c, int r)>;
    struct Turn {
        double degrees;
        bool swapsSides;
        Map sourcePixel;  // the source pixel that lands on (c, r)
    };
    // With a source 13 wide and 7 high, output (0, 0) at 90 degrees reads source (12, 0): the top
    // right corner moves to the top left. At -90 it reads (0, 6), the bottom left corner. 450 and
    // 270 share the maps of 90 and -90, which holds the turn to the angle modulo 360.
    const Turn turns[] = {
        {90, true, [](const ImageBuffer* s, int c, int r) { return PixelOf(s, ImageGetWidth(s) - 1 - r, c); }},
        {450, true, [](const ImageBuffer* s, int c, int r) { return PixelOf(s, ImageGetWidth(s) - 1 - r, c); }},
        {-90, true, [](const ImageBuffer* s, int c, int r) { return PixelOf(s, r, ImageGetHeight(s) - 1 - c); }},
        {270, true, [](const ImageBuffer* s, int c, int r) { return PixelOf(s, r, ImageGetHeight(s) - 1 - c); }},
        {180, false, [](const ImageBuffer* s, int c, int r) {
             return PixelOf(s, ImageGetWidth(s) - 1 - c, ImageGetHeight(s) - 1 - r); }},
        {-180, false, [](const ImageBuffer* s, int c, int r) {
             return PixelOf(s, ImageGetWidth(s) - 1 - c, ImageGetHeight(s) - 1 - r); }},
    };
    // Widths on and off byte boundaries, bilevel and grey.
    const ImagePtr sources[] = {
        test::RandomBilevel(13, 7, 1), test::RandomBilevel(16, 9, 2), test::RandomBilevel(40, 3, 3),
        test::RandomGrey(5, 3, 4),
    };
    for (const ImagePtr& source : sources) {
        const int width = ImageGetWidth(source.get());
        const int rows = ImageGetHeight(source.get());
        for (const Turn& turn : turns) {
            SCOPED_TRACE(testing::Message() << width << " x " << rows << " by " << turn.degrees);
            ImagePtr out = Rotated(source.get(), turn.degrees);
            ASSERT_TRUE(out);
            // The sizes are fatal checks because the maps below index the source by output
            // coordinates, and a wrong size would lead them outside it.
            ASSERT_EQ(ImageGetWidth(out.get()), turn.swapsSides ? rows : width);
            ASSERT_EQ(ImageGetHeight(out.get()), turn.swapsSides ? width : rows);
            EXPECT_EQ(ImageTypeOf(out.get()), ImageTypeOf(source.get()));
            for (int r = 0; r < ImageGetHeight(out.get()); ++r)
                for (int c = 0; c < ImageGetWidth(out.get()); ++c)
                    ASSERT_EQ(PixelOf(out.get(), c, r), turn.sourcePixel(source.get(), c, r)) << c << "," << r;
            if (ImageTypeOf(out.get()) == kImageBilevel) {
                // Bits past the width stay clear.
                const int outWidth = ImageGetWidth(out.get());
                // Only the rest of the last used byte is looked at: bits 13 to 15 for a width of
                // 13, none for 16. Whole padding bytes after it are not checked.
                for (int r = 0; r < ImageGetHeight(out.get()); ++r)
                    for (int x = outWidth; x < (outWidth + 7) / 8 * 8; ++x)
                        ASSERT_EQ(Bit(out.get(), x, r), 0);
            }
        }
        // Round trips give the source back.
        ImagePtr left = Rotated(source.get(), 90);
        ImagePtr back = Rotated(left.get(), -90);
        EXPECT_TRUE(SamePixels(back.get(), source.get()));
        ImagePtr half = Rotated(source.get(), 180);
        ImagePtr whole = Rotated(half.get(), 180);
        EXPECT_TRUE(SamePixels(whole.get(), source.get()));
    }
}

TEST(ImageRotate, TurnsPlaceTheResultInTheSourceFrame)
{
    ImagePtr source = MakeImage(kImageBilevel, 30, 20);
    source->tag = 9;
    struct Case {
        double degrees;
        double x, y, angle;
    };
    const double pi = std::numbers::pi;
    // The origin is the point of the result where the source's top left corner lands. At 90
    // degrees the 30 x 20 page becomes 20 x 30 with that corner at the bottom left, (0, 30); at
    // -90 it is at the top right, (20, 0), and at 180 at the bottom right, (30, 20).
    for (const Case& c : {Case{90, 0, 30, pi / 2}, Case{-90, 20, 0, -pi / 2}, Case{180, 30, 20, pi}}) {
        ImagePtr out = Rotated(source.get(), c.degrees);
        EXPECT_NEAR(out->originX, c.x, 1e-9) << c.degrees;
        EXPECT_NEAR(out->originY, c.y, 1e-9) << c.degrees;
        EXPECT_NEAR(out->angle, c.angle, 1e-12) << c.degrees;
        EXPECT_EQ(out->tag, 9);
    }
}

TEST(ImageRotate, SmallAnglesKeepSizeAndPlacementOfTheBoundingBox)
{
    // So small that the size does not change: an unrotated copy.
    ImagePtr small = test::RandomBilevel(20, 10, 5);
    // 0.01 degrees is about 0.000175 radians, so 10 rows add only 0.0017 to the width of 20 and
    // rounding gives 20 again. The angle is then reported as 0.
    ImagePtr copy = Rotated(small.get(), 0.01);
    EXPECT_TRUE(SamePixels(copy.get(), small.get()));
    EXPECT_EQ(copy->angle, 0);

    // A page by half a degree: the bounding box of the turned page, centred.
    const int width = 600;
    const int rows = 800;
    ImagePtr page = MakeImage(kImageBilevel, width, rows);
    test::SetBit(page.get(), 300, 400);  // centre
    test::SetBit(page.get(), 500, 400);  // right of the centre
    ImageSetXDpi(page.get(), 300);
    const double theta = 0.5 / 57.29577951308232;
    ImagePtr turned = Rotated(page.get(), 0.5);
    // The box of the turned page, rounded to the nearest pixel: 6.98 + 599.98 + 0.5 is cut to a
    // width of 607, and 5.24 + 799.97 + 0.5 to 805 rows.
    const int expectedWidth = static_cast<int>(rows * std::sin(theta) + width * std::cos(theta) + 0.5);
    const int expectedRows = static_cast<int>(width * std::sin(theta) + rows * std::cos(theta) + 0.5);
    ASSERT_EQ(ImageGetWidth(turned.get()), expectedWidth);
    ASSERT_EQ(ImageGetHeight(turned.get()), expectedRows);
    EXPECT_EQ(ImageGetXDpi(turned.get()), 300);
    const double gx = expectedWidth * 0.5;
    const double gy = expectedRows * 0.5;
    // The source's top left corner lies (-300, -400) from the centre. Turned and moved to the new
    // centre (303.5, 402.5), it lands near (0.02, 5.13).
    EXPECT_NEAR(turned->originX, gx - 300 * std::cos(theta) - 400 * std::sin(theta), 1e-9);
    EXPECT_NEAR(turned->originY, 300 * std::sin(theta) + gy - 400 * std::cos(theta), 1e-9);
    EXPECT_NEAR(turned->angle, theta, 1e-12);
    // The centre stays, a point to its right moves up (counter-clockwise).
    EXPECT_EQ(Bit(turned.get(), static_cast<int>(gx), static_cast<int>(gy)), 1);
    // y grows downwards, so a counter-clockwise turn subtracts the sine: the pixel lands in column
    // 503 and row 400, two rows above the centre row 402.
    const int x = static_cast<int>(200 * std::cos(theta) + gx);
    const int y = static_cast<int>(gy - 200 * std::sin(theta));
    EXPECT_LT(y, static_cast<int>(gy));
    EXPECT_EQ(Bit(turned.get(), x, y), 1);
    int black = 0;
    for (int row = 0; row < expectedRows; ++row)
        for (int column = 0; column < expectedWidth; ++column)
            black += Bit(turned.get(), column, row);
    EXPECT_EQ(black, 2);
}

// A page with large features: a thick bar and a block away from the centre.
ImagePtr ShapesPage()
{
    ImagePtr page = MakeImage(kImageBilevel, 120, 90);
    ImageFillRect(page.get(), 70, 10, 40, 12, true);
    ImageFillRect(page.get(), 15, 50, 10, 30, true);
    return page;
}

// Share of pixels that are zero in both images or in neither. The loops run over the size of a, so
// b must be at least as large.
double Agreement(const ImageBuffer* a, const ImageBuffer* b)
{
    int same = 0;
    int total = 0;
    for (int y = 0; y < ImageGetHeight(a); ++y) {
        for (int x = 0; x < ImageGetWidth(a); ++x) {
            ++total;
            same += (PixelOf(a, x, y) != 0) == (PixelOf(b, x, y) != 0);
        }
    }
    return static_cast<double>(same) / total;
}

TEST(ImageRotate, EveryPathTurnsTheSameWay)
{
    ImagePtr page = ShapesPage();
    ImageBuffer greyRecord{};
    ASSERT_EQ(ImageBilevelToGrey(&greyRecord, page.get()), kImageOk);
    ImagePtr grey = test::Adopt(greyRecord);
    ImageInvert(grey.get());  // black shapes as 255, so that both compare as "set"

    for (const double degrees : {30.0, -25.0, 89.5, 150.0}) {
        SCOPED_TRACE(degrees);
        ImagePtr forward = Rotated(page.get(), degrees, true);       // black pixels carried over
        // The paper of the inverted grey page is 0, so the flag is off to fill the corners with 0
        // as well, matching the clear corners of forward. blackBack has set corners and is only
        // checked for success.
        ImagePtr inverse = Rotated(grey.get(), degrees, false);      // every pixel looked up
        ImagePtr blackBack = Rotated(page.get(), degrees, false);    // bilevel, looked up
        ASSERT_TRUE(forward && inverse && blackBack);
        ASSERT_EQ(ImageGetWidth(forward.get()), ImageGetWidth(inverse.get()));
        ASSERT_EQ(ImageGetHeight(forward.get()), ImageGetHeight(inverse.get()));
        // The shapes cover 780 pixels. At 30 degrees the result is 149 x 138, so shapes that
        // missed each other entirely would differ in about 1560 places and agree only to 0.92.
        EXPECT_GT(Agreement(forward.get(), inverse.get()), 0.98);
        EXPECT_NEAR(forward->originX, inverse->originX, 1.0);
        EXPECT_NEAR(forward->originY, inverse->originY, 1.0);
    }
    // Near a quarter turn the mappings agree with the exact turn.
    ImagePtr exact = Rotated(page.get(), 90);
    // At 89.8 degrees the box measures 90.42 x 120.31 before rounding, so it has the 90 x 120
    // pixels of the exact turn.
    ImagePtr near = Rotated(page.get(), 89.8);
    ASSERT_EQ(ImageGetWidth(exact.get()), ImageGetWidth(near.get()));
    ASSERT_EQ(ImageGetHeight(exact.get()), ImageGetHeight(near.get()));
    EXPECT_GT(Agreement(exact.get(), near.get()), 0.98);

    // Without the white flag the uncovered corners are black.
    ImagePtr blackCorners = Rotated(page.get(), 30, false);
    EXPECT_EQ(Bit(blackCorners.get(), 0, 0), 1);
    ImagePtr whiteCorners = Rotated(grey.get(), 30, true);
    EXPECT_EQ(test::Grey(whiteCorners.get(), 0, 0), 255);
}

TEST(ImageRotate, WritesStayInsideTheDestinationAtAnyAngle)
{
    // All-black images put pixels at every corner of the mapped area; the
    // sanitizers catch any write past a row or the block.
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {17, 5}, {64, 31}};
    const double angles[] = {0.3, -0.3, 1e-9, 45, -45, 135, -135, 179.99, -179.99, 60, 300, 720, 33.3};
    for (const auto& size : sizes) {
        ImagePtr black = MakeImage(kImageBilevel, size[0], size[1]);
        std::memset(black->pixels, 0xFF, black->info->biSizeImage);
        ImagePtr grey = MakeImage(kImageGrey, size[0], size[1]);
        for (const double degrees : angles) {
            SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << " by " << degrees);
            // For a bilevel source the flag also picks the route: white carries black pixels
            // forward, black looks up every output pixel.
            for (const bool white : {true, false}) {
                ImagePtr a = Rotated(black.get(), degrees, white);
                ImagePtr b = Rotated(grey.get(), degrees, white);
                ASSERT_TRUE(a && b);
                EXPECT_GE(ImageGetWidth(a.get()), 1);
                EXPECT_GE(ImageGetHeight(a.get()), 1);
            }
        }
    }
}

// A colour image is refused when it would have to be turned, but 0 degrees still copies it. NaN
// and infinity must be caught before a size is computed from them, since converting such a value
// to int is undefined in C++. An empty record gets the same code.
TEST(ImageRotate, RefusesOtherKindsAndAnglesThatAreNotNumbers)
{
    ImagePtr colour = MakeImage(kImageColour, 4, 4);
    ImageBuffer out{};
    EXPECT_EQ(ImageRotate(&out, colour.get(), 30, true), kImageBadKind);
    EXPECT_EQ(ImageRotate(&out, colour.get(), 180, true), kImageBadKind);
    ASSERT_EQ(ImageRotate(&out, colour.get(), 0, true), kImageOk);  // a plain copy
    ImageRelease(&out);
    ImagePtr bilevel = MakeImage(kImageBilevel, 4, 4);
    EXPECT_EQ(ImageRotate(&out, bilevel.get(), std::numeric_limits<double>::quiet_NaN(), true), kImageBadKind);
    EXPECT_EQ(ImageRotate(&out, bilevel.get(), std::numeric_limits<double>::infinity(), true), kImageBadKind);
    ImageBuffer empty{};
    EXPECT_EQ(ImageRotate(&out, &empty, 30, true), kImageBadKind);
}

TEST(ImageRotate, InPlaceSwapsResolutionsOnlyForExactQuarterTurns)
{
    struct Case {
        double degrees;
        int xDpi, yDpi;
    };
    // 270 turns the pixels just as -90 does, yet only 90 and -90 as given swap the resolutions;
    // 270 and 12 keep 300 x 200.
    for (const Case& c : {Case{90, 200, 300}, Case{-90, 200, 300}, Case{270, 300, 200}, Case{12, 300, 200}}) {
        SCOPED_TRACE(c.degrees);
        ImagePtr image = test::RandomBilevel(30, 20, 7);
        ImageSetXDpi(image.get(), 300);
        ImageSetYDpi(image.get(), 200);
        image->tag = 4;
        image->originX = 3;
        // Must be made before the turn in place, which replaces the pixels of image.
        ImagePtr expected = Rotated(image.get(), c.degrees);
        ASSERT_EQ(ImageRotateInPlace(image.get(), c.degrees), kImageOk);
        EXPECT_EQ(ImageGetXDpi(image.get()), c.xDpi);
        EXPECT_EQ(ImageGetYDpi(image.get()), c.yDpi);
        EXPECT_TRUE(SamePixels(image.get(), expected.get()));
        // ImageRotate reports where the source lies in the result, but the form in place clears
        // origin and angle, even the origin of 3 set above. The tag survives.
        EXPECT_EQ(image->originX, 0);
        EXPECT_EQ(image->angle, 0);
        EXPECT_EQ(image->tag, 4);
    }
    ImagePtr colour = MakeImage(kImageColour, 4, 4);
    const BITMAPINFOHEADER* before = colour->info;
    // In place, a refused kind gives kImageNoMemory where ImageRotate gives kImageBadKind, and the
    // image keeps its old block.
    EXPECT_EQ(ImageRotateInPlace(colour.get(), 90), kImageNoMemory);
    EXPECT_EQ(colour->info, before);
}

// The turns pixel by pixel, as every bilevel turn was made before turns
// were copied in runs: the bits of both must agree.
std::vector<BYTE> RotateReferenceBits(const ImageBuffer* source, double degrees, bool whiteBackground, int& width,
                                      int& rows)
{
    const double theta = degrees / 57.29577951308232;
    ImageRotatedSize(source, theta, &width, &rows);
    const int stride = ((width + 31) >> 3) & ~3;
    const int sourceWidth = ImageGetWidth(source), sourceRows = ImageGetHeight(source);
    const double c = std::cos(theta), s = std::sin(theta);
    std::vector<BYTE> out(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows), 0);
    // y counts rows in memory, bottom row first, and the leftmost pixel is the top bit: x = 10 is
    // in byte 1, shifted down by 5.
    const auto sourceBit = [&](int x, int y) {
        return (source->pixels[static_cast<std::ptrdiff_t>(y) * source->stride + (x >> 3)] >> (7 - (x & 7))) & 1;
    };
    if (whiteBackground) {
        // Forward: every black pixel carried; rows counted from the top.
        const double fx = sourceWidth * 0.5, fy = sourceRows * 0.5, gx = width * 0.5, gy = rows * 0.5;
        for (int r = 0; r < sourceRows; ++r) {
            const int memoryRow = sourceRows - 1 - r;
            // The part of the turn about the centre that is constant along a row; each column adds
            // its own share below. Written out, x is (column - fx) * c + (r - fy) * s + gx.
            const double baseX = -fx * c + (r - fy) * s + gx;
            const double baseY = (r - fy) * c + gy + fx * s;
            for (int column = 0; column < sourceWidth; ++column) {
                if (!sourceBit(column, memoryRow))
                    continue;
                // The cast cuts toward zero, so -0.4 becomes column 0 and is kept; rounding down
                // would drop such edge pixels. Values of -1 and less turn huge as unsigned, so one
                // comparison tests both ends.
                const int x = static_cast<int>(baseX + column * c);
                const int y = static_cast<int>(baseY - column * s);
                if (static_cast<unsigned>(x) < static_cast<unsigned>(width) &&
                    static_cast<unsigned>(y) < static_cast<unsigned>(rows))
                    out[static_cast<std::size_t>(rows - 1 - y) * stride + (x >> 3)] |= static_cast<BYTE>(0x80 >> (x & 7));
            }
        }
        return out;
    }
    // Inverse: every pixel looks up its source; rows in memory order.
    const int m = rows / 2, o = width / 2, cx = sourceWidth / 2, cy = sourceRows / 2;
    for (int i = 0; i < rows; ++i) {
        // Turning backwards and counting rows from the bottom each flip the sign of the sine, so
        // the signs equal those of the forward formula. The centres are whole numbers here, 607 /
        // 2 = 303, and 0.5 is added before the cut to int.
        const double baseX = -o * c + (i - m) * s + cx + 0.5;
        const double baseY = (i - m) * c + cy + 0.5 + o * s;
        BYTE* row = out.data() + static_cast<std::size_t>(i) * stride;
        // Pixels without a source stay black and covered ones are overwritten. Padding bits stay
        // set too, unlike in the forward branch.
        std::fill(row, row + stride, BYTE{0xFF});
        for (int j = 0; j < width; ++j) {
            const int x = static_cast<int>(baseX + j * c);
            const int y = static_cast<int>(baseY - j * s);
            if (static_cast<unsigned>(x) < static_cast<unsigned>(sourceWidth) &&
                static_cast<unsigned>(y) < static_cast<unsigned>(sourceRows)) {
                const BYTE mask = static_cast<BYTE>(0x80 >> (j & 7));
                if (sourceBit(x, y))
                    row[j >> 3] |= mask;
                else
                    row[j >> 3] &= static_cast<BYTE>(~mask);
            }
        }
    }
    return out;
}

TEST(ImageRotate, BilevelTurnsInRunsGiveThePixelsOfTheTurnPixelByPixel)
{
    // Lines, blocks and specks on a page whose width is no multiple of 8.
    ImageBuffer* page = ImageNew(613, 501);
    ASSERT_NE(page, nullptr);
    // ImageNew takes the rows first, so this page is 501 pixels wide. It is cleared because ink is
    // only added with OR.
    std::memset(ImageGetBits(page), 0, static_cast<std::size_t>(ImageGetStride(page)) * 613);
    unsigned seed = 7;
    for (int y = 0; y < 613; ++y)
        for (int x = 0; x < 501; ++x) {
            seed = seed * 1103515245u + 12345u;
            const bool ink = y % 37 < 2 || (x / 23 + y / 31) % 5 == 0 || (seed >> 16) % 11 == 0;
            if (ink)
                ImageGetRow(page, y)[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
        }
    for (const bool white : {true, false})
        for (const double degrees : {0.3, -0.5, 0.61, 1.7, -3.2, 11.0, -24.0, 40.0}) {
            SCOPED_TRACE(std::to_string(degrees) + (white ? " white" : " black"));
            ImageBuffer turned{};
            ASSERT_EQ(ImageRotate(&turned, page, degrees, white), kImageOk);
            int width = 0, rows = 0;
            const std::vector<BYTE> expected = RotateReferenceBits(page, degrees, white, width, rows);
            ASSERT_EQ(ImageGetWidth(&turned), width);
            ASSERT_EQ(ImageGetHeight(&turned), rows);
            const BYTE* bits = turned.pixels;
            // Padding bits past the width are not compared.
            int differing = 0;
            const int stride = ImageGetStride(&turned);
            for (int i = 0; i < rows; ++i)
                for (int x = 0; x < width; ++x) {
                    // One index serves both blocks because each holds the bottom row first and
                    // pads its rows to 4 bytes.
                    const int index = i * stride + (x >> 3);
                    const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
                    differing += (bits[index] & mask) != (expected[static_cast<std::size_t>(index)] & mask);
                }
            EXPECT_EQ(differing, 0);
            ImageRelease(&turned);
        }
    ImageFree(page);
}

} // namespace
} // namespace jx
