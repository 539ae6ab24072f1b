/*
 * Checks CBitmap by building bitmaps from small 1-bit and grey images and comparing the resulting
 * pixels with values worked out by hand. The helpers read the 32-bit buffer directly through
 * m_pBits, so they work only while a bitmap still holds its buffer. MonoImage supplies 1-bit
 * sources in bottom-up, padded rows. The tests follow a bitmap from creation and scaling through
 * the switch between opaque and mask form to reading back as bits or as a packed block. Several of
 * them rely on the buffer and the pixmap being separate: SetPixmap and CreateDIBBlock drop the
 * buffer, while the pixmap stays usable.
 */
#include "GDI/CBitmap.h"

#include "WinApi/WinApiMemory.h"
#include "DibTestData.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace jx {
namespace {

using test::kBlack;
using test::kWhite;
using test::Header;
// All four channels are zero, which is what a mask holds where nothing is to be painted. It
// differs from kWhite, the opaque form of the same empty spot.
constexpr std::uint32_t kClear = 0x00000000u;

using Size = std::pair<int, int>;
// Turning the size into a pair lets EXPECT_EQ compare both sides at once and print them when they
// differ.
Size SizeOf(const CBitmap& bitmap)
{
    const CSize size = bitmap.GetSize();
    return {size.cx, size.cy};
}

// The multiplication copies g into red, green and blue under full alpha, so Grey(35) is
// 0xFF232323. g has to stay within 0 to 255, or it would carry into the next channel.
std::uint32_t Grey(std::uint32_t g) { return 0xFF000000u + g * 0x010101u; }
// A mask pixel is black with its strength in the alpha byte: Coverage(63) is 0x3F000000.
std::uint32_t Coverage(std::uint32_t a) { return a << 24; }

// Pixel (x, y) of the bitmap's buffer, y counted from the top.
std::uint32_t Pixel(const CBitmap& bitmap, int x, int y)
{
    std::uint32_t value;
    // Rows in the buffer follow each other without padding, so the offset is (y * width + x) * 4.
    // Copying the bytes avoids reading a BYTE buffer through a pointer of another type. The bitmap
    // must have a buffer, as m_pBits is not checked.
    std::memcpy(&value, bitmap.m_pBits + (static_cast<std::size_t>(y) * bitmap.GetSize().cx + x) * 4, 4);
    return value;
}

std::vector<std::uint32_t> AllPixels(const CBitmap& bitmap)
{
    const CSize size = bitmap.GetSize();
    // The size is widened before the multiplication so that it is not done in int. The copy is
    // independent of the bitmap, so it can be kept and compared after the bitmap has changed.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.cx) * size.cy);
    std::memcpy(pixels.data(), bitmap.m_pBits, pixels.size() * 4);
    return pixels;
}

// A 1-bit device-independent image: rows bottom-up, padded to 4 bytes.
struct MonoImage {
    int width;
    int height;
    int rowBytes;
    // The leftmost pixel of a byte is its highest bit, and the last row comes first. In a 9 x 2
    // image Set(8, 0) goes to byte (2 - 1 - 0) * 4 + 8 / 8 = 5 with the value 0x80.
    std::vector<BYTE> bits;

    // The row size is first rounded up to whole bytes and then to a multiple of 4: 9 pixels need 2
    // bytes and take 4, 100 pixels need 13 and take 16. rowBytes must stay declared before bits,
    // because members are initialised in declaration order and the size of bits depends on it.
    MonoImage(int w, int h)
        : width(w), height(h), rowBytes(((w + 7) / 8 + 3) & ~3), bits(static_cast<std::size_t>(rowBytes) * h, 0)
    {
    }
    // (x, y) with y counted from the top.
    void Set(int x, int y) { bits[static_cast<std::size_t>(height - 1 - y) * rowBytes + x / 8] |= 0x80 >> (x % 8); }
};


TEST(CBitmap, StartsEmptyAndRefusesToReadBack)
{
    CBitmap bitmap;
    EXPECT_EQ(bitmap.GetPixmap(), nullptr);
    EXPECT_EQ(bitmap.m_pBits, nullptr);
    EXPECT_EQ(bitmap.m_bMask, 0);
    EXPECT_EQ(bitmap.m_hObject, nullptr);
    EXPECT_EQ(SizeOf(bitmap), Size(0, 0));

    // With no content each way of reading back has to report failure instead of touching the null
    // buffer or pixmap.
    BITMAP info{};
    EXPECT_FALSE(bitmap.GetBitmap(&info));
    const BITMAPINFOHEADER header = Header(1, 1, 1);
    BYTE bits[4] = {};
    EXPECT_FALSE(bitmap.GetMonochromeBits(&header, bits));
    EXPECT_FALSE(bitmap.GetDIBits(&header, bits));
    EXPECT_EQ(bitmap.CreateDIBBlock(&header), nullptr);
}

TEST(CBitmap, MonochromeBitsBecomeColoursByMaskAndInvert)
{
    struct Case {
        BOOL mask;
        BOOL invert;
        std::uint32_t set;
        std::uint32_t clear;
    };
    // Without a mask a set bit is black and a clear bit white. With a mask black turns into full
    // coverage and white into none. Invert swaps the two results in both modes.
    const Case cases[] = {
        {FALSE, FALSE, kBlack, kWhite},
        {FALSE, TRUE, kWhite, kBlack},
        {TRUE, FALSE, kBlack, kClear},
        {TRUE, TRUE, kClear, kBlack},
    };
    const BYTE source[4] = {0x80, 0, 0, 0};   // 8 x 1: only the leftmost pixel set
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " invert " << c.invert);
        CBitmap bitmap;
        bitmap.CreateFromMonochrome(8, 1, source, c.mask, c.invert);
        // The handle is the address of the object itself, so a bitmap with content can be told
        // from an empty one by a non-null m_hObject.
        EXPECT_EQ(bitmap.m_hObject, &bitmap);
        EXPECT_EQ(bitmap.m_bMask, c.mask ? 1 : 0);
        ASSERT_NE(bitmap.GetPixmap(), nullptr);
        EXPECT_EQ(SizeOf(bitmap), Size(8, 1));
        EXPECT_EQ(Pixel(bitmap, 0, 0), c.set);
        for (int x = 1; x < 8; ++x)
            EXPECT_EQ(Pixel(bitmap, x, 0), c.clear) << "x " << x;
    }
}

TEST(CBitmap, MonochromeRowsAreReadBottomUpWithPadding)
{
    // 9 x 2: rows of 4 bytes; the top row has its last pixel set.
    MonoImage image(9, 2);
    // The top row is stored last, so this sets byte 5, and the next call sets byte 0. A reader
    // that took the rows from the top would swap the two rows, and one that ignored the padding
    // would look for the second row at byte 2.
    image.Set(8, 0);
    image.Set(0, 1);
    CBitmap bitmap;
    bitmap.CreateFromMonochrome(9, 2, image.bits.data(), FALSE, FALSE);
    EXPECT_EQ(Pixel(bitmap, 8, 0), kBlack);
    EXPECT_EQ(Pixel(bitmap, 0, 0), kWhite);
    EXPECT_EQ(Pixel(bitmap, 0, 1), kBlack);
    EXPECT_EQ(Pixel(bitmap, 8, 1), kWhite);

    // The pixmap shows the buffer.
    const QImage shown = bitmap.GetPixmap()->toImage();
    EXPECT_EQ(shown.pixel(8, 0), 0xFF000000u);
    EXPECT_EQ(shown.pixel(8, 1), 0xFFFFFFFFu);
}

TEST(CBitmap, ScalingDownAveragesBoxesOfSourcePixels)
{
    // 100 x 100 to 50 x 50: boxes of 2. Target (0, 0) reads rows and columns
    // 0 to 1; target (1, 1) reads 1 to 3 (start 2 - 1, end start + 2).
    MonoImage image(100, 100);
    image.Set(1, 1);
    image.Set(2, 2);
    image.Set(3, 3);
    // A box for target (1, 1) that reached one row and column too far would take in this pixel and
    // count 16 source pixels with four set, giving 191 in place of 170.
    image.Set(4, 4);   // outside both boxes

    struct Case {
        BOOL mask;
        BOOL invert;
        std::uint32_t at00;   // n 4, one set: S 63, Z 191
        std::uint32_t at11;   // n 9, three set: S 85, Z 170
    };
    // n is the number of source pixels in the box, S the share of set ones and Z the share of
    // clear ones, each out of 255 and truncated. One of four set gives 255 / 4 = 63 and 765 / 4 =
    // 191. These add up to 254, so neither can be had by taking the other from 255. Three of nine
    // give exactly 85 and 170. Opaque pixels take Z as their grey and masks take S as their
    // coverage, and invert exchanges the two.
    const Case cases[] = {
        {FALSE, FALSE, Grey(191), Grey(170)},
        {FALSE, TRUE, Grey(63), Grey(85)},
        {TRUE, FALSE, Coverage(63), Coverage(85)},
        {TRUE, TRUE, Coverage(191), Coverage(170)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " invert " << c.invert);
        CBitmap bitmap;
        bitmap.CreateFromMonochromeScaled(50, 50, 100, 100, image.bits.data(), c.mask, c.invert);
        EXPECT_EQ(bitmap.m_hObject, &bitmap);
        EXPECT_EQ(bitmap.m_bMask, c.mask ? 1 : 0);
        EXPECT_EQ(SizeOf(bitmap), Size(50, 50));
        EXPECT_EQ(Pixel(bitmap, 0, 0), c.at00);
        EXPECT_EQ(Pixel(bitmap, 1, 1), c.at11);
    }
}

TEST(CBitmap, ScalingToTheSameSizeIsTheUnscaledConversion)
{
    MonoImage image(13, 5);
    // The fixed seed makes the pattern the same on every run. The width of 13 leaves unused bits
    // and padding bytes in each row, which both conversions have to skip alike.
    std::mt19937 random(7);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
            if (random() % 3 == 0)
                image.Set(x, y);
    for (BOOL mask : {FALSE, TRUE}) {
        for (BOOL invert : {FALSE, TRUE}) {
            CBitmap plain;
            CBitmap scaled;
            plain.CreateFromMonochrome(13, 5, image.bits.data(), mask, invert);
            scaled.CreateFromMonochromeScaled(13, 5, 13, 5, image.bits.data(), mask, invert);
            // Comparing whole buffers shows that at equal sizes no neighbouring pixel leaks into a
            // box, since that would yield greys the plain conversion never produces.
            EXPECT_EQ(AllPixels(scaled), AllPixels(plain)) << "mask " << mask << " invert " << invert;
            EXPECT_EQ(scaled.m_bMask, plain.m_bMask);
        }
    }
}

TEST(CBitmap, ScalingUpRepeatsSourcePixels)
{
    // A box size of 0 still reads the one pixel under the target pixel.
    MonoImage image(2, 1);
    image.Set(0, 0);
    CBitmap bitmap;
    bitmap.CreateFromMonochromeScaled(6, 3, 2, 1, image.bits.data(), FALSE, FALSE);
    ASSERT_EQ(SizeOf(bitmap), Size(6, 3));
    // Target column x reads source column x * 2 / 6, so columns 0 to 2 read the set pixel and 3 to
    // 5 the clear one. The single source row serves all three target rows.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(bitmap, x, y), x < 3 ? Grey(0) : Grey(255)) << x << "," << y;
}

TEST(CBitmap, WidePagesKeepTheBoxArithmeticInRange)
{
    // Target column times source width passes 2^31 here.
    MonoImage image(100000, 1);
    image.Set(99999, 0);
    CBitmap bitmap;
    // For the last column the product is 49999 * 100000 = 4999900000, too large for 32 bits.
    // Divided by 50000 it gives source column 99998, whose box runs from 99997 to 99999. With one
    // of three pixels set the grey is 255 * 2 / 3 = 170. The column before it reads 99995 to 99997
    // and stays white.
    bitmap.CreateFromMonochromeScaled(50000, 1, 100000, 1, image.bits.data(), FALSE, FALSE);
    ASSERT_EQ(SizeOf(bitmap), Size(50000, 1));
    EXPECT_EQ(Pixel(bitmap, 49999, 0), Grey(170)) << "columns 99997 to 99999, one set";
    EXPECT_EQ(Pixel(bitmap, 49998, 0), Grey(255));
}

TEST(CBitmap, GreyScalingTruncatesTheBoxAverage)
{
    // 4 x 2 grey, rows of 4 bytes bottom-up, to 2 x 1: boxes 2 x 2.
    const BYTE source[8] = {50, 60, 70, 81,    // bottom row
                            10, 20, 30, 40};   // top row
    CBitmap opaque;
    opaque.CreateFromGrayScaled(2, 1, 4, 2, source, FALSE);
    EXPECT_EQ(opaque.m_bMask, 0);
    EXPECT_EQ(opaque.m_hObject, &opaque);
    // The four values are 50, 60, 10 and 20.
    EXPECT_EQ(Pixel(opaque, 0, 0), Grey(35));   // columns 0-1: 140 / 4
    // Boxes overlap, so column 1 counts here too: 60 + 70 + 81 + 20 + 30 + 40 = 301, and 301 / 6
    // is cut from 50.17 to 50.
    EXPECT_EQ(Pixel(opaque, 1, 0), Grey(50));   // columns 1-3: 301 / 6

    CBitmap mask;
    mask.CreateFromGrayScaled(2, 1, 4, 2, source, TRUE);
    EXPECT_EQ(mask.m_bMask, 1);
    // Coverage is 255 minus the truncated average, here 255 - 35. The order matters for the next
    // pixel: 255 - 50 is 205, while averaging the inverted values would give 1229 / 6 = 204.
    EXPECT_EQ(Pixel(mask, 0, 0), Coverage(220));
    EXPECT_EQ(Pixel(mask, 1, 0), Coverage(205));

    // Source rows are padded: a 3-wide image has rows of 4 bytes.
    const BYTE padded[8] = {0, 0, 0, 99, 200, 200, 200, 99};
    CBitmap top;
    top.CreateFromGrayScaled(3, 1, 3, 2, padded, FALSE);
    EXPECT_EQ(Pixel(top, 2, 0), Grey(100)) << "rows 0-1 of column 2 averaged, padding skipped";
}

TEST(CBitmap, EmptySizesBuildAnEmptyBitmap)
{
    const BYTE source[4] = {0xFF, 0, 0, 0};
    CBitmap bitmap;
    // The bitmap starts with a pixel so that the next call has a buffer to drop. An empty target
    // must clear old content, not leave it standing.
    bitmap.CreateFromGray(1, 1, source);
    bitmap.CreateFromMonochromeScaled(0, 0, 8, 1, source, FALSE, FALSE);
    EXPECT_EQ(bitmap.m_pBits, nullptr);
    EXPECT_EQ(SizeOf(bitmap), Size(0, 0));
    // An empty source is treated like an empty target, although a 4 x 4 result was asked for.
    bitmap.CreateFromGrayScaled(4, 4, 0, 1, source, FALSE);
    EXPECT_EQ(bitmap.m_pBits, nullptr);
    bitmap.CreateFromMonochrome(8, 1, nullptr, FALSE, FALSE);
    EXPECT_EQ(bitmap.m_pBits, nullptr);
    const BITMAPINFOHEADER header = Header(0, 0, 1);
    EXPECT_FALSE(bitmap.GetMonochromeBits(&header, nullptr));
}

TEST(CBitmap, MaskModeSwitchesAndReturns)
{
    const BYTE grey[6] = {0, 64, 127, 128, 200, 255};   // 3 x 2, top row first
    CBitmap bitmap;
    // CreateFromGray takes its rows from the top and without padding, unlike CreateFromGrayScaled,
    // whose rows are bottom-up and padded to 4 bytes.
    bitmap.CreateFromGray(3, 2, grey);
    EXPECT_EQ(bitmap.m_bMask, 0);
    EXPECT_EQ(Pixel(bitmap, 0, 0), Grey(0));
    EXPECT_EQ(Pixel(bitmap, 2, 1), Grey(255));
    const std::vector<std::uint32_t> original = AllPixels(bitmap);

    bitmap.MakeOpaque();   // already opaque
    EXPECT_EQ(AllPixels(bitmap), original);

    bitmap.MakeTransparent();
    EXPECT_EQ(bitmap.m_bMask, 1);
    EXPECT_EQ(Pixel(bitmap, 0, 0), Coverage(255));
    // Darkness becomes coverage: grey 64 turns into 255 - 64 = 191.
    EXPECT_EQ(Pixel(bitmap, 1, 0), Coverage(191));
    EXPECT_EQ(Pixel(bitmap, 2, 1), Coverage(0));
    EXPECT_EQ(qAlpha(bitmap.GetPixmap()->toImage().pixel(1, 0)), 191) << "pixmap rebuilt";

    // A second call must not invert again, which would turn 191 back into 64.
    bitmap.MakeTransparent();   // already a mask
    EXPECT_EQ(Pixel(bitmap, 1, 0), Coverage(191));

    bitmap.MakeOpaque();
    EXPECT_EQ(bitmap.m_bMask, 0);
    // Since 255 - (255 - g) is g again, the round trip loses nothing and the buffers can be
    // compared exactly.
    EXPECT_EQ(AllPixels(bitmap), original);
    EXPECT_EQ(bitmap.GetPixmap()->toImage().pixel(1, 0), 0xFF404040u);
}

TEST(CBitmap, ReadsPixelsBackInDeviceIndependentLayouts)
{
    // 127 and 128 sit on either side of the limit between dark and light in the 1-bit output.
    const BYTE grey[6] = {0, 127, 128,   // top row
                          255, 10, 200};
    CBitmap bitmap;
    bitmap.CreateFromGray(3, 2, grey);

    // 1 bit: light pixels set, bottom row first, rows of 4 bytes.
    const BITMAPINFOHEADER mono = Header(3, 2, 1);
    BYTE monoBits[8];
    // The filler shows whether the unused bits and padding bytes are really written as zero.
    std::memset(monoBits, 0xAA, sizeof monoBits);
    ASSERT_TRUE(bitmap.GetMonochromeBits(&mono, monoBits));
    // The bottom row 255, 10, 200 becomes light, dark, light, or binary 101 at the top of the
    // byte, which is 0xA0. The top row 0, 127, 128 becomes 001, which is 0x20.
    const BYTE monoExpected[8] = {0xA0, 0, 0, 0, 0x20, 0, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(monoBits, monoBits + 8), std::vector<BYTE>(monoExpected, monoExpected + 8));

    BYTE viaDib[8] = {};
    ASSERT_TRUE(bitmap.GetDIBits(&mono, viaDib));
    EXPECT_EQ(std::vector<BYTE>(viaDib, viaDib + 8), std::vector<BYTE>(monoExpected, monoExpected + 8));

    // 24 bits: blue, green, red; rows of 12 bytes.
    const BITMAPINFOHEADER colour = Header(3, 2, 24);
    // Three pixels of 3 bytes make 9, padded to 12, so two rows fill the 24 bytes.
    std::vector<BYTE> colourBits(24, 0xAA);
    ASSERT_TRUE(bitmap.GetDIBits(&colour, colourBits.data()));
    const std::vector<BYTE> colourExpected = {255, 255, 255, 10, 10, 10, 200, 200, 200, 0, 0, 0,
                                              0, 0, 0, 127, 127, 127, 128, 128, 128, 0, 0, 0};
    EXPECT_EQ(colourBits, colourExpected);

    const BITMAPINFOHEADER wide = Header(3, 2, 32);
    // Depths of 32 and 8 bits are refused, not converted.
    EXPECT_FALSE(bitmap.GetDIBits(&wide, colourBits.data()));
    const BITMAPINFOHEADER grey8 = Header(3, 2, 8);
    EXPECT_FALSE(bitmap.GetDIBits(&grey8, colourBits.data()));
}

TEST(CBitmap, RefusesToReadMoreThanTheBufferHolds)
{
    const BYTE grey[4] = {1, 2, 3, 4};
    CBitmap bitmap;
    bitmap.CreateFromGray(2, 2, grey);
    std::vector<BYTE> bits(64, 0);
    // One header is too wide, one too tall, and two have a negative side. A negative height is
    // refused as well, not taken as a request for top-down rows.
    for (const BITMAPINFOHEADER& header : {Header(3, 2, 1), Header(2, 3, 24), Header(-1, 2, 1), Header(2, -2, 24)})
        EXPECT_FALSE(bitmap.GetDIBits(&header, bits.data())) << header.biWidth << " x " << header.biHeight;

    // A smaller area is the top-left corner.
    const BITMAPINFOHEADER corner = Header(1, 1, 24);
    ASSERT_TRUE(bitmap.GetDIBits(&corner, bits.data()));
    // The value 1 is the top-left pixel. Although rows are written bottom-up, the smaller area is
    // cut from the top, as the bottom-left pixel would give 3.
    EXPECT_EQ(bits[0], 1);
}

TEST(CBitmap, SetPixmapDropsTheBufferButKeepsTheHandle)
{
    const BYTE grey[1] = {0};
    CBitmap bitmap;
    bitmap.CreateFromGray(1, 1, grey);
    // Mask mode is switched on first so that the reset by SetPixmap becomes visible.
    bitmap.MakeTransparent();
    ASSERT_EQ(bitmap.m_bMask, 1);

    auto* pixmap = new QPixmap(5, 3);
    // The test hands the pixmap over here and does not delete it afterwards.
    bitmap.SetPixmap(pixmap);
    EXPECT_EQ(bitmap.GetPixmap(), pixmap);
    EXPECT_EQ(bitmap.m_pBits, nullptr);
    EXPECT_EQ(bitmap.m_bMask, 0);
    EXPECT_EQ(bitmap.m_hObject, &bitmap);
    EXPECT_EQ(SizeOf(bitmap), Size(5, 3));

    BITMAP info{};
    ASSERT_TRUE(bitmap.GetBitmap(&info));
    EXPECT_EQ(info.bmType, 0);
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmPlanes, 1);
    EXPECT_EQ(info.bmBitsPixel, pixmap->depth());
    EXPECT_EQ(info.bmBits, nullptr);
    EXPECT_FALSE(bitmap.GetBitmap(nullptr));

    const BITMAPINFOHEADER header = Header(5, 3, 1);
    BYTE bits[12] = {};
    // The size matches the pixmap, so it is the lack of a buffer that makes this fail. For the
    // same reason MakeTransparent below has nothing to convert and leaves m_bMask at 0.
    EXPECT_FALSE(bitmap.GetMonochromeBits(&header, bits));
    bitmap.MakeTransparent();
    EXPECT_EQ(bitmap.m_bMask, 0);

    bitmap.SetPixmap(pixmap);   // the same pixmap again is kept, not freed
    EXPECT_EQ(SizeOf(bitmap), Size(5, 3));
}

// A template header followed by its colour table, as callers pass it.
struct TemplateWithTable {
    BITMAPINFOHEADER header;
    // The table has to follow the header directly, because only the header's address is passed on
    // and the colours are read from behind it. 256 entries are enough for the largest table used
    // here.
    RGBQUAD table[256];
};

TEST(CBitmap, BuildsPackedDibBlocksFromThePixmap)
{
    // 10 x 2; the top row has black at x 0 and 9.
    MonoImage image(10, 2);
    image.Set(0, 0);
    image.Set(9, 0);

    TemplateWithTable mono{};
    // The 1 x 1 size is only a placeholder: the block takes its width, height and image size from
    // the bitmap, and the depth, resolution and colours from the template.
    mono.header = Header(1, 1, 1);
    mono.header.biXPelsPerMeter = 11811;
    mono.table[0] = {0, 0, 0, 0};
    mono.table[1] = {255, 255, 255, 0};

    CBitmap bitmap;
    bitmap.CreateFromMonochrome(10, 2, image.bits.data(), FALSE, FALSE);
    HGLOBAL block = bitmap.CreateDIBBlock(&mono.header);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(bitmap.m_pBits, nullptr) << "the buffer is freed";
    EXPECT_NE(bitmap.GetPixmap(), nullptr);

    // 40 bytes of header, two colours of 4 bytes and two rows of 4 bytes make 56. The pixels
    // therefore start at 48, and byte 44 is the blue of the second colour.
    ASSERT_EQ(GlobalSize(block), 40u + 2 * 4 + 2 * 4);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    EXPECT_EQ(header.biWidth, 10);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biSizeImage, 8u);
    EXPECT_EQ(header.biBitCount, 1);
    EXPECT_EQ(header.biXPelsPerMeter, 11811);
    EXPECT_EQ(bytes[44], 255) << "colour table copied";
    const std::vector<BYTE> pixels(bytes + 48, bytes + 56);
    // A set bit means white here, the reverse of the source image. Ten white pixels are 0xFF 0xC0.
    // With x 0 and x 9 black the top row becomes 0x7F 0x80.
    const std::vector<BYTE> expected = {0xFF, 0xC0, 0, 0,    // bottom row all white
                                        0x7F, 0x80, 0, 0};   // top row: black at 0 and 9
    EXPECT_EQ(pixels, expected);
    GlobalUnlock(block);
    GlobalFree(block);

    // Without a buffer the pixmap alone still makes a block; 8 bits with no
    // colours used takes a full 256-entry table.
    TemplateWithTable grey{};
    grey.header = Header(1, 1, 8);
    HGLOBAL greyBlock = bitmap.CreateDIBBlock(&grey.header);
    ASSERT_NE(greyBlock, nullptr);
    // Ten pixels of one byte are padded to 12 per row, so the block has 40 + 1024 + 24 = 1088
    // bytes.
    ASSERT_EQ(GlobalSize(greyBlock), 40u + 256 * 4 + 2 * 12);
    const auto* greyBytes = static_cast<const BYTE*>(GlobalLock(greyBlock));
    const BYTE* greyPixels = greyBytes + 40 + 256 * 4;
    EXPECT_EQ(greyPixels[0], 255);
    // The top row is the second one stored and starts at 12, so its black pixels at x 0 and 9 are
    // bytes 12 and 21.
    EXPECT_EQ(greyPixels[12], 0);
    EXPECT_EQ(greyPixels[13], 255);
    EXPECT_EQ(greyPixels[21], 0);
    GlobalUnlock(greyBlock);
    GlobalFree(greyBlock);

    TemplateWithTable colour{};
    colour.header = Header(1, 1, 24);
    EXPECT_EQ(bitmap.CreateDIBBlock(&colour.header), nullptr);
    TemplateWithTable shortHeader{};
    shortHeader.header = Header(1, 1, 1);
    // A header size other than the usual 40 bytes is refused before a block is made.
    shortHeader.header.biSize = 12;
    EXPECT_EQ(bitmap.CreateDIBBlock(&shortHeader.header), nullptr);
}

} // namespace
} // namespace jx
