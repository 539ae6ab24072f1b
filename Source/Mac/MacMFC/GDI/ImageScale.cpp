// Grey reductions of bilevel pages (previews and recognition input).
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace jx {

namespace {

// For every pair of bytes (upper row, lower row), the four grey values of
// their 2 x 2 blocks: white pixels x 255 / 4.
using HalvingTable = std::array<std::array<BYTE, 4>, 65536>;

// Builds the table on the first call and hands the same one to later callers. It stays on the heap
// for the life of the program, so the returned reference never goes stale.
const HalvingTable& Halving()
{
    static const auto* table = [] {
        auto* t = new HalvingTable;
        for (int upper = 0; upper < 256; ++upper) {
            for (int lower = 0; lower < 256; ++lower) {
                for (int k = 0; k < 4; ++k) {
                    // k = 0 takes the two highest bits, which are the leftmost pixels of the byte.
                    const int shift = 6 - 2 * k;
                    // Set bits are black: an upper pair 11 over a lower pair 01 has three black
                    // pixels, which gives 1 * 255 / 4 = 63.
                    const int black = __builtin_popcount((upper >> shift) & 3) + __builtin_popcount((lower >> shift) & 3);
                    (*t)[upper * 256 + lower][k] = static_cast<BYTE>((4 - black) * 255 / 4);
                }
            }
        }
        return t;
    }();
    return *table;
}

// Expects width and rows to be half the source size, rounded down. That keeps row 2 * j + 1 inside
// the source and leaves an odd last row or column out.
void Halve(ImageBuffer* destination, const ImageBuffer* source, int width, int rows)
{
    const HalvingTable& table = Halving();
    const int wholeBytes = ImageGetWidth(source) / 8;
    // Each whole source byte gives four output pixels, so the loop below copies table entries in
    // full without passing the end of the row.
    const int whole = std::min(wholeBytes * 4, width);
    for (int j = 0; j < rows; ++j) {
        const BYTE* upper = ImageGetRow(source, 2 * j);
        const BYTE* lower = ImageGetRow(source, 2 * j + 1);
        BYTE* out = ImageGetRow(destination, j);
        int x = 0;
        for (int b = 0; x + 4 <= whole; ++b, x += 4) {
            const auto& values = table[upper[b] * 256 + lower[b]];
            std::copy(values.begin(), values.end(), out + x);
        }
        // The last output pixels come from the leading bit pairs of the next bytes.
        if (x < width) {
            // At most three pixels remain here. A source 13 pixels wide gives width 6: byte 0
            // fills pixels 0 to 3, and the first two pairs of byte 1 fill pixels 4 and 5.
            const auto& values = table[upper[x / 4] * 256 + lower[x / 4]];
            for (int k = 0; x < width; ++k, ++x)
                out[x] = values[k];
        }
    }
}

int BlackInRow(const BYTE* row, int from, int to)
{
    int black = 0;
    for (int x = from; x < to; ++x)
        black += (row[x >> 3] >> (7 - (x & 7))) & 1;
    return black;
}

// Box average for any other size: each output pixel is the white share of the source block it
// covers.
void Reduce(ImageBuffer* destination, const ImageBuffer* source, int width, int rows)
{
    const long long sourceWidth = ImageGetWidth(source);
    const long long sourceRows = ImageGetHeight(source);
    std::vector<int> columns(static_cast<std::size_t>(width) + 1);
    // Block i runs from columns[i] up to columns[i + 1]. Ten source pixels reduced to four start
    // at 0, 2, 5 and 7, with 10 as the closing edge.
    for (int i = 0; i < width; ++i)
        columns[i] = static_cast<int>(i * sourceWidth / width);
    columns[width] = static_cast<int>(sourceWidth);
    std::vector<int> black(static_cast<std::size_t>(width));

    int rowEnd = 0;
    for (int j = 0; j < rows; ++j) {
        // An enlargement runs out of source rows: keep to the last one.
        const int rowStart = std::min<int>(rowEnd, static_cast<int>(sourceRows) - 1);
        rowEnd = static_cast<int>(std::min<long long>(sourceRows, (j + 1) * sourceRows / rows));
        // At least one row per block, so the area divided by below is never zero.
        rowEnd = std::max(rowEnd, rowStart + 1);
        std::fill(black.begin(), black.end(), 0);
        for (int r = rowStart; r < rowEnd; ++r) {
            const BYTE* in = ImageGetRow(source, r);
            for (int i = 0; i < width; ++i)
                black[i] += BlackInRow(in, columns[i], std::max(columns[i + 1], columns[i] + 1));
        }
        BYTE* out = ImageGetRow(destination, j);
        const long long blockRows = rowEnd - rowStart;
        for (int i = 0; i < width; ++i) {
            const long long area = blockRows * std::max(columns[i + 1] - columns[i], 1);
            // Three black pixels in a block of 12 give 255 - 63 = 192; a block all black gives 0.
            out[i] = static_cast<BYTE>(255 - black[i] * 255LL / area);
        }
    }
}

} // namespace

int ImageScaleToGrey(ImageBuffer* destination, const ImageBuffer* bilevel, int width, int rows)
{
    // Checked before ImageCreate, so a refused call leaves the destination as it was.
    if (ImageTypeOf(bilevel) != kImageBilevel || width <= 0 || rows <= 0)
        return kImageBadKind;
    const int result = ImageCreate(destination, rows, width, kImageGrey);
    if (result != kImageOk)
        return result;
    ImageSetXDpi(destination, ImageGetXDpi(bilevel));
    ImageSetYDpi(destination, ImageGetYDpi(bilevel));
    if (width == ImageGetWidth(bilevel) / 2 && rows == ImageGetHeight(bilevel) / 2)
        Halve(destination, bilevel, width, rows);
    else
        Reduce(destination, bilevel, width, rows);
    return kImageOk;
}

// Goes through a temporary grey image, then cuts it at the threshold. The caller owns the result
// and gets null on any failure.
ImageBuffer* ImageScaleBilevel(const ImageBuffer* bilevel, int width, int rows, int threshold)
{
    ImageBuffer grey{};
    ImageBuffer* result = ImageAlloc();
    if (!result)
        return nullptr;
    // The order matters: binarising runs only once the grey image has been made.
    if (ImageScaleToGrey(&grey, bilevel, width, rows) != kImageOk || ImageBinarize(result, &grey, threshold) != kImageOk) {
        ImageFree(result);
        result = nullptr;
    }
    ImageRelease(&grey);
    return result;
}

} // namespace jx
