#include "DriverLock.h"

#include <atomic>
#include <mutex>
#include <new>

namespace jx {

namespace {

// Made once at start-up and kept until the process ends, so that a tick on
// the timer thread never meets a lock being destroyed.
std::atomic<std::recursive_mutex*> g_driverMutex{nullptr};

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
    return 1;
}

void DriverUnlock()
{
    if (std::recursive_mutex* mutex = g_driverMutex.load(std::memory_order_acquire))
        mutex->unlock();
}

std::int32_t DriverTryLock()
{
    std::recursive_mutex* mutex = g_driverMutex.load(std::memory_order_acquire);
    return mutex != nullptr && mutex->try_lock() ? 1 : 0;
}

} // namespace jx
