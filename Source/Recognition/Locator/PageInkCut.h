// A piece of the page cut out for a glyph classifier.
#pragma once

#include "Locator/PageImageHeader.h"

namespace jx {

class CImage;
class CRleImage;

// The black run of column x holding or following row y, clipped to the
// page: false when the column has no more ink at or below y.
bool NextColumnRun(const CRleImage& image, int x, int y, int& start, int& end);

// The page's ink over rect (its right column and bottom row included) as an
// image with ink set.
CImage CutPageInk(const CRleImage& image, const TShortRect& rect);

} // namespace jx
