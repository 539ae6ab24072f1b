// A window timer: a repeating QTimer whose ticks reach the window's OnTimer
// through posted tasks. A tick that is still waiting in the event queue when
// the timer (or its window) goes away calls nothing.
#pragma once

#include <QObject>

#include <memory>

#include "CMacTimer.h"

class QTimer;

namespace jx {

class CWnd;

class CWndTimer : public QObject, public CMacTimer {
public:
    CWndTimer(CWnd* window, UINT_PTR id);
    ~CWndTimer() override;

    CWndTimer(const CWndTimer&) = delete;
    CWndTimer& operator=(const CWndTimer&) = delete;

    // Keeps the procedure (ticks always go to OnTimer, it is never called)
    // and ticks every `elapse` milliseconds.
    bool Start(UINT elapse, TIMERPROC procedure);

    // A QTimer cannot wait differently before its first tick: every tick,
    // the first included, comes one period after the one before.
    bool Start(UINT initial, UINT period) override;
    bool Stop() override;
    // Posts the OnTimer call for the window, when there is one.
    void Fire() override;

private:
    CWnd* m_pWnd;
    UINT_PTR m_nID;
    TIMERPROC m_pProcedure = nullptr;
    std::unique_ptr<QTimer> m_pTimer;
    // Shares nothing: its deleter does nothing. Posted ticks hold weak
    // references, which expire when this timer is deleted.
    std::shared_ptr<CWnd> m_pToken;
};

} // namespace jx
