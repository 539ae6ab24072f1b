// The one recursive lock over all driver state. Before the driver has
// started there is no lock and the operations do nothing (try-lock fails).
#pragma once

#include <cstdint>

namespace jx {

// Creates the lock once; false when it cannot be made.
bool CreateDriverLock();
// 1 when locked, 0 without a lock; a failing mutex throws std::system_error.
std::int32_t DriverLock();
void DriverUnlock();
// 1 when taken (also recursively by the holder), 0 when another thread
// holds it or there is no lock.
std::int32_t DriverTryLock();

// Holds the driver lock for a scope.
class DriverLockScope {
public:
    DriverLockScope() : m_locked(DriverLock() != 0) {}
    ~DriverLockScope()
    {
        if (m_locked)
            DriverUnlock();
    }
    DriverLockScope(const DriverLockScope&) = delete;
    DriverLockScope& operator=(const DriverLockScope&) = delete;

private:
    bool m_locked;
};

} // namespace jx
