// The pixel layout shared by BMP files and in-memory bitmaps: which image
// kind a bit count gives, how many pixel bytes a header states, and the copy
// of its rows into a new image.
#pragma once

#include "WinTypes.h"

namespace jx {

struct ImageBuffer;

// The image kind of a bitmap's bit count: 1 bilevel, 4 grey 4 bits, 8 palette
// colour (made with the grey ramp), 16, 24 and 32 bits; -4 for other counts.
int DibImageKind(int bitCount);

// Bytes of pixel rows the header states: rows padded to 32 bits times the
// number of rows (a negative height counts as top-down rows). -1 when the
// width is negative.
long long DibPixelBytes(const BITMAPINFOHEADER& header);

// Creates the image of the header's kind and size and copies its rows, which
// the caller guarantees are DibPixelBytes long. Top-down rows are turned
// bottom-up. Resolutions stay at the creation default. 0, -4 for a refused
// kind or size, -1 when memory is exhausted.
int DibCreateImage(ImageBuffer* image, const BITMAPINFOHEADER& header, const BYTE* bits);

// Palette polarity: entry 0 is darker than entry 1 when its blue + green +
// red is smaller.
bool DibPaletteDarkFirst(const RGBQUAD* palette);

} // namespace jx
