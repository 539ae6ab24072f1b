#include "DriverClock.h"

#include "DriverState.h"

#include "CMultimediaTimer.h"

#include "WinApi/WinApiSystem.h"
#include "WinApi/WinApiTimers.h"

#include <chrono>

namespace jx {

namespace {

// The value the timer hands the tick: read the clock.
constexpr DWORD_PTR kTimerTick = 0x7FFFFFFF;

void TimerCallback(UINT_PTR, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { ClockTimerTick(); }

IDriverClock* g_installedClock = nullptr;

} // namespace

std::int32_t PlatformDriverClock::NowMs() { return static_cast<std::int32_t>(timeGetTime()); }

std::uintptr_t PlatformDriverClock::StartTimer(std::uint32_t period)
{
    return timeSetEvent(period, 0, &TimerCallback, kTimerTick, TIME_PERIODIC);
}

void PlatformDriverClock::StopTimer(std::uintptr_t timer) { timeKillEvent(timer); }

// The timer's id is its object; timeGetTime's milliseconds are the steady
// clock's, cut to 32 bits, so `ms` is placed relative to the current one.
void PlatformDriverClock::IdleUntil(std::uintptr_t timer, std::int32_t ms)
{
    using namespace std::chrono;
    const milliseconds nowMs = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
    const auto ahead = static_cast<std::int32_t>(static_cast<std::uint32_t>(ms) - static_cast<std::uint32_t>(nowMs.count()));
    reinterpret_cast<CMultimediaTimer*>(timer)->SleepUntil(steady_clock::time_point(nowMs + milliseconds(ahead)));
}

void PlatformDriverClock::WakeTimer(std::uintptr_t timer) { reinterpret_cast<CMultimediaTimer*>(timer)->Wake(); }

IDriverClock& DriverClock()
{
    static PlatformDriverClock platform;
    return g_installedClock != nullptr ? *g_installedClock : platform;
}

void InstallDriverClock(IDriverClock* clock) { g_installedClock = clock; }

namespace {

// Set on the timer's thread, whose own changes never wake it.
thread_local bool t_onTimerThread = false;

} // namespace

void ClockTimerTick()
{
    t_onTimerThread = true;
    ClockTick(static_cast<std::int32_t>(kTimerTick));
    t_onTimerThread = false;
}

void WakeClockAfterChange()
{
    const DriverState& d = Driver();
    if (!t_onTimerThread && d.timer != 0)
        DriverClock().WakeTimer(d.timer);
}

} // namespace jx
