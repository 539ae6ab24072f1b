/*
 * Checks the rotation of a bitmap in place by three shears (rows, columns, rows again), working up
 * from the parts to the whole. The padding mask, row shear and column shear are compared with
 * small results worked out by hand. RotateDIBByShears is then checked on a drawn line and against
 * the same three shears done one column at a time. Finally CShearTurn must lead each turned pixel
 * back to its source. Rows are stored bottom-up and padded to four bytes, and vacated pixels
 * become ones below 8 bits and zeros from 8 bits up.
 */
#include "DibShearRotation.h"
#include "GDI/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace jx::test {
namespace {

// A bottom-up bitmap with its header and palette in one block.
struct ShearBitmap {
    std::vector<std::uint32_t> block;  // 32-bit words keep the header aligned

    ShearBitmap(int width, int height, int bits)
    {
        // Up to 8 bits a pixel is an index, so there are two to the power of bits palette entries:
        // 2 for one bit, 256 for eight. Deeper bitmaps have none.
        const int entries = bits <= 8 ? 1 << bits : 0;
        const std::size_t bytes = sizeof(BITMAPINFOHEADER) + entries * sizeof(RGBQUAD) +
                                  static_cast<std::size_t>(Stride(width, bits)) * height;
        // Rounds up to whole words and clears them, so header fields not set below, biCompression
        // among them, are 0, and so are all pixels.
        block.assign((bytes + 3) / 4, 0);
        BITMAPINFOHEADER* h = Header();
        h->biSize = sizeof(BITMAPINFOHEADER);
        h->biWidth = width;
        h->biHeight = height;
        h->biPlanes = 1;
        h->biBitCount = static_cast<WORD>(bits);
        // Bits() uses this count to step over the palette, so it must be set before the pixels are
        // reached.
        h->biClrUsed = static_cast<DWORD>(entries);
    }
    // Bytes per row, rounded up to a multiple of four: 37 one-bit pixels give (37 + 31) / 32 * 4 =
    // 8, and 3 pixels of 24 bits give 12.
    static int Stride(int width, int bits) { return (width * bits + 31) / 32 * 4; }
    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
    BYTE* Bits()
    {
        return reinterpret_cast<BYTE*>(block.data()) + sizeof(BITMAPINFOHEADER) +
               Header()->biClrUsed * sizeof(RGBQUAD);
    }
    int Stride() { return Stride(Header()->biWidth, Header()->biBitCount); }
    std::vector<BYTE> Pixels() { return {Bits(), Bits() + static_cast<std::size_t>(Stride()) * Header()->biHeight}; }
};

TEST(DibShearRotation, PaddingMasksCoverTheBitsPastTheLastPixel)
{
    // The mask applies to the last 32-bit word of a row, read as little-endian, while the leftmost
    // pixel is the high bit of its byte. With 30 one-bit columns the two unused bits are the
    // lowest of the fourth byte, so the mask is 0x03000000. A row that fills its last word gives
    // 0.
    struct Case {
        int columns, bits;
        std::uint32_t mask;
    };
    for (const Case& c : {Case{32, 1, 0u}, {30, 1, 0x03000000u}, {24, 1, 0xFF000000u}, {20, 1, 0xFF0F0000u},
                          {8, 1, 0xFFFFFF00u}, {1, 1, 0xFFFFFF7Fu}, {3, 8, 0xFF000000u}, {1, 24, 0xFF000000u},
                          {2, 16, 0u}, {5, 4, 0xFF0F0000u}, {9, 2, 0xFF3F0000u}})
        EXPECT_EQ(DibPaddingMask(c.columns, c.bits), c.mask) << c.columns << " columns of " << c.bits << " bits";
}

TEST(DibShearRotation, TurningByZeroChangesNothing)
{
    // The fixed seed repeats the same bytes in every run. A width of 37 leaves padding at each of
    // these depths, and it is random as well, so the comparison shows that even the padding stays
    // as it was.
    std::mt19937 random(7);
    for (int bits : {1, 2, 4, 8, 16, 24}) {
        ShearBitmap bitmap(37, 23, bits);
        for (BYTE* p = bitmap.Bits(); p != bitmap.Bits() + bitmap.Stride() * 23; ++p)
            *p = static_cast<BYTE>(random());
        const std::vector<BYTE> before = bitmap.Pixels();
        EXPECT_EQ(RotateDIBByShears(0, bitmap.Header()), 0);
        EXPECT_EQ(bitmap.Pixels(), before) << bits << " bits";
        EXPECT_EQ(bitmap.Header()->biWidth, 37);
        EXPECT_EQ(bitmap.Header()->biHeight, 23);
    }
}

TEST(DibShearRotation, RowShearsShiftInPaper)
{
    // One-bit rows: set bits are paper and come in from the edge.
    std::vector<BYTE> row = {0x00, 0x0F, 0xFF, 0x00};
    const std::uint32_t mask = DibPaddingMask(30, 1);
    // A positive distance moves right. Four bits of paper enter on the left, and the last byte, F0
    // after the shift, becomes F3 because the two padding bits are set as well.
    ShearDIBRow(row.data(), 4, 30, 1, 4, mask);
    EXPECT_EQ(row, (std::vector<BYTE>{0xF0, 0x00, 0xFF, 0xF3}));
    // A negative distance moves left: the first three hex digits drop out and twelve bits of paper
    // enter on the right.
    ShearDIBRow(row.data(), -12, 30, 1, 4, mask);
    EXPECT_EQ(row, (std::vector<BYTE>{0x0F, 0xFF, 0x3F, 0xFF}));
    // A shift by the whole width leaves no old pixel, only paper.
    ShearDIBRow(row.data(), 30, 30, 1, 4, mask);
    EXPECT_EQ(row, (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));

    // Eight bits and more: zero bytes come in; the padding stays clear.
    std::vector<BYTE> grey = {1, 2, 3, 0xEE};
    ShearDIBRow(grey.data(), 1, 3, 8, 4, DibPaddingMask(3, 8));
    EXPECT_EQ(grey, (std::vector<BYTE>{0, 1, 2, 0}));
    std::vector<BYTE> colour = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // One pixel is three bytes here. Four of them fill the row's 12 bytes, so there is no padding
    // and the mask is 0.
    ShearDIBRow(colour.data(), -1, 4, 24, 12, DibPaddingMask(4, 24));
    EXPECT_EQ(colour, (std::vector<BYTE>{4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0}));
    // A distance beyond the width must clear the row without reaching outside it.
    ShearDIBRow(colour.data(), -7, 4, 24, 12, DibPaddingMask(4, 24));
    EXPECT_EQ(colour, std::vector<BYTE>(12, 0));
}

TEST(DibShearRotation, ColumnShearsMoveOnlyTheirPixel)
{
    struct Case {
        int bits;
        int column;
        BYTE vacated;   // the byte of a vacated pixel, other pixels of it 0
    };
    // The expected byte shows just the vacated pixel as ones. One-bit column 9 is the second bit
    // of byte 1, hence 0x40; two-bit column 5 is the second pair of byte 1, hence 0x30.
    for (const Case& c : {Case{1, 9, 0x40}, {2, 5, 0x30}, {4, 3, 0x0F}, {8, 2, 0x00}, {16, 1, 0x00}, {24, 1, 0x00}}) {
        ShearBitmap bitmap(12, 4, c.bits);
        const int stride = bitmap.Stride();
        // From 8 bits up each row is filled with its number plus one, so a value tells which row
        // it came from. Below that all is 0, and only vacated bits stand out.
        for (int r = 0; r < 4; ++r)
            std::memset(bitmap.Bits() + r * stride, c.bits < 8 ? 0 : r + 1, stride);
        const int byte = c.column * c.bits / 8;
        ShearDIBColumn(bitmap.Bits(), c.column, 1, c.bits, 4, stride);
        EXPECT_EQ(bitmap.Bits()[byte], c.vacated) << c.bits << " bits: row 0 is vacated";
        if (c.bits >= 8) {
            EXPECT_EQ(bitmap.Bits()[stride + byte], 1) << c.bits << " bits: row 1 took row 0";
            EXPECT_EQ(bitmap.Bits()[stride + byte - 1], 2) << c.bits << " bits: the pixel before stays";
        }
        // Four rows moved by four leave nothing of the old column, so it must be vacated in every
        // row.
        ShearDIBColumn(bitmap.Bits(), c.column, -4, c.bits, 4, stride);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(bitmap.Bits()[r * stride + byte], c.vacated) << c.bits << " bits, row " << r;
    }
    ShearBitmap wide(3, 3, 32);
    std::memset(wide.Bits(), 7, wide.Stride() * 3);
    ShearDIBColumn(wide.Bits(), 1, 1, 32, 3, wide.Stride());
    EXPECT_EQ(wide.Pixels(), std::vector<BYTE>(36, 7)) << "32-bit pixels are left alone";
}

TEST(DibShearRotation, RefusesBitmapsItCannotShear)
{
    ShearBitmap wide(8, 8, 32);
    std::memset(wide.Bits(), 9, wide.Stride() * 8);
    EXPECT_EQ(RotateDIBByShears(10, wide.Header()), -1);
    EXPECT_EQ(wide.Pixels(), std::vector<BYTE>(wide.Stride() * 8, 9));
    EXPECT_EQ(RotateDIBByShears(10, nullptr), -1);
    ShearBitmap compressed(8, 8, 8);
    // Only the header says that the bitmap is compressed; depth and size would be accepted, so the
    // refusal has to come from this field.
    compressed.Header()->biCompression = 1;
    EXPECT_EQ(RotateDIBByShears(10, compressed.Header()), -1);
}

TEST(DibShearRotation, TurnsALineClockwiseAboutTheCentre)
{
    // A one-bit page (paper set) with a horizontal line through the middle,
    // turned by 10 degrees: its right end goes down, its left end up.
    ShearBitmap bitmap(201, 201, 1);
    const int stride = bitmap.Stride();
    std::memset(bitmap.Bits(), 0xFF, stride * 201);
    const auto ink = [&](int x, int rowFromTop) {
        // The drawing helpers count rows from the top, but the bottom row is stored first, so row
        // y lies at 200 - y.
        BYTE* row = bitmap.Bits() + (200 - rowFromTop) * stride;
        // Ink is a cleared bit. For x = 20 that is byte 2 and the mask 0x80 >> 4 = 0x08.
        row[x >> 3] &= static_cast<BYTE>(~(0x80 >> (x & 7)));
    };
    const auto isInk = [&](int x, int rowFromTop) {
        const BYTE* row = bitmap.Bits() + (200 - rowFromTop) * stride;
        return ((row[x >> 3] >> (7 - (x & 7))) & 1) == 0;
    };
    for (int x = 20; x <= 180; ++x)
        ink(x, 100);
    ASSERT_EQ(RotateDIBByShears(10, bitmap.Header()), 0);
    // Gives the topmost ink row of a column. A column without ink gives -1, which is outside all
    // the tolerances below.
    const auto inkRowAt = [&](int x) {
        for (int y = 0; y < 201; ++y)
            if (isInk(x, y))
                return y;
        return -1;
    };
    // tan 10 degrees x 70 columns is about 12 rows.
    EXPECT_NEAR(inkRowAt(170), 100 + 12, 2);
    EXPECT_NEAR(inkRowAt(30), 100 - 12, 2);
    EXPECT_NEAR(inkRowAt(100), 100, 1);
}

TEST(DibShearRotation, OneBitColumnsMovedTogetherAsOneByOne)
{
    // A page of random ink, its width no multiple of 8.
    const int columns = 389, rows = 271;
    const int stride = ((columns + 31) / 32) * 4;
    // The 8 bytes are the two palette entries of a one-bit bitmap. biClrUsed stays 0, which by the
    // DIB convention means the full table.
    std::vector<BYTE> page(sizeof(BITMAPINFOHEADER) + 8 + static_cast<std::size_t>(stride) * rows);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(page.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = columns;
    header->biHeight = rows;
    header->biPlanes = 1;
    header->biBitCount = 1;
    BYTE* bits = page.data() + sizeof(BITMAPINFOHEADER) + 8;
    std::mt19937 random(11);
    for (int k = 0; k < stride * rows; ++k)
        bits[k] = static_cast<BYTE>(random());
    for (const double degrees : {0.4, -0.7, 3.0, -12.5, 30.0}) {
        SCOPED_TRACE(degrees);
        std::vector<BYTE> expected(bits, bits + static_cast<std::size_t>(stride) * rows);
        // Each angle starts from a fresh copy, as the rotation works in place.
        std::vector<BYTE> turned = page;
        ASSERT_EQ(RotateDIBByShears(degrees, reinterpret_cast<BITMAPINFOHEADER*>(turned.data())), 0);
        // The three shears with every column moved on its own.
        const double t = degrees / 180.0 * 3.14159265359;
        const double a = -std::tan(t / 2), s = std::sin(t);
        const std::uint32_t padding = DibPaddingMask(columns, 1);
        // Must round just as the rotation does, since the results are compared byte for byte. It
        // is not symmetric: 2.7 becomes 3, but -2.7 becomes -2.
        const auto shift = [](double v) { return static_cast<int>(std::trunc(v + 0.5)); };
        const auto shearRows = [&] {
            // The distance grows away from the middle row, which stays put. At 30 degrees row 0
            // gets 135 * -0.268 = -36.2, which rounds to -35.
            for (int i = 0; i < rows; ++i)
                ShearDIBRow(expected.data() + static_cast<std::size_t>(i) * stride, shift((rows / 2 - i) * a), columns,
                            1, stride, padding);
        };
        shearRows();
        for (int i = 0; i < columns; ++i)
            ShearDIBColumn(expected.data(), i, shift((columns / 2 - i) * s), 1, rows, stride);
        shearRows();
        EXPECT_EQ(std::memcmp(turned.data() + sizeof(BITMAPINFOHEADER) + 8, expected.data(), expected.size()), 0);
    }
}

TEST(DibShearRotation, TurningBackFindsWhereEachPixelCameFrom)
{
    // Every pixel of a 24-bit page carries its own place; after the turn,
    // each pixel that came from the page must be turned back onto it.
    const int columns = 301, rows = 201;
    for (const double degrees : {0.45, -0.4, 3.0, -12.5}) {
        SCOPED_TRACE(degrees);
        ShearBitmap bitmap(columns, rows, 24);
        const int stride = bitmap.Stride();
        const auto pixel = [&](int column, int row) { return bitmap.Bits() + row * stride + column * 3; };
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                // Adding 1 keeps 0 free to mean paper. The largest place, 301 * 201 = 60501, fits
                // easily into the three bytes of a pixel.
                const int place = row * columns + column + 1;
                std::memcpy(pixel(column, row), &place, 3);
            }
        ASSERT_EQ(RotateDIBByShears(degrees, bitmap.Header()), 0);
        const CShearTurn turn(degrees, columns, rows);
        int wrong = 0, carried = 0;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                int place = 0;
                std::memcpy(&place, pixel(column, row), 3);
                if (place == 0)
                    continue;   // paper shifted in
                ++carried;
                // TurnBack changes its arguments in place, so it gets copies and not the loop
                // counters.
                int backColumn = column, backRow = row;
                turn.TurnBack(backColumn, backRow);
                wrong += backRow * columns + backColumn + 1 != place ? 1 : 0;
            }
        // Guards against an empty success: if few pixels still carried a place, "no wrong ones"
        // would prove little. More than 30250 must.
        EXPECT_GT(carried, columns * rows / 2);
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace jx::test
