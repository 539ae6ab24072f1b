// A multimedia timer: a worker thread that calls a plain callback
// periodically until the timer is stopped or destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "CMacTimer.h"
#include "WinApi/WinApiTimers.h"

namespace jx {

class CMultimediaTimerThread;

class CMultimediaTimer : public CMacTimer {
public:
    CMultimediaTimer();
    // Stops the timer and waits for its thread to end; a callback that is
    // running finishes first.
    ~CMultimediaTimer() override;

    CMultimediaTimer(const CMultimediaTimer&) = delete;
    CMultimediaTimer& operator=(const CMultimediaTimer&) = delete;

    // Starts the thread that calls `callback` (this timer, 0, user, 0, 0)
    // at once and then every `period` milliseconds. Only TIME_PERIODIC is accepted; FALSE for
    // any other mode, for a timer already set up, or when the thread cannot
    // start. The resolution plays no part.
    bool Setup(UINT period, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT mode);

    // The timer loop, run by the worker thread: waits `initial` ms, then
    // fires every `period` ms on fixed deadlines of the steady clock until
    // stopped. TRUE when it ends.
    bool Start(UINT initial, UINT period) override;
    // Ends the loop without waiting for it; a pending wait is cut short.
    bool Stop() override;
    void Fire() override;

    UINT GetPeriod() const { return m_nPeriod; }

    // From the callback: nothing is due before `time`, so the ticks until
    // then are left out and the thread sleeps through them.
    void SleepUntil(std::chrono::steady_clock::time_point time);
    // From any thread: ends such a sleep, so that the ticks resume on the
    // period's schedule. Cheap when the timer is not sleeping.
    void Wake();
    // The time the running tick was due (for measuring its lateness).
    std::chrono::steady_clock::time_point GetTickDeadline() const { return m_tickDeadline; }

private:
    // Waits until the deadline or a later requested sleep has passed, or
    // until the timer is stopped; returns the time waited for.
    std::chrono::steady_clock::time_point WaitUntil(std::chrono::steady_clock::time_point deadline);

    std::unique_ptr<CMultimediaTimerThread> m_pWorker;
    LPTIMECALLBACK m_pCallback = nullptr;
    DWORD_PTR m_nUser = 0;
    UINT m_nPeriod = 0;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bSleeping{false};
    std::chrono::steady_clock::time_point m_sleepUntil{};
    std::chrono::steady_clock::time_point m_tickDeadline{};
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
};

} // namespace jx
