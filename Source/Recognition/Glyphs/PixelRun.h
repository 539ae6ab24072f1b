// The run of equal pixels through a point along one step, for any reader
// with GetPixel(x, y) giving -1 outside.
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

// The runs of equal pixels through a point along the four directions the
// glyph features walk, for a reader that derives from it. first is the run's first point, after the
// first point past its end (maybe outside), length its number of points;
// each returns the run's value, or -1 with an empty run when the point is
// outside.
template <typename Reader>
class TPixelRuns {
public:
    int GetRunX(CPoint point, CPoint& first, CPoint& after, int& length) const
    {
        return PixelRun(Self(), point, CPoint(1, 0), first, after, length);
    }
    int GetRunY(CPoint point, CPoint& first, CPoint& after, int& length) const
    {
        return PixelRun(Self(), point, CPoint(0, 1), first, after, length);
    }
    int GetRunDiagonal(CPoint point, CPoint& first, CPoint& after, int& length) const
    {
        return PixelRun(Self(), point, CPoint(1, 1), first, after, length);
    }
    int GetRunAntiDiagonal(CPoint point, CPoint& first, CPoint& after, int& length) const
    {
        return PixelRun(Self(), point, CPoint(1, -1), first, after, length);
    }

private:
    const Reader& Self() const { return static_cast<const Reader&>(*this); }
};

} // namespace jx
