// The window's timers.
#include "CWnd.h"

#include "CWndTimer.h"

#include <memory>

namespace jx {

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    KillTimer(id);   // a timer with this id is replaced
    // The unique_ptr deletes the timer if Start fails. After a successful start, release hands
    // ownership to the map, whose raw pointers KillTimer and DeleteTimers delete.
    auto timer = std::make_unique<CWndTimer>(this, id);
    if (!timer->Start(elapse, procedure))
        return 0;
    if (m_pTimers == nullptr)
        m_pTimers = new std::map<UINT_PTR, CWndTimer*>;
    (*m_pTimers)[id] = timer.release();
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    if (m_pTimers == nullptr)
        return FALSE;
    const auto it = m_pTimers->find(id);
    if (it == m_pTimers->end())
        return FALSE;
    CWndTimer* timer = it->second;
    // Erased before the delete, so the map never holds a pointer to a dead timer.
    m_pTimers->erase(it);
    delete timer;
    return TRUE;
}

void CWnd::DeleteTimers()
{
    if (m_pTimers != nullptr) {
        for (const auto& [id, timer] : *m_pTimers)
            delete timer;
    }
    delete m_pTimers;
    // Cleared so that a second call does nothing and a later SetTimer creates a new map.
    m_pTimers = nullptr;
}

} // namespace jx
