// The run of equal pixels through a point along one step, for any reader
// with GetPixel(x, y) giving -1 outside: the glyph pictures and their grid
// copy walk runs alike.
#pragma once

#include "Geometry.h"

namespace jx {

template <typename Reader>
int PixelRun(const Reader& reader, CPoint point, CPoint step, CPoint& first, CPoint& after, int& length)
{
    const int value = reader.GetPixel(point.x, point.y);
    if (value == -1) {
        first = after = point;
        length = 0;
        return -1;
    }
    length = 1;
    CPoint p(point.x + step.x, point.y + step.y);
    while (reader.GetPixel(p.x, p.y) == value) {
        ++length;
        p.Offset(step.x, step.y);
    }
    after = p;
    p = point;
    while (reader.GetPixel(p.x - step.x, p.y - step.y) == value) {
        ++length;
        p.Offset(-step.x, -step.y);
    }
    first = p;
    return value;
}

} // namespace jx
