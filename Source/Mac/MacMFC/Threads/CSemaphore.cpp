/*
 * Counts the slots in use rather than the free ones: Lock sleeps on a condition variable until the
 * count is below the maximum, and both Unlock forms lower it and wake the waiters.
 */
#include "CSemaphore.h"

#include <algorithm>

namespace jx {

IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName)
    : CSyncObject(pstrName)
    , m_maxCount(lMaxCount)
    , m_inUse(std::min(lMaxCount, lMaxCount - lInitialCount))
{
}

CSemaphore::~CSemaphore() = default;

BOOL CSemaphore::Lock(DWORD)
{
    std::unique_lock lock(m_mutex);
    m_freed.wait(lock, [this] { return m_inUse < m_maxCount; });
    ++m_inUse;
    return TRUE;
}

BOOL CSemaphore::Unlock()
{
    return Unlock(1, nullptr);
}

BOOL CSemaphore::Unlock(LONG lCount, LONG* lpPrevCount)
{
    {
        std::lock_guard lock(m_mutex);
        // Read under the lock: another thread may be changing the count.
        if (lpPrevCount != nullptr)
            *lpPrevCount = m_inUse;
        m_inUse = std::max(0, m_inUse - lCount);
    }
    // Several slots may have come free at once, so every waiter wakes and rechecks the count.
    m_freed.notify_all();
    return TRUE;
}

} // namespace jx
