// The rubber band of a mouse drag: where it started, where it is now and
// where it was at the last redraw, in device (client pixel) and page units,
// and whether the pointer went far enough to count as a drag.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <memory>

namespace jx {

struct TBandPoint {
    std::int32_t deviceX = 0, deviceY = 0;
    std::int32_t pageX = 0, pageY = 0;
    std::int32_t extra = 0;   // travels with whole-record copies only
};

// What a redraw of the band needs: the band now, the band drawn last time
// (none at the first draw) and the given points moved by the scroll change.
struct TBandRects {
    std::unique_ptr<CRect> band;
    std::unique_ptr<CRect> old;
    CRect corrected;   // device point as (left, top), page point as (right, bottom)
};

class CSelectionRect {
public:
    // Further than this many device pixels in either direction is a drag.
    static constexpr int kDragDistance = 40;

    CSelectionRect() = default;
    virtual ~CSelectionRect() = default;

    void Init(CPoint device, CPoint page);
    void Update(CPoint device, CPoint page);
    TBandPoint GetStart() const { return m_start; }
    TBandPoint GetCurrent() const { return m_current; }
    TBandPoint GetPrevious() const { return m_previous; }
    void SetCurrent(const TBandPoint& point) { m_previous = m_current; m_current = point; }
    bool IsDrag() const;
    void UpdateUpward() { m_bUpward = m_current.deviceY < m_start.deviceY; }
    bool IsUpward() const { return m_bUpward; }
    // The next redraw draws the band afresh; keepPrevious says whether the
    // redraws after it erase the band drawn before.
    void SetRepaint(bool keepPrevious)
    {
        m_bKeepPrevious = keepPrevious;
        m_bFirstDraw = true;
    }
    bool KeepsPrevious() const { return m_bKeepPrevious; }
    // device and page: the points to correct for the scroll change.
    TBandRects GetBandRects(CPoint device, CPoint page, CPoint scroll);

private:
    TBandPoint m_start, m_current, m_previous;
    CPoint m_scroll, m_previousScroll;
    bool m_bFirstDraw = true;
    bool m_bKeepPrevious = true;
    bool m_bUpward = false;
};

} // namespace jx
