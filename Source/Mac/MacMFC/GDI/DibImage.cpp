/*
 * Turns device-independent bitmaps into images, either from separate header, palette and pixel
 * pointers or from one packed global memory block. Both routes let DibCreateImage allocate and
 * copy the rows, then set the resolution and settle the black and white sense. Only the packed
 * route knows its block's size and checks the header against it; the other relies on the caller
 * for complete pixel rows.
 */
#include "GDI/DibImage.h"

#include "GDI/DibRows.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "WinApi/WinApiMemory.h"

#include <cmath>
#include <cstring>

namespace jx {

namespace {

constexpr double kPelsPerMeterPerInch = 39.37007874015748;

int DefaultPaletteEntries(int bitCount)
{
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int RoundedDpi(LONG pelsPerMeter)
{
    // For example 11811 pixels per metre gives 299.9994, which rounds to 300; truncation would
    // give 299.
    return static_cast<int>(std::lround(pelsPerMeter / kPelsPerMeterPerInch));
}

} // namespace

ImageBuffer* ImageFromDib(const BITMAPINFOHEADER* header, const RGBQUAD* palette, const BYTE* bits)
{
    ImageBuffer* image = ImageAlloc();
    if (!image)
        return nullptr;
    if (DibCreateImage(image, *header, bits) != kImageOk) {
        ImageFree(image);
        return nullptr;
    }
    ImageSetXPelsPerMeter(image, header->biXPelsPerMeter);
    ImageSetYPelsPerMeter(image, header->biYPelsPerMeter);
    // DibCreateImage does not copy the palette, so its polarity has to be applied to the pixels.
    // Without a palette the pixels stay as given.
    if (palette && DibPaletteDarkFirst(palette))
        ImageInvert(image);
    return image;
}

int ImageFromGlobalDib(ImageBuffer* image, HGLOBAL dib)
{
    if (!dib)
        return kImageNoMemory;
    const auto* block = static_cast<const BYTE*>(GlobalLock(dib));
    const unsigned long long size = GlobalSize(dib);
    BITMAPINFOHEADER header;
    if (!block || size < sizeof header)
        return kImageNoMemory;
    std::memcpy(&header, block, sizeof header);
    const int bitCount = header.biBitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return kImageNoMemory;

    // Everything the header states must lie inside the block.
    const unsigned long long entries = header.biClrUsed ? header.biClrUsed : DefaultPaletteEntries(bitCount);
    const unsigned long long pixelOffset = header.biSize + entries * sizeof(RGBQUAD);
    const long long pixelBytes = DibPixelBytes(header);
    // The offset is compared first because size - pixelOffset is unsigned and would wrap. A 1-bit
    // bitmap with a 40-byte header has its pixels at 40 + 2 * 4 = 48.
    if (header.biSize < sizeof header || pixelBytes < 0 || pixelOffset > size
        || static_cast<unsigned long long>(pixelBytes) > size - pixelOffset)
        return kImageNoMemory;

    if (DibCreateImage(image, header, block + pixelOffset) != kImageOk)
        return kImageNoMemory;
    ImageSetXDpi(image, RoundedDpi(header.biXPelsPerMeter));
    ImageSetYDpi(image, RoundedDpi(header.biYPelsPerMeter));
    // Only bilevel images change; an 8-bit bitmap keeps its values.
    const auto* palette = reinterpret_cast<const RGBQUAD*>(block + header.biSize);
    // With fewer than two entries the polarity test would read beyond the palette.
    if (bitCount == 1 && entries >= 2 && DibPaletteDarkFirst(palette))
        ImageInvert(image);
    return kImageOk;
}

ImageBuffer* ImageNewFromGlobalDib(HGLOBAL dib)
{
    ImageBuffer* image = ImageAlloc();
    if (image && ImageFromGlobalDib(image, dib) != kImageOk) {
        ImageFree(image);
        return nullptr;
    }
    return image;
}

} // namespace jx
