// The four time-signature values of a measure column, handed around as one
// record.
#pragma once

#include <cstdint>

namespace jx {

struct MidiTimeSignature {
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    // Written as the clocks per metronome click of the meta event.
    std::int32_t clocksPerClick = 120;
    std::int32_t thirtySecondsPerQuarter = 8;

    bool operator==(const MidiTimeSignature&) const = default;
    // A numerator of at least 1 over a power of two from 1 to 128.
    bool IsValid() const
    {
        const std::int32_t d = denominator;
        return numerator >= 1 && d >= 1 && d <= 128 && (d & (d - 1)) == 0;
    }
};

} // namespace jx
