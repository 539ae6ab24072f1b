// The lyric syllables of one track measure, grouped by position: each
// position offers the syllable of every lyric line sung there, line k at
// index k (CMidiMeasure::CollectLyrics).
#pragma once

#include "CMidiLyricText.h"

#include <vector>

namespace jx {

struct MidiLyricPosition {
    // The offset in the measure's column.
    int tick = 0;
    std::vector<MidiLyricEntry> verses;
};

} // namespace jx
