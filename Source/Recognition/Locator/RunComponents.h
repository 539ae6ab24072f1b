// The 8-connected pieces of a picture given as its horizontal black runs,
// found run by run: a band of a page holds far fewer runs than pixels.
#pragma once

#include "Geometry.h"

#include <vector>

namespace jx {

// Pixels [from, to) of row y.
struct TPixelRun {
    int y = 0;
    int from = 0;
    int to = 0;
};

// The bounding box of every piece (right and bottom exclusive), in the
// order a scan of the rows from the top, each left to right, reaches the
// piece's first pixel. The runs come in that order too: rows ascending,
// runs of a row left to right and apart from each other.
std::vector<CRect> ConnectedRunBoxes(const std::vector<TPixelRun>& runs);

} // namespace jx
