// A region: a rectangle, or an ordered list of rectangles, plus a flag for
// the null region (which a device context reads as "no clipping").
#pragma once

#include <vector>

#include "GDI/CGdiObject.h"
#include "Geometry.h"

namespace jx {

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)

public:
    CRgn();
    ~CRgn() override;

    // The rectangle with its corners put in order; the list is emptied.
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    // Copies the source's rectangle and list (not its null flag) and answers
    // its kind; null makes this the null region (NULLREGION).
    int CopyRgn(const CRgn* pRgnSrc);
    // RGN_OR joins the two regions' rectangles into the list; other modes
    // change nothing. Answers 0.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    // The bounding box and the region's kind.
    int GetRgnBox(LPRECT lpRect) const;
    // Moves the region and clears the null flag.
    void OffsetRgn(POINT point);
    // Intersects every rectangle (or the single one) with the rectangle and
    // clears the null flag.
    void IntersectWithRect(const RECT& rect);

    std::vector<CRect> m_rects;   // empty for a single-rectangle region
    CRect m_rect;                 // the region while m_rects is empty
    BYTE m_bNull = FALSE;
};

} // namespace jx
