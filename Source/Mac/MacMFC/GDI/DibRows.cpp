/*
 * Maps a bitmap header onto an image: kind from the bit count, size from width and rows, then the
 * pixel rows. DibPixelBytes lets a caller check its data before DibCreateImage, which does no
 * length check, reads it.
 */
#include "GDI/DibRows.h"

#include "GDI/ImageBuffer.h"

#include <climits>
#include <cstring>

namespace jx {

namespace {

long long RowsOf(const BITMAPINFOHEADER& header)
{
    // Widened before negation, because the lowest 32-bit height has no positive counterpart in 32
    // bits.
    const long long height = header.biHeight;
    return height < 0 ? -height : height;
}

} // namespace

int DibImageKind(int bitCount)
{
    switch (bitCount) {
    case 1: return kImageBilevel;
    case 4: return kImageGrey4;
    case 8: return kImagePalette;
    case 16: return kImage16;
    case 24: return kImageColour;
    case 32: return kImageColour32;
    default: return kImageBadKind;
    }
}

long long DibPixelBytes(const BITMAPINFOHEADER& header)
{
    if (header.biWidth < 0)
        return -1;
    // Ten 24-bit pixels take 240 bits: (240 + 31) >> 3 is 33, cut to 32 bytes.
    const long long stride = ((static_cast<long long>(header.biWidth) * header.biBitCount + 31) >> 3) & ~3LL;
    return stride * RowsOf(header);
}

int DibCreateImage(ImageBuffer* image, const BITMAPINFOHEADER& header, const BYTE* bits)
{
    const int kind = DibImageKind(header.biBitCount);
    if (kind < 0)
        return kImageBadKind;
    const long long rows = RowsOf(header);
    // Clamping keeps a huge row count from wrapping in the cast; ImageCreate then refuses it.
    const int result = ImageCreate(image, rows > INT_MAX ? INT_MAX : static_cast<int>(rows), header.biWidth, kind);
    if (result != kImageOk)
        return result;
    const std::size_t stride = static_cast<std::size_t>(image->stride);
    if (header.biHeight > 0) {
        std::memcpy(image->pixels, bits, stride * static_cast<std::size_t>(rows));
    } else {
        // Source row 0 goes to the image's top row, the last one in memory.
        for (int i = 0; i < rows; ++i)
            std::memcpy(ImageGetRow(image, i), bits + stride * i, stride);
    }
    return kImageOk;
}

bool DibPaletteDarkFirst(const RGBQUAD* palette)
{
    const int first = palette[0].rgbBlue + palette[0].rgbGreen + palette[0].rgbRed;
    const int second = palette[1].rgbBlue + palette[1].rgbGreen + palette[1].rgbRed;
    return first < second;
}

} // namespace jx
