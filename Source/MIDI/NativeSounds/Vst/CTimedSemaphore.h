// A lock that can be waited for until a deadline: free or taken, taken by
// one caller at a time, given back by Release from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace jx {

class CTimedSemaphore {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // Takes it once free (true), or gives up at the deadline (false).
    bool Acquire(Deadline deadline);
    // Acquire with a deadline that many milliseconds ahead.
    bool AcquireWithin(int milliseconds);
    void Release();

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    // 0 free, -1 taken.
    int m_nState = 0;
};

} // namespace jx
