/*
 * Runs real multimedia timers and counts their callbacks. The callback gets its Seen through the
 * user value as a raw pointer, so a timer must be killed before its Seen goes out of scope.
 */
#include "WinApi/WinApiTimers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace jx {
namespace {

using namespace std::chrono_literals;

struct Seen {
    std::atomic<int> count{0};
    std::atomic<UINT_PTR> timer{0};
};

void Count(UINT_PTR timer, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* seen = reinterpret_cast<Seen*>(user);
    // Stored before the count rises, so whoever sees the count also finds the id.
    seen->timer = timer;
    ++seen->count;
}

TEST(WinApiTimers, TimerIdIsWhatTheCallbackSeesUntilKilled)
{
    Seen seen;
    const UINT_PTR id = timeSetEvent(5, 1, Count, reinterpret_cast<DWORD_PTR>(&seen), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    // Gives the timer 800 ms or more for two callbacks, far beyond the 10 ms they need.
    for (int i = 0; i < 400 && seen.count < 2; ++i)
        std::this_thread::sleep_for(2ms);
    EXPECT_GE(seen.count, 2);
    EXPECT_EQ(seen.timer, id);

    EXPECT_EQ(timeKillEvent(id), MMSYSERR_NOERROR);
    const int afterKill = seen.count;   // the kill waited for a running callback
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(seen.count, afterKill);
}

TEST(WinApiTimers, RefusedRequests)
{
    Seen seen;
    EXPECT_EQ(timeSetEvent(5, 1, Count, reinterpret_cast<DWORD_PTR>(&seen), TIME_ONESHOT), 0u);
    EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(timeKillEvent(0), 11u);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(seen.count, 0);
}

} // namespace
} // namespace jx
