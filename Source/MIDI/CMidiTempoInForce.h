// The tempo in force at a tick, as the tempo groups read it: the last tempo
// event of a track at or before the tick, passing over events the caller
// skips (its own, or those of other fermatas).
#pragma once

#include <cstdint>
#include <functional>

namespace jx {

class CMidi;
class CMidiTempo;
class CMidiTrack;

// Microseconds per quarter: the event found, else the document's default
// tempo, else 500,000 (120 BPM).
std::int32_t TempoInForce(const CMidiTrack& track, std::int64_t tick,
                          const std::function<bool(const CMidiTempo&)>& skip);

} // namespace jx
