// The white regions the ink of a box closes in: the bowls of a digit, the
// loop of a dynamic's p.
#pragma once

#include "Locator/RectHelpers.h"

#include <vector>

namespace jx {

class CRleImage;

// One closed white region: its first and last row, counted from the box's
// top, and its pixels.
struct TEnclosedWhite {
    int firstRow = 0;
    int lastRow = 0;
    int size = 0;
};

// The white regions inside box (clipped to the image) that reach none of
// its edges; white joins white across sides only, so that ink meeting at a
// corner closes a region.
std::vector<TEnclosedWhite> EnclosedWhiteRegions(const CRleImage& image, const TXYWHRect& box);

} // namespace jx
