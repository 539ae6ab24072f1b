// The time signatures of a part as they sound: each column that starts a
// meter other than the one sounding before it, at its tick in the play
// order (repeats unfolded), so that a file written from a score tells other
// programs its measures.
#pragma once

#include "MidiTimeSignature.h"

#include <cstdint>
#include <vector>

namespace jx {

class CMidiPart;

struct PlayedMeter {
    std::int64_t tick = 0;
    MidiTimeSignature meter;
};

// Only a score's rendition: the meters of MIDI data alone are the
// time-signature events it holds. Columns whose first measure holds such an
// event are left out too: it is written where it stands.
std::vector<PlayedMeter> PlayedMeters(const CMidiPart& part);

} // namespace jx
