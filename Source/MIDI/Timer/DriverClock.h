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
    // From a tick: nothing is due before `ms` (NowMs's milliseconds), so the
    // timer may sleep through its ticks until then.
    virtual void IdleUntil(std::uintptr_t timer, std::int32_t ms) = 0;
    // The driver's state changed from outside a tick: ends such a sleep.
    virtual void WakeTimer(std::uintptr_t timer) = 0;
};

// The platform's steady millisecond time and its paced timer, which fires on
// fixed deadlines, so a 1 ms period really ticks every millisecond, and
// sleeps through the ticks when nothing is due.
class PlatformDriverClock : public IDriverClock {
public:
    std::int32_t NowMs() override;
    std::uintptr_t StartTimer(std::uint32_t period) override;
    void StopTimer(std::uintptr_t timer) override;
    void IdleUntil(std::uintptr_t timer, std::int32_t ms) override;
    void WakeTimer(std::uintptr_t timer) override;
};

// The installed clock: the platform's (timeGetTime and timeSetEvent) unless
// a test installed another. Install null to return to the platform's.
IDriverClock& DriverClock();
void InstallDriverClock(IDriverClock* clock);

// What a timer calls on each of its ticks.
void ClockTimerTick();

// Called as the driver lock is finally released: a change made by another
// thread than the timer's may bring something due sooner than the timer
// planned to sleep.
void WakeClockAfterChange();

} // namespace jx
