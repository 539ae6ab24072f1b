#include "DriverClock.h"

#include "DriverState.h"

#include "WinApi/WinApiSystem.h"
#include "WinApi/WinApiTimers.h"

namespace jx {

namespace {

// The value the timer hands the tick: read the clock.
constexpr DWORD_PTR kTimerTick = 0x7FFFFFFF;

void TimerCallback(UINT_PTR, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { ClockTimerTick(); }

// The window layer's steady millisecond time and its paced timer, which fires
// on fixed deadlines, so a 1 ms period really ticks every millisecond.
class PlatformClock : public IDriverClock {
public:
    std::int32_t NowMs() override { return static_cast<std::int32_t>(timeGetTime()); }
    std::uintptr_t StartTimer(std::uint32_t period) override
    {
        return timeSetEvent(period, 0, &TimerCallback, kTimerTick, TIME_PERIODIC);
    }
    void StopTimer(std::uintptr_t timer) override { timeKillEvent(timer); }
};

IDriverClock* g_installedClock = nullptr;

} // namespace

IDriverClock& DriverClock()
{
    static PlatformClock platform;
    return g_installedClock != nullptr ? *g_installedClock : platform;
}

void InstallDriverClock(IDriverClock* clock) { g_installedClock = clock; }

void ClockTimerTick() { ClockTick(static_cast<std::int32_t>(kTimerTick)); }

} // namespace jx
