/*
 * Keeps a region either as the single m_rect or, once the list has entries, as m_rects, and every
 * operation picks the form by testing whether the list is empty. Rectangles are joined without
 * merging, so overlaps and duplicates stay in the list. The null flag is kept apart from the
 * geometry.
 */
#include "GDI/CRgn.h"

#include <algorithm>

namespace jx {

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CRgn::CRgn() = default;

CRgn::~CRgn() = default;

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    m_rect.SetRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    m_rects.clear();
    return Attach(this);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    if (pRgnSrc == nullptr) {
        m_bNull = TRUE;
        return NULLREGION;
    }
    m_rect = pRgnSrc->m_rect;
    if (pRgnSrc != this)
        m_rects = pRgnSrc->m_rects;
    return m_rects.empty() ? SIMPLEREGION : COMPLEXREGION;
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    if (nCombineMode != RGN_OR || pRgn1 == nullptr || pRgn2 == nullptr)
        return 0;
    // Either operand may be this region, so the list is built aside first.
    std::vector<CRect> joined;
    for (const CRgn* region : {pRgn1, pRgn2}) {
        if (region->m_rects.empty())
            joined.push_back(region->m_rect);
        else
            joined.insert(joined.end(), region->m_rects.begin(), region->m_rects.end());
    }
    m_rects = std::move(joined);
    return 0;
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    CRect box = m_rect;
    if (!m_rects.empty()) {
        // CombineRgn leaves m_rect as it was, so with a list the box must start empty and grow
        // from the entries alone.
        box.SetRectEmpty();
        for (const CRect& rect : m_rects)
            box.UnionRect(&box, &rect);
    }
    if (lpRect != nullptr)
        *lpRect = box;
    if (m_bNull)
        return NULLREGION;
    return m_rects.empty() ? SIMPLEREGION : COMPLEXREGION;
}

void CRgn::OffsetRgn(POINT point)
{
    if (m_rects.empty())
        m_rect.OffsetRect(point);
    for (CRect& rect : m_rects)
        rect.OffsetRect(point);
    m_bNull = FALSE;
}

void CRgn::IntersectWithRect(const RECT& rect)
{
    if (m_rects.empty())
        m_rect.IntersectRect(&m_rect, &rect);
    // An entry that misses the rectangle is not removed, so the list keeps its length and the
    // region stays complex.
    for (CRect& each : m_rects)
        each.IntersectRect(&each, &rect);
    m_bNull = FALSE;
}

} // namespace jx
