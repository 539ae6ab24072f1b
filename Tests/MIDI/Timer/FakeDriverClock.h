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

    // Moves the clock to `ms` and runs one timer tick.
    void TickAt(std::int32_t ms)
    {
        now = ms;
        ClockTimerTick();
    }

    std::int32_t now = 0;
    std::uint32_t period = 0;
    int started = 0;
    int stopped = 0;
    bool failStart = false;
};

} // namespace jx::test
