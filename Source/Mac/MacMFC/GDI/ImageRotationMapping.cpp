// Rotation by any angle: inverse mapping for bilevel and grey images, and
// forward mapping of the black pixels of bilevel pages.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageRotationSteps.h"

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
    for (int i = 0; i < rows; ++i) {
        const double baseX = -o * c + (i - m) * s + cx + 0.5;
        const double baseY = (i - m) * c + cy + 0.5 + o * s;
        BYTE* out = destination->pixels + static_cast<std::ptrdiff_t>(i) * destination->stride;
        if (bilevel)
            std::memset(out, whiteBackground ? 0x00 : 0xFF, static_cast<std::size_t>(destination->stride));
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
    for (int r = 0; r < sourceRows; ++r) {
        const BYTE* in = ImageGetRow(source, r);
        const double baseX = -fx * c + (r - fy) * s + gx;
        const double baseY = (r - fy) * c + gy + fx * s;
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
