/*
 * Tracks a rectangle while the mouse drags one of its parts, and draws it as an outline or a
 * diagonal line. HitTest names the part under a point, BeginTrack stores it in hit and captures
 * the mouse, Track moves that part, and EndTrack clears hit and releases the mouse. A nonzero hit
 * means a drag is running. Sides may cross during a drag and stay crossed unless EndTrack is asked
 * to normalise.
 */
#include "CSelectionTracker.h"

#include "CWnd.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"

namespace jx {

namespace {
constexpr int kTrackerBand = 4;
// The outline inverts what it crosses where the drawing layer can.
constexpr int kNotXorPen = 10;
}

int CSelectionTracker::HitTest(CPoint point) const
{
    if (hit != hitNothing)
        return hit;
    // A reversed rectangle has a negative width or height and so hits nothing, just like an empty
    // one.
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return hitNothing;
    CRect outer = rect;
    outer.InflateRect(kTrackerBand, kTrackerBand);
    if (!outer.PtInRect(point))
        return hitNothing;
    // For (10, 10, 110, 60) the inner rectangle is (14, 14, 106, 56), so (50, 12) hits the top and
    // (12, 12) the top-left corner. At a width of 8 or less the inner one has no area: the middle,
    // top and bottom cannot be hit, only the left and right parts.
    CRect inner = rect;
    inner.DeflateRect(kTrackerBand, kTrackerBand);
    if (inner.PtInRect(point))
        return hitMiddle;
    if (point.x < inner.right) {
        if (inner.left < point.x)
            return point.y < inner.bottom ? hitTop : hitBottom;
        if (point.y >= inner.bottom)
            return hitBottomLeft;
        return point.y < inner.top ? hitTopLeft : hitLeft;
    }
    if (point.y >= inner.bottom)
        return hitBottomRight;
    return point.y < inner.top ? hitTopRight : hitRight;
}

int CSelectionTracker::BeginTrack(CPoint point, CWnd* pView, int nCode, int nValue)
{
    if (nCode == hitNothing) {
        rect.SetRect(point.x, point.y, point.x, point.y);
        nCode = hitBottomRight;
    } else if (nCode > hitBottomLeft) {
        rect.SetRect(point.x, point.y, point.x, point.y);
    }
    hit = nCode;
    if (pView != nullptr)
        pView->SetCapture();
    value = nValue;
    anchor = point;
    return nCode;
}

void CSelectionTracker::Track(CPoint point)
{
    switch (hit) {
    case hitNothing:
        return;
    case hitMiddle:
        // The shift is the step since the previous call, as the anchor follows the mouse: from
        // anchor (20, 20) to point (25, 18) the rectangle moves by (5, -2).
        rect.OffsetRect(point.x - anchor.x, point.y - anchor.y);
        break;
    case hitLeft:
        rect.left = point.x;
        break;
    case hitRight:
        rect.right = point.x;
        break;
    case hitTop:
        rect.top = point.y;
        break;
    case hitBottom:
        rect.bottom = point.y;
        break;
    case hitTopLeft:
        rect.left = point.x;
        rect.top = point.y;
        break;
    case hitBottomRight:
    case hitNewBottomRight:
        rect.right = point.x;
        rect.bottom = point.y;
        break;
    case hitTopRight:
        rect.right = point.x;
        rect.top = point.y;
        break;
    case hitBottomLeft:
        rect.left = point.x;
        rect.bottom = point.y;
        break;
    case hitRubberBand:
        rect.SetRect(anchor.x, anchor.y, point.x, point.y);
        break;
    default:
        break;
    }
    anchor = point;
}

BOOL CSelectionTracker::EndTrack(BOOL bNormalize)
{
    hit = hitNothing;
    CWnd::ReleaseCapture();
    if (!bNormalize)
        return TRUE;
    // A drag from (50, 40) to (20, 40) is swapped to (20, 40, 50, 40), which has no height, so it
    // collapses to the point (20, 40) and the answer is FALSE.
    rect.NormalizeRect();
    if (rect.IsRectEmpty()) {
        rect.right = rect.left;
        rect.bottom = rect.top;
        return FALSE;
    }
    return TRUE;
}

void CSelectionTracker::DrawOutline(CDC* pDC, const CRect* pClip, BOOL bResetOrigin) const
{
    if (rect.Width() == 0 || rect.Height() == 0)
        return;
    // Only the mode is set here; the pen is the one the caller has selected. Where the mode is
    // supported, drawing the same outline twice restores the pixels.
    const int nOldRop = pDC->SetROP2(kNotXorPen);
    CPoint oldOrigin;
    if (bResetOrigin)
        oldOrigin = pDC->SetViewportOrg(0, 0);
    if (pClip == nullptr) {
        pDC->MoveTo(rect.left, rect.top);
        pDC->LineTo(rect.right, rect.top);
        pDC->LineTo(rect.right, rect.bottom);
        pDC->LineTo(rect.left, rect.bottom);
        pDC->LineTo(rect.left, rect.top);
    } else {
        // A clip of (0, 0, 50, 50) grows to (-1, -1, 51, 51). With the rectangle (20, 20, 100, 40)
        // the visible part is (20, 20, 51, 40): the top runs from 20 to 52, the bottom and left
        // are drawn, and the right side at 100 is left out.
        CRect clip = *pClip;
        clip.InflateRect(1, 1);
        CRect shown;
        shown.IntersectRect(&clip, &rect);
        // Each side is drawn only where it lies in the clip, one pixel longer
        // where the clip cuts it so that the corners meet.
        if (shown.top == rect.top) {
            pDC->MoveTo(shown.left, rect.top);
            pDC->LineTo(shown.right == rect.right ? shown.right : shown.right + 1, rect.top);
        }
        if (shown.right == rect.right) {
            pDC->MoveTo(rect.right, shown.top);
            pDC->LineTo(rect.right, shown.bottom == rect.bottom ? shown.bottom : shown.bottom + 1);
        }
        if (shown.bottom == rect.bottom) {
            pDC->MoveTo(shown.right, rect.bottom);
            pDC->LineTo(shown.left == rect.left ? shown.left : shown.left - 1, rect.bottom);
        }
        if (shown.left == rect.left) {
            pDC->MoveTo(rect.left, shown.bottom);
            pDC->LineTo(rect.left, shown.top == rect.top ? shown.top : shown.top - 1);
        }
    }
    pDC->SetROP2(nOldRop);
    if (bResetOrigin)
        pDC->SetViewportOrg(oldOrigin.x, oldOrigin.y);
}

void CSelectionTracker::DrawLine(CDC* pDC, int nWidth, COLORREF crColor, int nRop) const
{
    const int nOldRop = pDC->SetROP2(nRop);
    CPen pen(PS_SOLID, nWidth, crColor);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // The sides are used as they stand, so a rising line needs them reversed: (10, 40) to (50, 5)
    // would become (10, 5) to (50, 40) after normalising.
    pDC->MoveTo(rect.left, rect.top);
    pDC->LineTo(rect.right, rect.bottom);
    pDC->SelectObject(pOldPen);
    pDC->SetROP2(nOldRop);
}

} // namespace jx
