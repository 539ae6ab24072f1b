// A cubic Bezier traced by forward differences as a band that is full width
// in its middle and tapers to a point at both ends. The tracer hands out the
// band piece by piece; the draw context turns the pieces into lines.
#pragma once

#include "WinTypes.h"

#include <functional>

namespace jx {

struct TaperedBezierPiece {
    POINT previousLeft, previousRight;   // edge points of the piece before
    POINT left, right;                   // edge points of this step
    POINT previousCentre, centre;
    bool last = false;                   // the closing step: both edges are P3
};

// Traces the band of the given width over the four control points and
// returns the number of steps it was traced in.
int TraceTaperedBezier(const POINT points[4], int width, const std::function<void(const TaperedBezierPiece&)>& deliver);

} // namespace jx
