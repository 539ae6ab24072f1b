// The image view's mouse tracker: a rectangle (for the pen tools a line from
// its top-left to its bottom-right corner), which part of it a point hits,
// how the dragged part follows the mouse, and its outline or line drawn
// through a device context.
#pragma once

#include "Geometry.h"
#include "WinTypes.h"

namespace jx {

class CDC;
class CWnd;

class CSelectionTracker {
public:
    // Parts a point can hit; the last two are only given to BeginTrack.
    enum HitCode {
        hitNothing = 0,
        hitMiddle = 1,
        hitLeft = 2,
        hitRight = 3,
        hitTop = 4,
        hitBottom = 5,
        hitTopLeft = 6,
        hitBottomRight = 7,
        hitTopRight = 8,
        hitBottomLeft = 9,
        hitNewBottomRight = 10,
        hitRubberBand = 11,
    };

    CSelectionTracker() = default;
    explicit CSelectionTracker(const CRect& rectangle) : rect(rectangle) {}

    // The part under the point, with a band of 4 pixels either side of each
    // edge; while tracking, the part being dragged.
    int HitTest(CPoint point) const;
    // Starts dragging the part (nothing hit starts a new rectangle at the
    // point, dragged by its bottom-right corner) and captures the mouse.
    int BeginTrack(CPoint point, CWnd* pView, int nCode, int nValue);
    // The dragged part follows the point.
    void Track(CPoint point);
    // Stops dragging and releases the mouse. With normalising, reversed
    // sides are swapped, and an empty result collapses to its top-left
    // corner and answers FALSE.
    BOOL EndTrack(BOOL bNormalize);
    BOOL IsTracking() const { return hit != hitNothing; }

    // The outline with the NOT-XOR pen; with a clip, only the sides that lie
    // within it. The viewport origin is reset to (0, 0) when asked.
    void DrawOutline(CDC* pDC, const CRect* pClip, BOOL bResetOrigin) const;
    // The line from the top-left to the bottom-right corner.
    void DrawLine(CDC* pDC, int nWidth, COLORREF crColor, int nRop) const;

    CRect rect;
    CPoint anchor;
    int hit = hitNothing;
    int value = 0;
};

} // namespace jx
