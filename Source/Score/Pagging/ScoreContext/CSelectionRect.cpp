/*
 * Tracks a mouse drag through three points, which Init sets alike, Update shifts along and
 * GetBandRects turns into rectangles for a redraw. GetBandRects also changes state: it ends the
 * first-draw phase and stores the scroll position, so a second call for the same redraw would find
 * no scroll change left.
 */
#include "CSelectionRect.h"

#include <cstdlib>

namespace jx {

void CSelectionRect::Init(CPoint device, CPoint page)
{
    for (TBandPoint* record : {&m_start, &m_current, &m_previous}) {
        record->deviceX = device.x;
        record->deviceY = device.y;
        record->pageX = page.x;
        record->pageY = page.y;
    }
}

void CSelectionRect::Update(CPoint device, CPoint page)
{
    m_previous.deviceX = m_current.deviceX;
    m_previous.deviceY = m_current.deviceY;
    m_previous.pageX = m_current.pageX;
    m_previous.pageY = m_current.pageY;
    m_current.deviceX = device.x;
    m_current.deviceY = device.y;
    m_current.pageX = page.x;
    m_current.pageY = page.y;
}

bool CSelectionRect::IsDrag() const
{
    // A move of exactly 40 pixels is no drag yet; 41 along one axis is.
    return std::abs(m_start.deviceX - m_current.deviceX) > kDragDistance ||
           std::abs(m_start.deviceY - m_current.deviceY) > kDragDistance;
}

TBandRects CSelectionRect::GetBandRects(CPoint device, CPoint page, CPoint scroll)
{
    TBandRects rects;
    rects.band = std::make_unique<CRect>(m_start.deviceX, m_start.deviceY, m_current.deviceX, m_current.deviceY);
    if (!m_bFirstDraw && m_bKeepPrevious)
        rects.old = std::make_unique<CRect>(m_start.deviceX, m_start.deviceY, m_previous.deviceX, m_previous.deviceY);
    m_bFirstDraw = false;
    m_previousScroll = m_scroll;
    m_scroll = scroll;
    rects.corrected = CRect(device.x, device.y, page.x, page.y);
    // When the scroll goes from y 100 to 130, the points move by -30.
    rects.corrected.OffsetRect(m_previousScroll.x - scroll.x, m_previousScroll.y - scroll.y);
    return rects;
}

} // namespace jx
