// Copies of a rectangle of an image.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include <cstring>

namespace jx {

namespace {

// Zero marks kinds that cannot be copied by whole bytes. ImageCopyRect handles bilevel bit by bit
// and refuses the others, 4-bit and palette images.
int BytesPerPixel(int kind)
{
    switch (kind) {
    case kImageGrey: return 1;
    case kImage16: return 2;
    case kImageColour: return 3;
    case kImageColour32: return 4;
    default: return 0;
    }
}

// Bits x .. x + width - 1 of a bilevel row, packed from the first bit on;
// the bits after width in the last byte are cleared.
void CopyBits(const BYTE* in, BYTE* out, int x, int width)
{
    const BYTE* from = in + x / 8;
    const int shift = x % 8;
    const int bytes = (width + 7) / 8;
    // Index, relative to from, of the last byte holding a wanted bit. For x = 10 and width = 12
    // the shift is 2, two bytes are written, and bits 10 to 21 end in byte 2, so this is 1.
    const int lastSourceByte = (x + width - 1) / 8 - x / 8;
    for (int k = 0; k < bytes; ++k) {
        unsigned v = static_cast<unsigned>(from[k]) << shift;
        // The lower bits come from the next source byte, but only if it holds wanted bits;
        // otherwise the read could pass the end of the row.
        if (shift && k + 1 <= lastSourceByte)
            v |= from[k + 1] >> (8 - shift);
        out[k] = static_cast<BYTE>(v);
    }
    // For width 12 the remainder is 4 and the mask is 0xF0.
    if (width % 8)
        out[bytes - 1] &= static_cast<BYTE>(0xFF00u >> (width % 8));
}

} // namespace

// Returns a new image the caller must free with ImageFree, or null. A rectangle too wide or tall
// is shortened, but a negative x or y is refused: in an image 100 wide, x = 90 with width 20
// yields 10 columns.
ImageBuffer* ImageCopyRect(const ImageBuffer* source, int x, int y, int width, int height)
{
    if (!source || !source->info)
        return nullptr;
    const int imageWidth = ImageGetWidth(source);
    const int rows = ImageGetHeight(source);
    // Cut at the right and bottom edges; 64 bits so that large values cannot wrap.
    long long w = width;
    long long h = height;
    if (static_cast<long long>(x) + w >= imageWidth)
        w = static_cast<long long>(imageWidth) - x;
    if (static_cast<long long>(y) + h >= rows)
        h = static_cast<long long>(rows) - y;
    if (x < 0 || w <= 0 || x + w > imageWidth || y < 0 || h <= 0 || y + h > rows)
        return nullptr;

    const int kind = ImageTypeOf(source);
    const int pixelBytes = BytesPerPixel(kind);
    if (kind != kImageBilevel && pixelBytes == 0)
        return nullptr;
    ImageBuffer* copy = ImageAlloc();
    if (!copy)
        return nullptr;
    if (ImageCreate(copy, static_cast<int>(h), static_cast<int>(w), kind) != kImageOk) {
        ImageFree(copy);
        return nullptr;
    }
    for (int j = 0; j < h; ++j) {
        const BYTE* in = ImageGetRow(source, y + j);
        BYTE* out = ImageGetRow(copy, j);
        if (kind == kImageBilevel) {
            // ImageCreate leaves pixels unset and CopyBits writes only the bytes the width needs,
            // so the padding is cleared here.
            std::memset(out, 0, static_cast<std::size_t>(copy->stride));
            CopyBits(in, out, x, static_cast<int>(w));
        } else {
            std::memcpy(out, in + static_cast<std::size_t>(x) * pixelBytes, static_cast<std::size_t>(w) * pixelBytes);
        }
    }
    ImageSetXDpi(copy, ImageGetXDpi(source));
    ImageSetYDpi(copy, ImageGetYDpi(source));
    // The copy's origin is the source's shifted by minus the corner: (0, 0) cropped at (30, 40)
    // gives (-30, -40).
    ImageTransformPlacement(source, copy, -x, -y, 0.0);
    return copy;
}

} // namespace jx
