// A driver clock for tests: time moves only when the test sets it, and the
// timer never fires on its own; the test ticks it.
#pragma once

#include "DriverClock.h"

#include <cstdint>

namespace jx::test {

class FakeDriverClock : public IDriverClock {
public:
    std::int32_t NowMs() override { return now; }
    std::uintptr_t StartTimer(std::uint32_t period) override
    {
        this->period = period;
        ++started;
        return failStart ? 0 : 1;
    }
    void StopTimer(std::uintptr_t) override { ++stopped; }
    void IdleUntil(std::uintptr_t, std::int32_t ms) override { idleUntil = ms; }
    void WakeTimer(std::uintptr_t) override { ++wakes; }

    // Moves the clock to `ms` and runs one timer tick.
    void TickAt(std::int32_t ms)
    {
        now = ms;
        idleUntil = -1;
        ClockTimerTick();
    }

    std::int32_t now = 0;
    std::uint32_t period = 0;
    int started = 0;
    int stopped = 0;
    // Where the last tick let the timer sleep to (-1: it did not).
    std::int32_t idleUntil = -1;
    int wakes = 0;
    bool failStart = false;
};

} // namespace jx::test
