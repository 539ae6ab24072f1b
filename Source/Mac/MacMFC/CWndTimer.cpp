#include "CWndTimer.h"

#include "CWnd.h"
#include "JXQtTaskEvent.h"

#include <QTimer>

#include <algorithm>
#include <climits>

namespace jx {

CWndTimer::CWndTimer(CWnd* window, UINT_PTR id) : m_pWnd(window), m_nID(id)
{
    if (window != nullptr)
        m_pToken = std::shared_ptr<CWnd>(window, [](CWnd*) {});
}

CWndTimer::~CWndTimer() { Stop(); }

bool CWndTimer::Start(UINT elapse, TIMERPROC procedure)
{
    m_pProcedure = procedure;
    return Start(elapse, elapse);
}

bool CWndTimer::Start(UINT, UINT period)
{
    m_pTimer = std::make_unique<QTimer>();
    // To the millisecond as the system's window timers are: Qt's coarse
    // default may fire a twentieth of the period early or late (a second's
    // wait between two files would vary by a tenth).
    m_pTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_pTimer.get(), &QTimer::timeout, this, [this] { Fire(); });
    // QTimer counts in int milliseconds.
    m_pTimer->start(static_cast<int>(std::min<UINT>(period, INT_MAX)));
    return true;
}

bool CWndTimer::Stop()
{
    m_pTimer.reset();
    return true;
}

void CWndTimer::Fire()
{
    if (m_pWnd == nullptr)
        return;
    PostTask([token = std::weak_ptr<CWnd>(m_pToken), id = m_nID] {
        if (std::shared_ptr<CWnd> window = token.lock())
            window->OnTimer(id);
    });
}

} // namespace jx
