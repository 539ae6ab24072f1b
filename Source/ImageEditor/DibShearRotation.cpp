/*
 * Turns a bitmap inside its own pixel memory by sliding rows, then columns, then rows again by
 * whole pixels. CShearTurn works out how far each row and column slides, and RotateDIBByShears
 * applies those shifts pass by pass. Rows move as bit strings through a scratch copy, while
 * columns move in place and depend on the order in which rows are visited. One-bit bitmaps take a
 * faster way in the middle pass, where neighbouring columns with equal shifts move together.
 * Pixels pushed over an edge are lost, as the size never changes.
 */
#include "DibShearRotation.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace jx {

namespace {

constexpr double kShearPi = 3.14159265359;

bool ShearablePixelSize(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1: case 2: case 4: case 8: case 16: case 24: return true;
    default: return false;
    }
}

// Paper as shifted in: set bits below eight bits per pixel, zero bytes above.
BYTE ShearFillByte(int bitsPerPixel) { return bitsPerPixel < 8 ? 0xFF : 0x00; }

// Sets (fill 0xFF) or clears the row's padding bits; the mask is the little-
// endian word over the row's last four bytes.
void ShearApplyPadding(BYTE* row, int stride, std::uint32_t mask, BYTE fill)
{
    BYTE* last = row + stride - 4;
    for (int k = 0; k < 4; ++k) {
        const BYTE bits = static_cast<BYTE>(mask >> (8 * k));
        last[k] = fill != 0 ? static_cast<BYTE>(last[k] | bits) : static_cast<BYTE>(last[k] & ~bits);
    }
}

// The one-bit columns [first, last) all moved by the same shift, row by row
// as ShearDIBColumn moves each of them: their bits of a row go together.
void ShearDIBColumnRun(BYTE* bits, int first, int last, int shift, int rows, int stride)
{
    const int distance = shift < 0 ? -shift : shift;
    // For columns 3 to 12 (first 3, last 13) the bytes are 0 and 1, the head mask is 0x1F and the
    // tail mask 0xF8. Bits outside the masks belong to columns with another shift and must stay.
    const int firstByte = first >> 3;
    const int lastByte = (last - 1) >> 3;
    BYTE headMask = static_cast<BYTE>(0xFF >> (first & 7));
    const BYTE tailMask = static_cast<BYTE>(0xFF << (7 - ((last - 1) & 7)));
    // When the run lies within one byte both limits apply to it: columns 2 to 4 give 0x3F & 0xF8 =
    // 0x38.
    if (firstByte == lastByte)
        headMask = static_cast<BYTE>(headMask & tailMask);
    const auto move = [&](int r, bool inside) {
        BYTE* target = bits + static_cast<std::size_t>(r) * stride;
        const BYTE* source = inside ? bits + static_cast<std::size_t>(r - shift) * stride : nullptr;
        const auto put = [&](int k, BYTE mask) {
            const BYTE value = source ? source[k] : 0xFF;
            target[k] = static_cast<BYTE>((target[k] & ~mask) | (value & mask));
        };
        put(firstByte, headMask);
        // Stops here for a single byte, which is already done; the count of middle bytes below
        // would otherwise go below zero.
        if (lastByte == firstByte)
            return;
        const std::size_t middle = static_cast<std::size_t>(lastByte - firstByte - 1);
        if (middle > 0) {
            if (source)
                std::memcpy(target + firstByte + 1, source + firstByte + 1, middle);
            else
                std::memset(target + firstByte + 1, 0xFF, middle);
        }
        put(lastByte, tailMask);
    };
    // Rows are visited so that each source row is read before it is overwritten. With 5 rows and a
    // shift of 2, row 4 takes row 2, row 3 takes row 1, row 2 takes row 0, and rows 1 and 0 become
    // paper. A negative shift needs the opposite order.
    if (shift > 0)
        for (int r = rows - 1; r >= 0; --r)
            move(r, r >= distance);
    else
        for (int r = 0; r < rows; ++r)
            move(r, r + distance < rows);
}

} // namespace

// A turn splits into a row shear by -tan of half the angle, a column shear by the sine of the
// angle and the same row shear again, so two slopes are enough.
CShearTurn::CShearTurn(double degrees, int columns, int rows)
    : m_columns(columns), m_rows(rows), m_rowSlope(-std::tan(degrees / 180.0 * kShearPi / 2)),
      m_columnSlope(std::sin(degrees / 180.0 * kShearPi))
{
}

// Truncated after adding a half, as the shears have always rounded: a
// negative shift comes out one pixel short of the nearest.
int CShearTurn::RowShift(int i) const { return static_cast<int>(std::trunc((m_rows / 2 - i) * m_rowSlope + 0.5)); }

int CShearTurn::ColumnShift(int i) const
{
    // For 1000 columns and one degree the slope is about 0.01745: column 0 gives 8.73 + 0.5 and
    // moves by 9, column 999 gives -8.71 + 0.5 and moves by -8.
    return static_cast<int>(std::trunc((m_columns / 2 - i) * m_columnSlope + 0.5));
}

void CShearTurn::TurnBack(int& column, int& row) const
{
    // A row shear leaves the row number alone, and a column shear the column number, so each shift
    // can be computed again from the moved pixel. Each step needs the coordinate corrected by the
    // step before it, so the order is fixed.
    column -= RowShift(row);
    row -= ColumnShift(column);
    column -= RowShift(row);
}

std::uint32_t DibPaddingMask(int columns, int bitsPerPixel)
{
    const long long rowBits = static_cast<long long>(columns) * bitsPerPixel;
    // The number of unused bits, 0 to 31. For 100 one-bit columns it is 28, and the mask becomes
    // 0xFFFFFF0F: the last four pixels sit in the high half of the word's first byte.
    const int p = static_cast<int>(31 - (rowBits + 31) % 32);
    if (p <= 8)
        return (255u >> (8 - p)) << 24;
    if (p <= 16)
        return ((255u >> (16 - p)) << 16) | 0xFF000000u;
    if (p <= 24)
        return ((255u >> (24 - p)) << 8) | 0xFFFF0000u;
    return (255u >> (32 - p)) | 0xFFFFFF00u;
}

void ShearDIBRow(BYTE* row, int shift, int columns, int bitsPerPixel, int stride, std::uint32_t paddingMask)
{
    if (shift == 0 || row == nullptr || stride < 4)
        return;
    const BYTE fill = ShearFillByte(bitsPerPixel);
    // Padding is made paper before the move, because a shift toward the row's start brings those
    // bits into the visible part.
    ShearApplyPadding(row, stride, paddingMask, fill);
    if (shift >= columns || -shift >= columns) {
        std::memset(row, fill, static_cast<std::size_t>(stride));
    } else {
        // The row as one bit string, most significant bit first, moved by
        // shift pixels; what comes in from beyond either end is paper.
        thread_local std::vector<BYTE> source;
        // Works from a copy, since the loop below overwrites bytes that later bytes still need.
        // The buffer is kept per thread, so that it need not be allocated anew for each row.
        source.assign(row, row + stride);
        const long long moveBits = static_cast<long long>(shift) * bitsPerPixel;
        const auto byteAt = [&](long long k) { return k >= 0 && k < stride ? source[k] : fill; };
        for (int j = 0; j < stride; ++j) {
            const long long offset = static_cast<long long>(j) * 8 - moveBits;
            // Rounds down also for negative offsets, where plain division would round toward zero.
            // With a shift of 3 one-bit pixels, byte 0 has offset -3, first -1 and rest 5: three
            // paper bits, then the top five bits of the old byte 0.
            const long long first = offset >= 0 ? offset / 8 : -((-offset + 7) / 8);
            const int rest = static_cast<int>(offset - first * 8);
            row[j] = rest == 0 ? byteAt(first)
                               : static_cast<BYTE>((byteAt(first) << rest) | (byteAt(first + 1) >> (8 - rest)));
        }
    }
    // Pixels pushed past the last column have landed in the padding and are replaced by paper
    // again.
    ShearApplyPadding(row, stride, paddingMask, fill);
}

void ShearDIBColumn(BYTE* bits, int column, int shift, int bitsPerPixel, int rows, int stride)
{
    if (shift == 0 || bits == nullptr || column < 0 || rows <= 0 || !ShearablePixelSize(bitsPerPixel))
        return;
    const int distance = shift < 0 ? -shift : shift;
    // Row r takes the pixel of row r - shift; rows without one take paper.
    const auto sourceRow = [&](int r) { return r - shift; };
    // Reads each source row before it is overwritten: from the last row up for a positive shift,
    // from the first row down otherwise.
    const auto visit = [&](auto&& move) {
        if (shift > 0)
            for (int r = rows - 1; r >= 0; --r)
                move(r, r >= distance);
        else
            for (int r = 0; r < rows; ++r)
                move(r, r + distance < rows);
    };
    if (bitsPerPixel < 8) {
        const int perByte = 8 / bitsPerPixel;
        const std::size_t byte = static_cast<std::size_t>(column / perByte);
        // At 2 bits per pixel column 5 is the second pixel of byte 1, so the mask is 0xC0 >> 2 =
        // 0x30.
        const BYTE mask = static_cast<BYTE>(((255 << (8 - bitsPerPixel)) & 255) >> ((column % perByte) * bitsPerPixel));
        visit([&](int r, bool inside) {
            BYTE* target = bits + static_cast<std::size_t>(r) * stride + byte;
            const BYTE value = inside ? bits[static_cast<std::size_t>(sourceRow(r)) * stride + byte] : 0xFF;
            *target = static_cast<BYTE>((*target & ~mask) | (value & mask));
        });
        return;
    }
    const int pixelBytes = bitsPerPixel / 8;
    const std::size_t offset = static_cast<std::size_t>(column) * pixelBytes;
    visit([&](int r, bool inside) {
        BYTE* target = bits + static_cast<std::size_t>(r) * stride + offset;
        if (inside)
            std::memcpy(target, bits + static_cast<std::size_t>(sourceRow(r)) * stride + offset, pixelBytes);
        else
            std::memset(target, 0, pixelBytes);
    });
}

int RotateDIBByShears(double degrees, BITMAPINFOHEADER* header, BYTE* bits)
{
    if (header == nullptr || header->biCompression != 0 || !ShearablePixelSize(header->biBitCount))
        return -1;
    const int columns = header->biWidth;
    // A negative height only tells that the top row is stored first; the shears count rows as
    // stored, so the sign is dropped.
    const int rows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    if (columns <= 0 || rows <= 0)
        return -1;
    const int b = header->biBitCount;
    const long long strideBytes = (static_cast<long long>(columns) * b + 31) / 32 * 4;
    if (strideBytes > 0x7FFFFFFF)
        return -1;
    const int stride = static_cast<int>(strideBytes);
    if (bits == nullptr) {
        const DWORD entries = header->biClrUsed != 0 ? header->biClrUsed : (b <= 8 ? 1u << b : 0u);
        // An 8-bit bitmap with a 40-byte header and no colour count has 256 entries of four bytes,
        // so its pixels start at byte 1064.
        bits = reinterpret_cast<BYTE*>(header) + header->biSize + entries * sizeof(RGBQUAD);
    }
    const std::uint32_t padding = DibPaddingMask(columns, b);
    const CShearTurn turn(degrees, columns, rows);

    const auto shearRows = [&] {
        for (int i = 0; i < rows; ++i)
            ShearDIBRow(bits + static_cast<std::size_t>(i) * stride, turn.RowShift(i), columns, b, stride, padding);
    };
    // The failing returns all lie above this point, so a refused bitmap is left untouched.
    shearRows();
    if (b == 1) {
        // Neighbouring columns share their shift for a hundred columns and
        // more at a deskew's angles: they move together.
        for (int i = 0; i < columns;) {
            const int shift = turn.ColumnShift(i);
            // At half a degree the slope is about 0.0087, which makes a run about 115 columns
            // long.
            int end = i + 1;
            while (end < columns && turn.ColumnShift(end) == shift)
                ++end;
            // ShearDIBColumnRun does not test for a zero shift itself and would copy each row onto
            // itself.
            if (shift != 0)
                ShearDIBColumnRun(bits, i, end, shift, rows, stride);
            i = end;
        }
    } else {
        for (int i = 0; i < columns; ++i)
            ShearDIBColumn(bits, i, turn.ColumnShift(i), b, rows, stride);
    }
    shearRows();
    return 0;
}

} // namespace jx
