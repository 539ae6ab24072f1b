// What the MIDI rendition makes of the crescendo, hairpin and tempo lines,
// as plain arithmetic so that the score side and the MIDI side agree on it.
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

// A velocity as a per-mille factor of the base velocity, rounded, kept in
// the MIDI range.
int DynamicLineVelocity(int perMille, int baseVelocity);

// The velocity of a covered note at time t, the group's first note at
// firstTime and its last at lastTime.
int DynamicLineNoteVelocity(int beginVelocity, int endVelocity, std::int32_t firstTime, std::int32_t lastTime,
                            std::int32_t time);

struct TempoRampEvent {
    std::int32_t tick = 0;
    int beatsPerMinute = 0;
    bool operator==(const TempoRampEvent&) const = default;
};

// The tempo events of a line from startTick to endTick under the tempo in
// force at its start: ten steps from begin to end percent of it, the last
// one giving the tempo back. None when nothing changes or the line is
// shorter than ten ticks.
std::vector<TempoRampEvent> BuildTempoRamp(std::int32_t startTick, std::int32_t endTick, int beatsPerMinute,
                                           int beginPercent, int endPercent);

} // namespace jx
