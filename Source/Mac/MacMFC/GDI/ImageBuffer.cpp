/*
 * Creates, copies, describes and frees images whose header, palette and pixels share one
 * allocation. A record starts zeroed from ImageAlloc, ImageCreate fills it, and ImageRelease or
 * ImageFree ends it. The pointers in the record all lead into that block, so none may be used
 * after release. Rows lie bottom-up in memory while callers count them from the top, and topRow
 * with the stride bridges the two. The copy and the type query work from the header and palette,
 * as the kind itself is not stored.
 */
#include "GDI/ImageBuffer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

constexpr int kHeaderBytes = static_cast<int>(sizeof(BITMAPINFOHEADER));
// New images start at 200 dots per inch, stored as 200 * 39 = 7800.
constexpr int kDefaultPelsPerMeter = 200 * kImagePelsPerMeterPerDpi;

struct KindLayout {
    int bits;
    int paletteEntries;
};

// Bits per pixel and palette size of a kind; false for a refused kind.
bool LayoutOfKind(int kind, KindLayout* layout)
{
    switch (kind) {
    case kImageBilevel: *layout = {1, 2}; return true;
    case kImageGrey: *layout = {8, 256}; return true;
    case kImageColour: *layout = {24, 0}; return true;
    case kImagePalette: *layout = {8, 256}; return true;
    case kImageGrey4: *layout = {4, 16}; return true;
    case kImageColour32: *layout = {32, 0}; return true;
    case kImage16: *layout = {16, 256}; return true;
    default: return false;
    }
}

// Bilevel puts white at entry 0, so a set bit is black. The other palettes are grey ramps: with 16
// entries the step of 17 makes the last one 15 * 17 = 255, with 256 entries the index is the
// level.
void FillDefaultPalette(RGBQUAD* palette, int kind, int entries)
{
    if (kind == kImageBilevel) {
        palette[0] = {255, 255, 255, 0};
        palette[1] = {0, 0, 0, 0};
        return;
    }
    const int step = kind == kImageGrey4 ? 17 : 1;
    for (int i = 0; i < entries; ++i) {
        const BYTE v = static_cast<BYTE>(i * step);
        palette[i] = {v, v, v, 0};
    }
}

// The number of entries that may be read: a used count of zero, or one beyond what the bit count
// can index, means the full table. An 8-bit header stating 300 gives 256. Above 8 bits the answer
// is 0, even for 16-bit images, which are created with a 256-entry ramp.
int PaletteEntriesOf(const BITMAPINFOHEADER* info)
{
    if (info->biBitCount > 8)
        return 0;
    const int full = 1 << info->biBitCount;
    if (info->biClrUsed == 0 || info->biClrUsed > DWORD(full))
        return full;
    return static_cast<int>(info->biClrUsed);
}

// A damaged file's resolution must not overflow the header field.
LONG PelsPerMeterOfDpi(int dpi)
{
    const long long pels = static_cast<long long>(dpi) * kImagePelsPerMeterPerDpi;
    return static_cast<LONG>(std::clamp<long long>(pels, INT32_MIN, INT32_MAX));
}

} // namespace

ImageBuffer* ImageAlloc()
{
    // Zeroed memory makes the record valid for ImageRelease even before an image is created in it.
    return static_cast<ImageBuffer*>(std::calloc(1, sizeof(ImageBuffer)));
}

int ImageCreate(ImageBuffer* image, int rows, int width, int kind)
{
    if (!image)
        return kImageNoMemory;
    *image = ImageBuffer{};
    KindLayout layout;
    if (!LayoutOfKind(kind, &layout))
        return kImageBadKind;
    // Besides refusing bad sizes, this guarantees at least one row and a non-zero stride, which
    // the topRow calculation below depends on.
    if (rows <= 0 || width <= 0 || rows > kImageMaxSide || width > kImageMaxSide)
        return kImageBadKind;
    // 64-bit arithmetic: a damaged header must not wrap into a small block.
    const long long stride = ((static_cast<long long>(width) * layout.bits + 31) >> 3) & ~3LL;
    const long long pixelBytes = stride * rows;
    if (pixelBytes > kImageMaxPixelBytes)
        return kImageBadKind;

    const std::size_t headBytes = kHeaderBytes + layout.paletteEntries * sizeof(RGBQUAD);
    auto* block = static_cast<BYTE*>(std::malloc(headBytes + static_cast<std::size_t>(pixelBytes)));
    if (!block)
        return kImageNoMemory;
    // Only the header and palette are cleared. The pixel bytes, padding included, hold arbitrary
    // data until the caller writes them.
    std::memset(block, 0, headBytes);

    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(block);
    info->biSize = kHeaderBytes;
    info->biWidth = width;
    info->biHeight = rows;
    info->biPlanes = 1;
    info->biBitCount = static_cast<WORD>(layout.bits);
    info->biCompression = BI_RGB;
    info->biSizeImage = static_cast<DWORD>(pixelBytes);
    info->biXPelsPerMeter = kDefaultPelsPerMeter;
    info->biYPelsPerMeter = kDefaultPelsPerMeter;
    info->biClrUsed = static_cast<DWORD>(layout.paletteEntries);
    info->biClrImportant = static_cast<DWORD>(layout.paletteEntries);
    FillDefaultPalette(reinterpret_cast<RGBQUAD*>(block + kHeaderBytes), kind, layout.paletteEntries);

    image->info = info;
    image->pixels = block + headBytes;
    image->stride = static_cast<int>(stride);
    // With 3 rows of stride 4 the pixels take 12 bytes and the top row begins at offset 8.
    image->topRow = image->pixels + (pixelBytes - stride);
    return kImageOk;
}

ImageBuffer* ImageNew(int rows, int width)
{
    ImageBuffer* image = ImageAlloc();
    if (image && ImageCreate(image, rows, width, kImageBilevel) != kImageOk) {
        ImageFree(image);
        return nullptr;
    }
    return image;
}

void ImageRelease(ImageBuffer* image)
{
    if (!image)
        return;
    // info points at the start of the block, so this one call also frees the palette and pixels.
    std::free(image->info);
    *image = ImageBuffer{};
}

void ImageFree(ImageBuffer* image)
{
    ImageRelease(image);
    std::free(image);
}

int ImageCopy(ImageBuffer* destination, const ImageBuffer* source)
{
    if (!source || !source->info)
        return kImageBadKind;
    const BITMAPINFOHEADER* from = source->info;
    // The destination must be a different record, since ImageCreate clears it before the source
    // pixels are read. An image it already held has to be released first.
    const int result = ImageCreate(destination, from->biHeight, from->biWidth, ImageTypeOf(source));
    if (result != kImageOk)
        return result;
    BITMAPINFOHEADER* to = destination->info;
    std::memcpy(destination->pixels, source->pixels,
                static_cast<std::size_t>(source->stride) * static_cast<std::size_t>(from->biHeight));
    // Integer division brings the resolution down to a multiple of 39: 11811 becomes 302 * 39 =
    // 11778.
    to->biXPelsPerMeter = from->biXPelsPerMeter / kImagePelsPerMeterPerDpi * kImagePelsPerMeterPerDpi;
    to->biYPelsPerMeter = from->biYPelsPerMeter / kImagePelsPerMeterPerDpi * kImagePelsPerMeterPerDpi;
    if (from->biBitCount <= 8) {
        // The smaller count keeps the copy inside both palettes; entries beyond it keep the
        // default values from ImageCreate.
        int entries = PaletteEntriesOf(to);
        if (entries > PaletteEntriesOf(from))
            entries = PaletteEntriesOf(from);
        std::memcpy(ImageGetPalette(destination), ImageGetPalette(source), entries * sizeof(RGBQUAD));
    }
    destination->tag = source->tag;
    destination->originX = source->originX;
    destination->originY = source->originY;
    destination->angle = source->angle;
    return kImageOk;
}

int ImageTypeOf(const ImageBuffer* image)
{
    if (!image || !image->info)
        return kImageBadKind;
    switch (image->info->biBitCount) {
    case 1: return kImageBilevel;
    case 4: return kImageGrey4;
    case 8: {
        const RGBQUAD* palette = ImageGetPalette(image);
        const int entries = PaletteEntriesOf(image->info);
        // Both 8-bit kinds share a bit count, so the palette decides: one entry off the ramp makes
        // it a palette image. An image created as kImagePalette therefore reports kImageGrey until
        // its palette is changed.
        for (int i = 0; i < entries; ++i) {
            if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i)
                return kImagePalette;
        }
        return kImageGrey;
    }
    case 16: return kImage16;
    case 24: return kImageColour;
    case 32: return kImageColour32;
    default: return kImageBadKind;
    }
}

int ImageGetBitCount(const ImageBuffer* image)
{
    return image && image->info ? image->info->biBitCount : 0;
}

int ImageGetWidth(const ImageBuffer* image)
{
    return image && image->info ? image->info->biWidth : 0;
}

int ImageGetHeight(const ImageBuffer* image)
{
    return image && image->info ? image->info->biHeight : 0;
}

void ImageGetSize(const ImageBuffer* image, int* width, int* rows)
{
    *width = ImageGetWidth(image);
    *rows = ImageGetHeight(image);
}

BYTE* ImageGetBits(const ImageBuffer* image)
{
    return image->pixels;
}

BITMAPINFOHEADER* ImageGetInfo(const ImageBuffer* image)
{
    return image->info;
}

RGBQUAD* ImageGetPalette(const ImageBuffer* image)
{
    // Located through biSize, not a fixed header length. The record must hold an image.
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(image->info) + image->info->biSize);
}

int ImageGetStride(const ImageBuffer* image)
{
    return image->stride;
}

BYTE* ImageGetRow(const ImageBuffer* image, int i)
{
    // Rows further down the picture lie at lower addresses, hence the subtraction.
    return image->topRow - static_cast<std::ptrdiff_t>(i) * image->stride;
}

int ImageGetRowStep(const ImageBuffer* image)
{
    return -image->stride;
}

int ImageGetXDpi(const ImageBuffer* image)
{
    // The division truncates, so 7800 gives exactly 200 while a raw 11811 gives 302.
    return image->info->biXPelsPerMeter / kImagePelsPerMeterPerDpi;
}

int ImageGetYDpi(const ImageBuffer* image)
{
    return image->info->biYPelsPerMeter / kImagePelsPerMeterPerDpi;
}

void ImageSetXDpi(ImageBuffer* image, int dpi)
{
    image->info->biXPelsPerMeter = PelsPerMeterOfDpi(dpi);
}

void ImageSetYDpi(ImageBuffer* image, int dpi)
{
    image->info->biYPelsPerMeter = PelsPerMeterOfDpi(dpi);
}

void ImageSetXPelsPerMeter(ImageBuffer* image, int pelsPerMeter)
{
    image->info->biXPelsPerMeter = pelsPerMeter;
}

void ImageSetYPelsPerMeter(ImageBuffer* image, int pelsPerMeter)
{
    image->info->biYPelsPerMeter = pelsPerMeter;
}

void ImageTransformPlacement(const ImageBuffer* source, ImageBuffer* destination,
                             double dx, double dy, double angle)
{
    // Only the placement is computed; no pixels move. The origin is read into locals first, so
    // source and destination may be the same record. With a quarter turn (c = 0, s = 1) an origin
    // of (10, 0) becomes (0, -10) before dx and dy are added.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double x = source->originX;
    const double y = source->originY;
    destination->angle = source->angle + angle;
    destination->originX = c * x + s * y + dx;
    destination->originY = c * y - s * x + dy;
    destination->tag = source->tag;
}

} // namespace jx
