// The clock source and periodic timer behind the driver's clock. The driver
// reads positions only from NowMs, so a timer that fires late or skips a tick
// loses nothing; tests install a clock of their own and tick it by hand.
#pragma once

#include <cstdint>

namespace jx {

class IDriverClock {
public:
    virtual ~IDriverClock() = default;
    // Milliseconds of a steady clock.
    virtual std::int32_t NowMs() = 0;
    // Starts a periodic timer that calls ClockTimerTick every `period` ms on
    // a thread of its own; 0 when it cannot start.
    virtual std::uintptr_t StartTimer(std::uint32_t period) = 0;
    // Stops the timer and waits for a running tick to return.
    virtual void StopTimer(std::uintptr_t timer) = 0;
};

// The installed clock: the platform's (timeGetTime and timeSetEvent) unless
// a test installed another. Install null to return to the platform's.
IDriverClock& DriverClock();
void InstallDriverClock(IDriverClock* clock);

// What a timer calls on each of its ticks.
void ClockTimerTick();

} // namespace jx
