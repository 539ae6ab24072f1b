// Small measures shared by the arc code: areas, head centres and squared
// distances in page pixels.
#pragma once

#include "Geometry.h"

namespace jx {

inline long long ArcRectArea(const CRect& r) { return static_cast<long long>(r.Width()) * r.Height(); }

// The centre of a head as the located notes give it.
inline CPoint ArcHeadCentre(const CRect& head)
{
    const int w = head.Width(), h = head.Height();
    return CPoint((2 * head.left + w - 1) / 2, (2 * head.top + h - 1) / 2);
}

inline long long ArcDistance2(CPoint a, CPoint b)
{
    const long long dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace jx
