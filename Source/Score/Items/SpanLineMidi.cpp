#include "Items/SpanLineMidi.h"

#include <algorithm>

namespace jx {

int DynamicLineVelocity(int perMille, int baseVelocity)
{
    const std::int64_t velocity = (static_cast<std::int64_t>(perMille) * baseVelocity + 500) / 1000;
    return static_cast<int>(std::clamp<std::int64_t>(velocity, 0, 127));
}

int DynamicLineNoteVelocity(int beginVelocity, int endVelocity, std::int32_t firstTime, std::int32_t lastTime,
                            std::int32_t time)
{
    const std::int64_t span = static_cast<std::int64_t>(lastTime) - firstTime;
    std::int64_t velocity = beginVelocity;
    if (span > 0)
        velocity += (static_cast<std::int64_t>(time) - firstTime) * (endVelocity - beginVelocity) / span;
    return static_cast<int>(std::clamp<std::int64_t>(velocity, 0, 127));
}

std::vector<TempoRampEvent> BuildTempoRamp(std::int32_t startTick, std::int32_t endTick, int beatsPerMinute,
                                           int beginPercent, int endPercent)
{
    std::vector<TempoRampEvent> events;
    if (startTick >= endTick)
        return events;
    // A tempo of 0 from damaged bytes would stop the clock (and be divided
    // by): every tempo written is at least one beat per minute.
    const std::int64_t beginBpm = std::max<std::int64_t>(1, std::int64_t{beatsPerMinute} * beginPercent / 100);
    const std::int64_t endBpm = std::max<std::int64_t>(1, std::int64_t{beatsPerMinute} * endPercent / 100);
    const std::int64_t length = static_cast<std::int64_t>(endTick) - startTick;
    const std::int64_t step = length / 10;
    if (step == 0 || beginBpm == endBpm)
        return events;
    // The last step reaches the end tempo one step before the end; the end
    // itself gives the former tempo back.
    const std::int64_t reach = length - step;
    for (std::int64_t tick = startTick + step; tick <= endTick; tick += step) {
        const std::int64_t bpm = beginBpm + (endBpm - beginBpm) * (tick - startTick) / reach;
        events.push_back({static_cast<std::int32_t>(tick), static_cast<int>(bpm)});
    }
    events.back().beatsPerMinute = std::max(1, beatsPerMinute);
    return events;
}

} // namespace jx
