// A page the scanner delivers as a QImage, turned into a page image of the
// raster library: the form in which pages are held, shown and recognized.
#pragma once

#include "GDI/ImageBuffer.h"

class QImage;

namespace jx {

// A new page image, or null for a depth the library has no kind for (only
// 1, 8, 16, 24 and 32 bits are taken) or when memory is exhausted. The
// picture passed in is replaced by its vertical mirror.
ImageBuffer* ImageFromQImage(QImage& image);
// Fills the record: kind by depth, resolution, pixel rows bottom first and
// 24-bit pixels in the library's blue, green, red order. A 1-bit page whose
// colour table starts darker than it goes on is inverted, so that 0 is white
// as the library has it. 0, or -1 for an unsupported depth or a failed
// allocation (the record then holds no image).
int ImageSetFromQImage(QImage& image, ImageBuffer* buffer);

} // namespace jx
