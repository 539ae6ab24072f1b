// A counting semaphore without time-outs: at most the maximum count of holders
// at a time.
#pragma once

#include "CSyncObject.h"

#include <condition_variable>
#include <mutex>

namespace jx {

class CSemaphore : public CSyncObject {
    DECLARE_DYNAMIC(CSemaphore)
public:
    // lInitialCount free slots of lMaxCount; an initial count of 0 starts with
    // every slot taken. The name is ignored.
    CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName = nullptr);
    ~CSemaphore() override;

    using CSyncObject::Unlock;

    // Waits until a slot is free, whatever the time-out, and takes it.
    BOOL Lock(DWORD dwTimeout = INFINITE) override;
    // Frees one slot.
    BOOL Unlock() override;
    // Frees lCount slots (never below none in use) and wakes every waiter;
    // lpPrevCount, when given, receives the slots in use before.
    BOOL Unlock(LONG lCount, LONG* lpPrevCount = nullptr) override;

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    int m_maxCount;
    int m_inUse;     // guarded by m_mutex
};

} // namespace jx
