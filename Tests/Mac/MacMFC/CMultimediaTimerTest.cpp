#include "CMultimediaTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace jx {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What the callback saw, shared with the timer thread.
struct Calls {
    std::mutex mutex;
    std::vector<Clock::time_point> times;
    std::vector<std::thread::id> threads;
    UINT_PTR timer = 0;
    DWORD_PTR user = 0;
    bool fixedArgs = true;

    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return times.size();
    }
};

void Record(UINT_PTR timer, UINT message, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR p2)
{
    Calls& calls = *reinterpret_cast<Calls*>(user);
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.times.push_back(Clock::now());
    calls.threads.push_back(std::this_thread::get_id());
    calls.timer = timer;
    calls.user = user;
    calls.fixedArgs = calls.fixedArgs && message == 0 && p1 == 0 && p2 == 0;
}

bool WaitForCalls(Calls& calls, size_t n, std::chrono::milliseconds bound)
{
    const Clock::time_point end = Clock::now() + bound;
    while (calls.Count() < n && Clock::now() < end)
        std::this_thread::sleep_for(2ms);
    return calls.Count() >= n;
}

TEST(CMultimediaTimer, CallsBackPeriodicallyOnItsOwnThread)
{
    Calls calls;
    auto timer = std::make_unique<CMultimediaTimer>();
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(timer->Setup(30, 1, Record, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC));
    ASSERT_TRUE(WaitForCalls(calls, 4, 900ms));
    timer.reset();

    std::lock_guard<std::mutex> lock(calls.mutex);
    // A tick never comes early: the k-th (from 0) no sooner than k periods.
    for (size_t k = 0; k < calls.times.size(); ++k)
        EXPECT_GE(calls.times[k] - start, k * 30ms) << k;
    for (std::thread::id id : calls.threads)
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(calls.fixedArgs);
    EXPECT_NE(calls.timer, 0u);
    EXPECT_EQ(calls.user, reinterpret_cast<DWORD_PTR>(&calls));
}

// What is due when the timer starts is not held back by a period.
TEST(CMultimediaTimer, TheFirstTickComesAtOnce)
{
    Calls calls;
    auto timer = std::make_unique<CMultimediaTimer>();
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(timer->Setup(2000, 1, Record, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC));
    ASSERT_TRUE(WaitForCalls(calls, 1, 1500ms)) << "no tick before the first period ended";
    timer.reset();
    std::lock_guard<std::mutex> lock(calls.mutex);
    EXPECT_EQ(calls.times.size(), 1u);
    EXPECT_LT(calls.times[0] - start, 1500ms);
}

TEST(CMultimediaTimer, StopEndsTheCallbacks)
{
    Calls calls;
    CMultimediaTimer timer;
    ASSERT_TRUE(timer.Setup(5, 0, Record, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC));
    ASSERT_TRUE(WaitForCalls(calls, 2, 800ms));
    EXPECT_TRUE(timer.Stop());
    std::this_thread::sleep_for(20ms);   // a callback under way may still finish
    const size_t afterStop = calls.Count();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.Count(), afterStop);
}

// Destruction neither waits out a long period nor hangs when it comes
// before the thread has begun its loop.
TEST(CMultimediaTimer, DestructionStopsAtOnce)
{
    Calls calls;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 20; ++i) {
        CMultimediaTimer timer;
        ASSERT_TRUE(timer.Setup(60000, 0, Record, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC));
    }
    EXPECT_LT(Clock::now() - start, 900ms);
    // The first tick is due at once, so a timer may call back once before
    // it goes; none calls back after.
    const size_t afterDestruction = calls.Count();
    EXPECT_LE(afterDestruction, 20u);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.Count(), afterDestruction);
}

TEST(CMultimediaTimer, OnlyPeriodicModeStarts)
{
    Calls calls;
    for (UINT mode : {TIME_ONESHOT, 2u, 0x101u}) {
        CMultimediaTimer timer;
        EXPECT_FALSE(timer.Setup(1, 0, Record, reinterpret_cast<DWORD_PTR>(&calls), mode)) << mode;
    }
    CMultimediaTimer timer;
    ASSERT_TRUE(timer.Setup(60000, 0, Record, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC));
    EXPECT_FALSE(timer.Setup(1, 0, Record, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC))
        << "one thread per timer";
    // Only the started timer ticks: once at its start, then not for a minute.
    ASSERT_TRUE(WaitForCalls(calls, 1, 1500ms));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.Count(), 1u);
}

// The first tick asks to sleep for a minute: no tick comes until a wake,
// after which the ticks resume on their period.
void SleepAfterFirstTick(UINT_PTR timer, UINT message, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR p2)
{
    Record(timer, message, user, p1, p2);
    Calls& calls = *reinterpret_cast<Calls*>(user);
    if (calls.Count() == 1)
        reinterpret_cast<CMultimediaTimer*>(timer)->SleepUntil(Clock::now() + 60s);
}

TEST(CMultimediaTimer, ASleepLeavesOutTheTicksUntilAWake)
{
    Calls calls;
    CMultimediaTimer timer;
    ASSERT_TRUE(timer.Setup(1, 0, SleepAfterFirstTick, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC));
    ASSERT_TRUE(WaitForCalls(calls, 1, 900ms));
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(calls.Count(), 1u);
    const Clock::time_point woken = Clock::now();
    timer.Wake();
    ASSERT_TRUE(WaitForCalls(calls, 4, 900ms));
    std::lock_guard<std::mutex> lock(calls.mutex);
    EXPECT_GE(calls.times[1], woken);
}

// The ticks must not queue behind every busy thread of a loaded machine:
// where the system grants real-time scheduling the timer thread takes it.
std::atomic<int> g_tickPolicy{-1};

void NotePolicy(UINT_PTR, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    int policy = -1;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    g_tickPolicy = policy;
}

TEST(CMultimediaTimer, TicksRunOnARealTimeThreadWhereTheSystemAllowsIt)
{
    bool granted = false;
    std::thread probe([&] {
        sched_param param{};
        param.sched_priority = 1;
        granted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    });
    probe.join();
    if (!granted)
        GTEST_SKIP() << "this system grants no real-time scheduling to the process";
    CMultimediaTimer timer;
    ASSERT_TRUE(timer.Setup(1, 0, NotePolicy, 0, TIME_PERIODIC));
    const Clock::time_point end = Clock::now() + 2s;
    while (g_tickPolicy == -1 && Clock::now() < end)
        std::this_thread::sleep_for(2ms);
    EXPECT_EQ(g_tickPolicy, SCHED_FIFO);
}

} // namespace
} // namespace jx
