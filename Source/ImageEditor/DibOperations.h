// Operations on page images and device-independent bitmaps around the
// presenter: conversion to one bit, the polarity of one-bit pages,
// inversion, images from packed bitmaps, page counts of files, rotation.
// Each answers 0 on success and -1 (or a file code of CGear.h) on failure.
#pragma once

#include "WinTypes.h"

namespace jx {

struct ImageBuffer;

// The share of set bits at which a one-bit page counts as paper-is-set.
inline constexpr double kPolarityHalf = 0.5;

// With another image only its first two palette entries are copied into
// the slot's image. Without one, a one-bit image with fewer than half its
// bits set is inverted, and its palette becomes white, black.
void NormalizeBilevelPolarity(ImageBuffer** slot, const ImageBuffer* other = nullptr);

// One bit per pixel at the threshold (grey directly, 16, 24 and 32 bits
// through grey, one bit stays); a page made one-bit here is normalised.
int ConvertDIBToBilevel(ImageBuffer** slot, int threshold);
// Eight-bit grey.
int ConvertImageToGrey(ImageBuffer** slot);
// In place, one-bit and grey images.
int InvertImageSlot(ImageBuffer** slot);
int InvertImage(ImageBuffer* image);

// A new image from a packed bitmap (header, palette, rows) or, without a
// header, a blank one-bit image of the size; one-bit results are normalised.
int CreateImageFromDIB(int width, int height, const BITMAPINFOHEADER* header, ImageBuffer** out);
int GetImageBits(const ImageBuffer* image, BYTE** out);
int GetImageHeader(const ImageBuffer* image, BITMAPINFOHEADER** out);

// The number of pages of a TIFF or BMP file: 0, -2040 for a compressed BMP
// file, -1 when the file cannot be read or count is null.
int GetFilePageCount(const char* path, int* count);
// The pages of a TIFF or BMP file the user chose; 0 after telling the user
// why the file cannot be read (a compressed BMP file, or any other fault).
int CountPagesOrWarn(const char* path);

// Dots per inch as pixels per metre.
double DpiToPixelsPerMetre(double dpi);
// A header's resolution as true pixels per metre. The image library keeps
// whole dots per inch as dpi x 39, which read back through 0.0254 would make
// a 300-dpi page 297 dpi; such values are taken as the whole dpi they stand
// for. Others, and 0 for none, stay.
double ExactPixelsPerMetre(LONG pelsPerMeter);

// With expand the image is turned into a canvas holding the whole turned
// page (degrees clockwise as shown); without, it is turned in place by
// three shears and keeps its size.
int RotateImage(ImageBuffer* image, double degrees, bool expand);

} // namespace jx
