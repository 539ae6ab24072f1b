/*
 * Keeps the state under a mutex and waits for it on a condition variable. The state is tested
 * before the deadline counts, so a free lock is taken even when the deadline has passed.
 */
#include "CTimedSemaphore.h"

namespace jx {

bool CTimedSemaphore::Acquire(Deadline deadline)
{
    std::unique_lock lock(m_mutex);
    if (!m_free.wait_until(lock, deadline, [this] { return m_nState == 0; }))
        return false;
    m_nState = -1;
    return true;
}

bool CTimedSemaphore::AcquireWithin(int milliseconds)
{
    return Acquire(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

void CTimedSemaphore::Release()
{
    {
        std::lock_guard lock(m_mutex);
        m_nState = 0;
    }
    m_free.notify_one();
}

} // namespace jx
