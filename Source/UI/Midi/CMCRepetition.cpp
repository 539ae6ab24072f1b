/*
 * Turns a held button into OnRepeat calls that come faster and faster: Start takes a timer and the
 * mouse capture, the owner has to pass its timer and mouse events to OnTick and OnMouseMove, and
 * Stop gives both back.
 */
#include "CMCRepetition.h"

#include "CWnd.h"

namespace jx {

void CMCRepetition::Start()
{
    m_nThreshold = kFirstThreshold;
    m_nTicks = m_nRepeats = m_nSinceRepeat = 0;
    m_bAllowed = true;
    m_bActive = true;
    m_nTimerId = 0;
    if (m_pOwner == nullptr)
        return;
    // Keeps the first timer SetTimer grants; 0 means none was free.
    for (UINT_PTR id = kFirstTimerId; id <= kLastTimerId && m_nTimerId == 0; ++id)
        m_nTimerId = m_pOwner->SetTimer(id, kPeriodMs);
    m_pOwner->SetCapture();
}

void CMCRepetition::Stop()
{
    if (!m_bActive)
        return;
    if (m_pOwner != nullptr) {
        if (m_nTimerId != 0)
            m_pOwner->KillTimer(m_nTimerId);
        CWnd::ReleaseCapture();
    }
    m_nTimerId = 0;
    m_bActive = false;
}

void CMCRepetition::Stop(bool keep)
{
    if (!keep)
        Stop();
}

void CMCRepetition::OnMouseMove(UINT flags, CPoint point)
{
    if ((flags & MK_LBUTTON) == 0 || !m_bActive || m_pOwner == nullptr)
        return;
    CRect client;
    m_pOwner->GetClientRect(&client);
    m_bAllowed = client.PtInRect(point) != FALSE;
}

void CMCRepetition::OnTick()
{
    if (!m_bAllowed)
        return;
    ++m_nTicks;
    if (++m_nSinceRepeat < m_nThreshold)
        return;
    OnRepeat();
    ++m_nRepeats;
    m_nSinceRepeat = 0;
    // 7 becomes 3, 3 becomes 1, and 1 becomes 0, raised to 1 below: repeats fall on allowed ticks
    // 7, 10, 11, 12.
    m_nThreshold = m_nThreshold - (m_nThreshold + 1) / 2;
    if (m_nThreshold < 1)
        m_nThreshold = 1;
}

} // namespace jx
