#include "DriverLock.h"

#include "DriverClock.h"

#include <atomic>
#include <mutex>
#include <new>

namespace jx {

namespace {

// Made once at start-up and kept until the process ends, so that a tick on
// the timer thread never meets a lock being destroyed.
std::atomic<std::recursive_mutex*> g_driverMutex{nullptr};

// How often this thread holds the lock, so that the last release is known.
thread_local int t_lockDepth = 0;

} // namespace

bool CreateDriverLock()
{
    if (g_driverMutex.load(std::memory_order_acquire) != nullptr)
        return true;
    auto* mutex = new (std::nothrow) std::recursive_mutex;
    if (mutex == nullptr)
        return false;
    std::recursive_mutex* expected = nullptr;
    if (!g_driverMutex.compare_exchange_strong(expected, mutex, std::memory_order_acq_rel))
        delete mutex;
    return true;
}

std::int32_t DriverLock()
{
    std::recursive_mutex* mutex = g_driverMutex.load(std::memory_order_acquire);
    if (mutex == nullptr)
        return 0;
    mutex->lock();
    ++t_lockDepth;
    return 1;
}

void DriverUnlock()
{
    std::recursive_mutex* mutex = g_driverMutex.load(std::memory_order_acquire);
    if (mutex == nullptr)
        return;
    // Still under the lock, while the timer the clock names cannot go away.
    if (--t_lockDepth == 0)
        WakeClockAfterChange();
    mutex->unlock();
}

std::int32_t DriverTryLock()
{
    std::recursive_mutex* mutex = g_driverMutex.load(std::memory_order_acquire);
    if (mutex == nullptr || !mutex->try_lock())
        return 0;
    ++t_lockDepth;
    return 1;
}

} // namespace jx
