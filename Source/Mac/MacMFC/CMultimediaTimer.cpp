#include "CMultimediaTimer.h"

#include "Threads/CMacThread.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <system_error>

namespace jx {

namespace {

// A multimedia timer's thread runs ahead of ordinary threads: on a busy
// machine a tick takes the processor from ordinary work instead of waiting
// its turn behind every runnable thread. Where the system refuses real-time
// scheduling the thread keeps its ordinary priority.
void RaiseTimerThreadPriority()
{
    constexpr int kTimerThreadPriority = 20;
    sched_param param{};
    param.sched_priority = std::min(kTimerThreadPriority, sched_get_priority_max(SCHED_FIFO));
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

} // namespace

// The thread of one multimedia timer: its Run is the timer loop.
class CMultimediaTimerThread : public CMacThread {
public:
    explicit CMultimediaTimerThread(CMultimediaTimer& timer) : m_timer(timer) {}
    // Run uses m_timer: wait here, before the member is gone.
    ~CMultimediaTimerThread() override { Join(); }

    void Run() override
    {
        RaiseTimerThreadPriority();
        // The first tick comes at once: a clock started on a record that is
        // due now must not hold it back by a period.
        m_timer.Start(0, m_timer.GetPeriod());
    }

private:
    CMultimediaTimer& m_timer;
};

CMultimediaTimer::CMultimediaTimer() = default;

CMultimediaTimer::~CMultimediaTimer()
{
    Stop();
    m_pWorker.reset();
}

bool CMultimediaTimer::Setup(UINT period, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT mode)
{
    if (mode != TIME_PERIODIC || m_pWorker != nullptr)
        return false;
    m_pWorker = std::make_unique<CMultimediaTimerThread>(*this);
    m_pCallback = callback;
    m_nUser = user;
    m_nPeriod = period;
    // Set before the thread exists, so that a Stop or a destruction that
    // comes before the loop has begun is not undone by it.
    m_bRunning.store(true);
    try {
        m_pWorker->Start();
    } catch (const std::system_error&) {
        m_bRunning.store(false);
        m_pWorker.reset();
        m_pCallback = nullptr;
        m_nUser = 0;
        return false;
    }
    return true;
}

bool CMultimediaTimer::Start(UINT initial, UINT period)
{
    using Clock = std::chrono::steady_clock;
    const auto step = std::chrono::milliseconds(period);
    Clock::time_point deadline = WaitUntil(Clock::now() + std::chrono::milliseconds(initial));
    while (m_bRunning.load()) {
        m_tickDeadline = deadline;
        Fire();
        // Fixed deadlines keep the rate steady whatever the callback costs;
        // after falling behind, the next tick comes at once and the schedule
        // starts again from there rather than firing a burst to catch up.
        deadline += step;
        const Clock::time_point now = Clock::now();
        if (deadline < now)
            deadline = now;
        deadline = WaitUntil(deadline);
    }
    return true;
}

bool CMultimediaTimer::Stop()
{
    {
        // Under the lock, so that a waiter cannot miss the change between
        // testing the flag and going to sleep.
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_bRunning.store(false);
    }
    m_wake.notify_all();
    return true;
}

void CMultimediaTimer::Fire()
{
    if (m_pCallback != nullptr)
        m_pCallback(reinterpret_cast<UINT_PTR>(this), 0, m_nUser, 0, 0);
}

void CMultimediaTimer::SleepUntil(std::chrono::steady_clock::time_point time)
{
    std::lock_guard<std::mutex> lock(m_waitMutex);
    m_sleepUntil = time;
    m_bSleeping.store(true);
}

void CMultimediaTimer::Wake()
{
    if (!m_bSleeping.load())
        return;
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_bSleeping.store(false);
    }
    m_wake.notify_all();
}

std::chrono::steady_clock::time_point CMultimediaTimer::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(m_waitMutex);
    bool slept = false;
    for (;;) {
        const bool sleeping = m_bSleeping.load();
        // Woken from a sleep: the next tick is due at once.
        if (slept && !sleeping)
            deadline = std::max(deadline, Clock::now());
        slept = sleeping;
        const Clock::time_point until = sleeping ? std::max(deadline, m_sleepUntil) : deadline;
        if (!m_bRunning.load() || Clock::now() >= until) {
            m_bSleeping.store(false);
            return until;
        }
        m_wake.wait_until(lock, until);
    }
}

} // namespace jx
