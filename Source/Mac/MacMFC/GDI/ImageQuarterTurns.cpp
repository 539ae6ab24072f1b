// Exact half and quarter turns of bilevel and grey images.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageRotationSteps.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace jx {

namespace {

// Mirrors the eight pixels of a bilevel byte by lookup: 0x01 becomes 0x80 and 0x16 becomes 0x68.
// The table is built on the first call and shared afterwards.
const std::array<BYTE, 256>& BitReversal()
{
    static const std::array<BYTE, 256> table = [] {
        std::array<BYTE, 256> t{};
        for (int v = 0; v < 256; ++v) {
            int r = 0;
            for (int k = 0; k < 8; ++k)
                r |= ((v >> k) & 1) << (7 - k);
            t[v] = static_cast<BYTE>(r);
        }
        return t;
    }();
    return table;
}

// Creates the destination of the same kind and resolution; bilevel ones
// are cleared, since only black pixels are written.
int CreateTurned(ImageBuffer* destination, const ImageBuffer* source, int width, int rows)
{
    // The width and rows given are those of the destination, so the quarter turns pass them
    // swapped.
    const int kind = ImageTypeOf(source);
    const int result = ImageCreate(destination, rows, width, kind);
    if (result != kImageOk)
        return result;
    // Resolutions are copied unswapped even for quarter turns; ImageRotateInPlace exchanges them
    // afterwards.
    ImageSetXDpi(destination, ImageGetXDpi(source));
    ImageSetYDpi(destination, ImageGetYDpi(source));
    if (kind == kImageBilevel)
        std::memset(destination->pixels, 0, destination->info->biSizeImage);
    return kImageOk;
}

bool IsSet(const BYTE* row, int x)
{
    return row[x >> 3] & (0x80 >> (x & 7));
}

// Can only turn a pixel black, so it relies on the destination having been cleared by
// CreateTurned.
void Set(BYTE* row, int x)
{
    row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
}

// Calls visit(x) for every black pixel of a bilevel row, skipping white
// bytes eight pixels at a time.
template <typename Visit>
void ForEachBlack(const BYTE* row, int width, Visit visit)
{
    const int bytes = (width + 7) / 8;
    for (int b = 0; b < bytes; ++b) {
        unsigned v = row[b];
        if (!v)
            continue;
        // Padding bits after the last pixel may be set and must not be visited, since they would
        // map outside the destination. With width 13 the shifted mask keeps the top five bits of
        // the last byte, 0xF8.
        if (b == bytes - 1 && width % 8)
            v &= 0xFF00u >> (width % 8);
        while (v) {
            // The byte sits in the low end of a 32-bit value, hence the 24. For v = 0x28 the first
            // pass finds bit 2 and clears it, and the second finds bit 4. The loop test keeps zero
            // away from __builtin_clz, whose result is undefined for it.
            const int bit = __builtin_clz(v) - 24;
            visit(b * 8 + bit);
            v &= ~(0x80u >> bit);
        }
    }
}

} // namespace

int ImageTurnHalf(ImageBuffer* destination, const ImageBuffer* source)
{
    const int width = ImageGetWidth(source);
    const int rows = ImageGetHeight(source);
    const int result = CreateTurned(destination, source, width, rows);
    if (result != kImageOk)
        return result;
    const bool bilevel = ImageTypeOf(source) == kImageBilevel;
    const auto& reversal = BitReversal();
    // Row i is read from the opposite end of the source and each row is mirrored, which together
    // make the half turn.
    for (int i = 0; i < rows; ++i) {
        const BYTE* in = ImageGetRow(source, rows - 1 - i);
        BYTE* out = ImageGetRow(destination, i);
        if (!bilevel) {
            for (int j = 0; j < width; ++j)
                out[j] = in[width - 1 - j];
        } else if (width % 8 == 0) {
            // Without padding, reversing the byte order and the bits inside each byte mirrors the
            // row exactly.
            const int bytes = width / 8;
            for (int b = 0; b < bytes; ++b)
                out[b] = reversal[in[bytes - 1 - b]];
        } else {
            // With padding, reversed bytes would put the unused bits first and shift the picture,
            // so pixels move one by one. For width 13, source pixel 12 goes to 0.
            for (int j = 0; j < width; ++j) {
                if (IsSet(in, width - 1 - j))
                    Set(out, j);
            }
        }
    }
    // The two offsets are where the source's top left corner lands: here the right and bottom
    // edges.
    ImageTransformPlacement(source, destination, width, rows, std::numbers::pi);
    return kImageOk;
}

int ImageTurnLeft(ImageBuffer* destination, const ImageBuffer* source)
{
    // Destination (column c, row r) is source (column W - 1 - r, row c).
    const int width = ImageGetWidth(source);
    const int rows = ImageGetHeight(source);
    const int result = CreateTurned(destination, source, rows, width);
    if (result != kImageOk)
        return result;
    if (ImageTypeOf(source) == kImageBilevel) {
        // Goes through the source rather than the destination, so that white bytes cost almost
        // nothing. In an image 4 wide and 3 high, the black pixel at column 3, row 0 lands at
        // column 0, row 0, and the one at column 0, row 0 lands at column 0, row 3.
        for (int c = 0; c < rows; ++c) {
            ForEachBlack(ImageGetRow(source, c), width, [&](int x) {
                Set(ImageGetRow(destination, width - 1 - x), c);
            });
        }
    } else {
        // Grey pixels are all written, so no clearing is needed. Each destination row is one
        // source column read downwards, starting with the rightmost.
        for (int r = 0; r < width; ++r) {
            BYTE* out = ImageGetRow(destination, r);
            const int x = width - 1 - r;
            for (int c = 0; c < rows; ++c)
                out[c] = ImageGetRow(source, c)[x];
        }
    }
    // The source's top left corner lands at the bottom left, at height width in the turned image.
    ImageTransformPlacement(source, destination, 0.0, width, std::numbers::pi / 2);
    return kImageOk;
}

int ImageTurnRight(ImageBuffer* destination, const ImageBuffer* source)
{
    // Destination (column c, row r) is source (column r, row H - 1 - c).
    const int width = ImageGetWidth(source);
    const int rows = ImageGetHeight(source);
    const int result = CreateTurned(destination, source, rows, width);
    if (result != kImageOk)
        return result;
    if (ImageTypeOf(source) == kImageBilevel) {
        for (int y = 0; y < rows; ++y) {
            // The top source row becomes the last destination column. With 3 rows, row 0 goes to
            // column 2 and row 2 to column 0.
            const int c = rows - 1 - y;
            ForEachBlack(ImageGetRow(source, y), width, [&](int x) {
                Set(ImageGetRow(destination, x), c);
            });
        }
    } else {
        // Each destination row is one source column read from the bottom up, starting with the
        // leftmost.
        for (int r = 0; r < width; ++r) {
            BYTE* out = ImageGetRow(destination, r);
            for (int c = 0; c < rows; ++c)
                out[c] = ImageGetRow(source, rows - 1 - c)[r];
        }
    }
    // The source's top left corner lands at the top right, so the column offset is the source's
    // row count.
    ImageTransformPlacement(source, destination, rows, 0.0, -std::numbers::pi / 2);
    return kImageOk;
}

} // namespace jx
