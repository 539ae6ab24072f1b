// Images from device-independent bitmaps held in memory (clipboard bitmaps,
// the recognizer's page images).
#pragma once

#include "WinTypes.h"

namespace jx {

struct ImageBuffer;

// A new image of the header's bit count (1, 4, 8, 16, 24 or 32), width and
// rows, with its resolutions in pixels per metre and a copy of stride x rows
// pixel bytes. A negative height stands for rows stored top-down. When a
// palette is given and its entry 0 is darker than entry 1 the image is
// inverted. Null for another bit count, a refused size or exhausted memory.
ImageBuffer* ImageFromDib(const BITMAPINFOHEADER* header, const RGBQUAD* palette, const BYTE* bits);

// Builds in the record the image of a packed bitmap in a global memory block
// (header, palette, pixels) of 1, 4, 8, 24 or 32 bits. Resolutions are
// rounded to whole dots per inch. 0, or -1 for another bit count, a refused
// size, a block too small for what its header states, or exhausted memory.
int ImageFromGlobalDib(ImageBuffer* image, HGLOBAL dib);
// The same into a new record; null on failure.
ImageBuffer* ImageNewFromGlobalDib(HGLOBAL dib);

} // namespace jx
