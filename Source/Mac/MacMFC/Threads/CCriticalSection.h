// A recursive lock: the owning thread may take it again; every Lock needs its
// own Unlock before another thread gets it.
#pragma once

#include "CSyncObject.h"

#include <mutex>

namespace jx {

class CCriticalSection : public CSyncObject {
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection();
    ~CCriticalSection() override;

    using CSyncObject::Unlock;

    // Waits as long as needed whatever the time-out; a failing mutex throws
    // std::system_error.
    BOOL Lock(DWORD dwTimeout = INFINITE) override;
    BOOL Unlock() override;
    // Counts mean nothing to a critical section: does nothing.
    BOOL Unlock(LONG lCount, LONG* lpPrevCount = nullptr) override;

private:
    std::recursive_mutex m_mutex;
};

} // namespace jx
