// Whether a head beside a stem is really the bars of a sharp or a natural
// between its two uprights: one upright is taken for the stem, the other
// crosses the "head" and runs on past it above and below. On clean pages
// the head check turns such bars down; strokes thickened by a row, or a
// page turned by a fraction of a degree, fill them enough to pass.
#pragma once

#include "Geometry.h"

#include <vector>

namespace jx {

class CRleImage;

// Heads narrower than this (those of pages under about 200 dpi) are not
// tested.
constexpr int kMinHeadWidth = 16;

// True when one band of columns of the head, no wider than a quarter of
// it, holds black runs through the head's middle row that reach more than
// a quarter of the head's height past its top and past its bottom (with
// the columns next to them that reach so far past one of the two), while
// the columns two beside the band hold runs less than half as long: an
// upright. The band is searched from the column past the stem (the head's
// own stem is long too) to the last quarter of the head on its far side.
// The middle of heads stacked in a chord is long in every column and
// shortens smoothly to the sides. Tilted heads a third apart meet in a
// narrow band of columns that runs from the head above to the head below:
// a run that ends within the stem's heads (chord; the tested head among them
// adds nothing) stacked on the head in its columns is no upright; one that
// runs on past the stack is.
bool HeadCrossedByStroke(const CRleImage& image, const CRect& head, const CRect& stem,
                         const std::vector<CRect>& chord);

} // namespace jx
