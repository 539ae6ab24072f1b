// The lyric syllables of one track measure, grouped by position: each
// position offers the syllable of every verse sung there, verse k at index
// k. A syllable linked to a score note offers that note's verses; one that
// lives only in the MIDI data offers verse 0, taken from its text.
#pragma once

#include "CMidiLyricText.h"

#include <vector>

namespace jx {

class CMidiMeasure;

struct MidiLyricPosition {
    // The offset in the measure's column.
    int tick = 0;
    std::vector<MidiLyricEntry> verses;
};

// In event order; empty when the measure has no lyrics.
std::vector<MidiLyricPosition> GatherMeasureLyrics(const CMidiMeasure& measure);

} // namespace jx
