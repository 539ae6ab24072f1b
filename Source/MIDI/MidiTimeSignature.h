// The four time-signature values of a measure column, handed around as one
// record.
#pragma once

#include <cstdint>

namespace jx {

// The MIDI clocks per metronome click a time-signature event gives its
// meter: 24 to the quarter, the click on the beat (the denominator's note),
// and in 6/8, 9/8 or 12/16 on the dotted beat of three of them.
constexpr std::int32_t MidiClocksPerClick(std::int32_t numerator, std::int32_t denominator)
{
    if (denominator < 1)
        return 24;
    const std::int32_t beat = denominator <= 96 ? 96 / denominator : 1;
    const bool compound = numerator > 3 && numerator % 3 == 0 && denominator >= 8;
    return compound ? 3 * beat : beat;
}

struct MidiTimeSignature {
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    // Written as the clocks per metronome click of the meta event; a file's
    // own value stays as read.
    std::int32_t clocksPerClick = MidiClocksPerClick(4, 4);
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
