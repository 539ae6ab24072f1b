#include "DriverState.h"

#include "DriverClock.h"

namespace jx {

DriverState& Driver()
{
    static DriverState state;
    return state;
}

// 64-bit intermediates: a position of a few minutes at a fine division
// already overflows 32 bits once multiplied by 1000.
std::int32_t TimeToMs(std::int32_t time)
{
    const DriverState& d = Driver();
    if (d.rate == 0)
        return d.msOffset;
    return static_cast<std::int32_t>((std::int64_t{time} - d.timeBase) * 1000 / d.rate + d.msOffset);
}

std::int32_t MsToTime(std::int32_t ms)
{
    const DriverState& d = Driver();
    return static_cast<std::int32_t>(((std::int64_t{ms} - d.msBase) * d.rate + 500) / 1000 + d.timeOffset);
}

std::int32_t ClockNow()
{
    const DriverState& d = Driver();
    if (d.clockFlags & kExternalSync)
        return d.externalClock;
    return DriverClock().NowMs();
}

} // namespace jx
