#include "Geometry.h"

#include <QRegion>

#include <algorithm>
#include <utility>

namespace jx {

namespace {

// One axis of IntersectRect: whether [aLo, aHi) and [bLo, bHi) overlap, and
// the new low edge. Equal low edges overlap when either range extends past
// them, so an operand of zero extent still meets the other.
bool IntersectAxis(LONG aLo, LONG aHi, LONG bLo, LONG bHi, LONG& lo)
{
    lo = std::max(aLo, bLo);
    if (aLo > bLo)
        return aLo < bHi;
    if (aLo < bLo)
        return bLo < aHi;
    return aLo < aHi || aLo < bHi;
}

} // namespace

void CRect::NormalizeRect()
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b)
{
    LONG newLeft = 0;
    LONG newTop = 0;
    const bool overlaps = IntersectAxis(a->left, a->right, b->left, b->right, newLeft)
                          && IntersectAxis(a->top, a->bottom, b->top, b->bottom, newTop);
    if (!overlaps) {
        SetRectEmpty();
        return FALSE;
    }
    SetRect(newLeft, newTop, std::min(a->right, b->right), std::min(a->bottom, b->bottom));
    return TRUE;
}

BOOL CRect::UnionRect(LPCRECT a, LPCRECT b)
{
    const CRect ra(*a);
    const CRect rb(*b);
    if (ra.IsRectEmpty() && rb.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    if (ra.IsRectEmpty())
        *this = rb;
    else if (rb.IsRectEmpty())
        *this = ra;
    else
        SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top),
                std::max(ra.right, rb.right), std::max(ra.bottom, rb.bottom));
    return TRUE;
}

BOOL CRect::SubtractRect(LPCRECT a, LPCRECT b)
{
    const QRegion rest = QRegion(QRect(CRect(*a))).subtracted(QRegion(QRect(CRect(*b))));
    if (rest.isEmpty())
        return FALSE;
    *this = CRect(rest.boundingRect());
    return TRUE;
}

} // namespace jx
