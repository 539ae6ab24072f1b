// Raster page images: one memory block laid out as a device-independent
// bitmap (information header, palette, bottom-up rows padded to 32 bits).
//
// The library is procedural. Functions return 0 on success or one of the
// negative codes below; records are plain data owned by whoever holds them.
#pragma once

#include "WinTypes.h"

namespace jx {

// Results of the image functions.
inline constexpr int kImageOk = 0;
inline constexpr int kImageNoMemory = -1;    // memory exhausted (or a null record where said)
inline constexpr int kImageBadKind = -4;     // unsupported image kind or bad argument
inline constexpr int kImageNotOpened = -5;   // file not opened

// Image kinds, as given to ImageCreate and reported by ImageTypeOf.
inline constexpr int kImageBilevel = 0;      // 1 bit, a set bit is black
inline constexpr int kImageGrey = 1;         // 8 bits, 0 black, 255 white
inline constexpr int kImageColour = 2;       // 24 bits: blue, green, red
inline constexpr int kImagePalette = 3;      // 8 bits with a palette that is not the grey ramp
inline constexpr int kImageGrey4 = 4;        // 4 bits
inline constexpr int kImageColour32 = 6;     // 32 bits: blue, green, red, unused
inline constexpr int kImage16 = 7;           // 16 bits, the first byte is the grey level

// Largest image accepted: sides beyond this or pixel data beyond 2 GB are
// refused as bad arguments, so that damaged files never reach the allocator.
inline constexpr int kImageMaxSide = 100000;
inline constexpr long long kImageMaxPixelBytes = 0x7FFFFFFFLL;

// Resolutions are kept as whole dots per inch times 39 pixels per metre.
inline constexpr int kImagePelsPerMeterPerDpi = 39;

struct ImageBuffer {
    BITMAPINFOHEADER* info;  // one block: header, palette, pixel rows
    BYTE* pixels;            // first pixel row in memory (the bottom row)
    int stride;              // bytes per row, a multiple of 4
    BYTE* topRow;            // the row shown at the top: the last row in memory
    int tag;                 // caller's mark, carried by copies and rotations
    double originX;          // placement in the image this one came from
    double originY;
    double angle;            // radians
};

// A new record with every field zero; null when memory is exhausted.
ImageBuffer* ImageAlloc();
// Builds a new image of rows x width of the given kind in the record (the
// pixel bytes are not cleared). An image the record held is not freed.
// -4 for a refused kind or size (the record then holds no image), -1 when
// memory is exhausted.
int ImageCreate(ImageBuffer* image, int rows, int width, int kind);
// A new record holding a bilevel image; null on failure.
ImageBuffer* ImageNew(int rows, int width);
// Frees the image (pixels included) and leaves the record empty.
void ImageRelease(ImageBuffer* image);
// ImageRelease, then frees the record itself. Accepts null.
void ImageFree(ImageBuffer* image);
// An image of the source's kind, size, pixels, palette, resolution and
// placement in the destination. The source must hold an image.
int ImageCopy(ImageBuffer* destination, const ImageBuffer* source);

// The kind from the header: -4 for a record without an image or an unknown
// bit count.
int ImageTypeOf(const ImageBuffer* image);
// Bits per pixel; 0 for a null or empty record.
int ImageGetBitCount(const ImageBuffer* image);

int ImageGetWidth(const ImageBuffer* image);
int ImageGetHeight(const ImageBuffer* image);
void ImageGetSize(const ImageBuffer* image, int* width, int* rows);
BYTE* ImageGetBits(const ImageBuffer* image);
BITMAPINFOHEADER* ImageGetInfo(const ImageBuffer* image);
// The palette after the header (entries as many as the header's colours used).
RGBQUAD* ImageGetPalette(const ImageBuffer* image);
int ImageGetStride(const ImageBuffer* image);
// Row i counted from the top (no bounds check: 0 <= i < rows).
BYTE* ImageGetRow(const ImageBuffer* image, int i);
// The step from one row to the row below it: minus the stride.
int ImageGetRowStep(const ImageBuffer* image);

int ImageGetXDpi(const ImageBuffer* image);
int ImageGetYDpi(const ImageBuffer* image);
void ImageSetXDpi(ImageBuffer* image, int dpi);
void ImageSetYDpi(ImageBuffer* image, int dpi);
void ImageSetXPelsPerMeter(ImageBuffer* image, int pelsPerMeter);
void ImageSetYPelsPerMeter(ImageBuffer* image, int pelsPerMeter);

// Places the destination relative to the source's frame: the source's
// placement turned by angle (radians) and moved by (dx, dy); tag carried over.
void ImageTransformPlacement(const ImageBuffer* source, ImageBuffer* destination,
                             double dx, double dy, double angle);

} // namespace jx
