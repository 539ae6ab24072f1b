// Rotation by any angle: inverse mapping for bilevel and grey images, and
// forward mapping of the black pixels of bilevel pages.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageRotationSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace jx {

namespace {

int CreateRotated(ImageBuffer* destination, const ImageBuffer* source, double theta)
{
    int width;
    int rows;
    ImageRotatedSize(source, theta, &width, &rows);
    const int result = ImageCreate(destination, rows, width, ImageTypeOf(source));
    if (result != kImageOk)
        return result;
    ImageSetXDpi(destination, ImageGetXDpi(source));
    ImageSetYDpi(destination, ImageGetYDpi(source));
    return kImageOk;
}

// Turns of up to about 25 degrees either way are copied in runs: along a row
// of the turn the mapped row stays the same and the mapped column moves on
// one pixel per pixel for a hundred pixels and more at a deskew's angles.
// Each pixel still maps exactly as the pixel-by-pixel loops below map it.
bool RotationInRuns(double c, double s) { return c >= 0.9 && c < 1 && s != 0; }

// count bits from bit `from` of src to bit `to` of dst; with merge only set
// bits are carried (or-ed in), else the bits are written.
void CopyBitRun(const BYTE* src, int from, BYTE* dst, int to, int count, bool merge)
{
    const auto put = [&](int bit) {
        const BYTE mask = static_cast<BYTE>(0x80 >> (to & 7));
        if (bit)
            dst[to >> 3] |= mask;
        else if (!merge)
            dst[to >> 3] &= static_cast<BYTE>(~mask);
        ++to;
        ++from;
        --count;
    };
    while (count > 0 && (to & 7) != 0)
        put((src[from >> 3] >> (7 - (from & 7))) & 1);
    const int shift = from & 7;
    // Eight bytes at a time while the ninth source byte still lies in the run.
    for (; count >= 72; from += 64, to += 64, count -= 64) {
        const BYTE* in = src + (from >> 3);
        std::uint64_t word;
        std::memcpy(&word, in, sizeof word);
        word = __builtin_bswap64(word);
        if (shift)
            word = word << shift | in[8] >> (8 - shift);
        word = __builtin_bswap64(word);
        BYTE* out = dst + (to >> 3);
        if (merge) {
            std::uint64_t old;
            std::memcpy(&old, out, sizeof old);
            word |= old;
        }
        std::memcpy(out, &word, sizeof word);
    }
    for (; count >= 8; from += 8, to += 8, count -= 8) {
        const int k = from >> 3;
        // The run's last bit lies in the row, so the second byte does too.
        const BYTE value = shift ? static_cast<BYTE>(src[k] << shift | src[k + 1] >> (8 - shift)) : src[k];
        BYTE& out = dst[to >> 3];
        out = merge ? static_cast<BYTE>(out | value) : value;
    }
    while (count > 0)
        put((src[from >> 3] >> (7 - (from & 7))) & 1);
}

// The end of the run that starts at j0 (exclusive): the first j where the
// mapped row differs from row0 or the column from column0 + (j - j0); end
// when none does. Both mapped coordinates are monotonic along the row, so
// the test holds on a prefix; the guess from the fractions is checked and
// the boundary searched around it.
template <class MapX, class MapY>
int RotationRunEnd(int j0, int end, int column0, int row0, double guessSteps, MapX mapX, MapY mapY)
{
    const auto same = [&](int j) { return mapY(j) == row0 && mapX(j) - j == column0 - j0; };
    int lo = j0;
    int hi = j0 + 1 + static_cast<int>(std::min(guessSteps, static_cast<double>(end)));
    hi = std::min(std::max(hi, j0 + 1), end);
    if (hi < end && same(hi)) {
        lo = hi;
        int step = 1;
        while (lo + step < end && same(lo + step)) {
            lo += step;
            step *= 2;
        }
        hi = std::min(lo + step, end);
    } else if (hi - 1 > lo) {
        if (same(hi - 1))
            return hi;
        hi = hi - 1;
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (same(mid))
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

// Steps until the value's truncation changes moving by step each time (a
// guess: exact for positive values).
double RotationStepsInCell(double value, double step)
{
    if (step > 0)
        return (value - std::floor(value)) / step;
    return (std::ceil(value) - value) / -step;
}

// One row of a turn in runs: pixels j in [0, count) map to column
// trunc(baseX + j * c) and row trunc(baseY - j * s); each run inside the
// source's columns and rows calls copy(j, column, row, length).
template <class Copy>
void RotationRowInRuns(int count, double baseX, double baseY, double c, double s, int columns, int rows, Copy copy)
{
    const auto mapX = [&](int j) { return static_cast<int>(baseX + j * c); };
    const auto mapY = [&](int j) { return static_cast<int>(baseY - j * s); };
    for (int j0 = 0; j0 < count;) {
        const int column0 = mapX(j0);
        const int row0 = mapY(j0);
        const double guess = std::min(RotationStepsInCell(baseY - j0 * s, s),
                                      RotationStepsInCell(baseX + j0 * c, 1 - c));
        const int j1 = RotationRunEnd(j0, count, column0, row0, guess, mapX, mapY);
        if (static_cast<unsigned>(row0) < static_cast<unsigned>(rows)) {
            // Columns column0 + (j - j0) inside [0, columns).
            const int first = std::max(j0, j0 - column0);
            const int last = std::min(j1, j0 + columns - column0);
            if (first < last)
                copy(first, column0 + (first - j0), row0, last - first);
        }
        j0 = j1;
    }
}

} // namespace

void ImageRotatedSize(const ImageBuffer* source, double theta, int* width, int* rows)
{
    const double w = ImageGetWidth(source);
    const double h = ImageGetHeight(source);
    const double s = std::fabs(std::sin(theta));
    const double c = std::fabs(std::cos(theta));
    *rows = static_cast<int>(w * s + h * c + 0.5);
    *width = static_cast<int>(h * s + w * c + 0.5);
}

int ImageRotateInverse(ImageBuffer* destination, const ImageBuffer* source, double theta, bool whiteBackground)
{
    const int result = CreateRotated(destination, source, theta);
    if (result != kImageOk)
        return result;
    const bool bilevel = ImageTypeOf(source) == kImageBilevel;
    const int sourceWidth = ImageGetWidth(source);
    const int sourceRows = ImageGetHeight(source);
    const int width = ImageGetWidth(destination);
    const int rows = ImageGetHeight(destination);
    const int m = rows / 2;
    const int o = width / 2;
    const int cx = sourceWidth / 2;
    const int cy = sourceRows / 2;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const BYTE greyBackground = whiteBackground ? 255 : 0;

    // Rows here are rows in memory order; the turn sense matches the other
    // paths, which count rows from the top.
    const bool inRuns = bilevel && RotationInRuns(c, s);
    for (int i = 0; i < rows; ++i) {
        const double baseX = -o * c + (i - m) * s + cx + 0.5;
        const double baseY = (i - m) * c + cy + 0.5 + o * s;
        BYTE* out = destination->pixels + static_cast<std::ptrdiff_t>(i) * destination->stride;
        if (bilevel)
            std::memset(out, whiteBackground ? 0x00 : 0xFF, static_cast<std::size_t>(destination->stride));
        if (inRuns) {
            RotationRowInRuns(width, baseX, baseY, c, s, sourceWidth, sourceRows,
                              [&](int j, int x, int y, int length) {
                                  CopyBitRun(source->pixels + static_cast<std::ptrdiff_t>(y) * source->stride, x,
                                             out, j, length, false);
                              });
            continue;
        }
        for (int j = 0; j < width; ++j) {
            // Conversion truncates toward zero, as the placement formulas assume.
            const int x = static_cast<int>(baseX + j * c);
            const int y = static_cast<int>(baseY - j * s);
            const bool inside = static_cast<unsigned>(x) < static_cast<unsigned>(sourceWidth) &&
                                static_cast<unsigned>(y) < static_cast<unsigned>(sourceRows);
            const BYTE* in = inside ? source->pixels + static_cast<std::ptrdiff_t>(y) * source->stride : nullptr;
            if (!bilevel) {
                out[j] = inside ? in[x] : greyBackground;
            } else if (inside) {
                const BYTE mask = static_cast<BYTE>(0x80 >> (j & 7));
                if (in[x >> 3] & (0x80 >> (x & 7)))
                    out[j >> 3] |= mask;
                else
                    out[j >> 3] &= static_cast<BYTE>(~mask);
            }
        }
    }
    ImageTransformPlacement(source, destination, o - cx * c - cy * s, m - cy * c + cx * s, theta);
    return kImageOk;
}

int ImageRotateForward(ImageBuffer* destination, const ImageBuffer* source, double theta)
{
    int width;
    int rows;
    ImageRotatedSize(source, theta, &width, &rows);
    const int sourceWidth = ImageGetWidth(source);
    const int sourceRows = ImageGetHeight(source);
    if (width == sourceWidth && rows == sourceRows)
        return ImageCopy(destination, source);
    const int result = CreateRotated(destination, source, theta);
    if (result != kImageOk)
        return result;
    std::memset(destination->pixels, 0, destination->info->biSizeImage);

    const double fx = sourceWidth * 0.5;
    const double fy = sourceRows * 0.5;
    const double gx = width * 0.5;
    const double gy = rows * 0.5;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const int bytes = (sourceWidth + 7) / 8;
    const bool inRuns = RotationInRuns(c, s);
    for (int r = 0; r < sourceRows; ++r) {
        const BYTE* in = ImageGetRow(source, r);
        const double baseX = -fx * c + (r - fy) * s + gx;
        const double baseY = (r - fy) * c + gy + fx * s;
        if (inRuns) {
            RotationRowInRuns(sourceWidth, baseX, baseY, c, s, width, rows, [&](int j, int x, int y, int length) {
                CopyBitRun(in, j, ImageGetRow(destination, y), x, length, true);
            });
            continue;
        }
        for (int b = 0; b < bytes; ++b) {
            // White areas are skipped eight bytes at a time, then byte by byte.
            if (b + 8 <= bytes) {
                std::uint64_t word;
                std::memcpy(&word, in + b, sizeof word);
                if (!word) {
                    b += 7;
                    continue;
                }
            }
            unsigned v = in[b];
            while (v) {
                const int bit = __builtin_clz(v) - 24;
                v &= ~(0x80u >> bit);
                const int column = b * 8 + bit;
                if (column >= sourceWidth)
                    break;
                const int x = static_cast<int>(baseX + column * c);
                const int y = static_cast<int>(baseY - column * s);
                // The rounded size can leave a mapped corner just outside.
                if (static_cast<unsigned>(x) < static_cast<unsigned>(width) &&
                    static_cast<unsigned>(y) < static_cast<unsigned>(rows))
                    ImageGetRow(destination, y)[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            }
        }
    }
    ImageTransformPlacement(source, destination, gx - fx * c - fy * s, fx * s + gy - fy * c, theta);
    return kImageOk;
}

} // namespace jx
