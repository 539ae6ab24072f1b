// The choices of the MIDI-to-score dialog as a plain record, and what the
// convert command does with them before the new score is built: playback
// stopped, the document quantised, chords trimmed for a single voice, and a
// format-0 document split into tracks.
#pragma once

namespace jx {

class CEditTransaction;
class CMidi;

struct MidiToScoreOptions {
    // Grid choices 0-9 (see GetGridChoiceTicks); 6 is "1/16".
    int noteOnGrid = 6;
    int secondGrid = 6;
    // "None": no grid beyond "1/128".
    bool noGrid = false;
    // 0 "NoteOn / NoteOff", 1 "NoteOn / NoteDuration".
    int timing = 0;
    // 0 "Shorten", 1 "Lengthen", 2 "Justify".
    int rounding = 2;
    // "Interpret Tuplets", offered for the triplet grids only.
    bool interpretTuplets = false;
    // "Maximum voices": index 0-3 for "1" to "4".
    int maxVoices = 0;
    // "Measures per System": 0 "Auto", else 1-6.
    int measuresPerSystem = 3;
    // "By MIDI Channel", offered for format-0 documents only.
    bool byChannel = false;
};

// Whether a grid choice is one of the triplet grids "Interpret Tuplets" is
// offered for.
bool IsTripletGridChoice(int index);

// How near a grid line a time must lie to count as on it: a third of the
// finer of the two grids in ticks of the document, at least one tick.
int GetMidiToScoreTolerance(const CMidi& midi, const MidiToScoreOptions& options);

// Readies the document for the conversion with the options; the voice limit
// the converter is to use. With a transaction the quantising and trimming
// are its one step "Snap notes", unless a format-0 document is split into
// tracks: that split cannot be taken back, so it all happens unrecorded.
int PrepareMidiForScore(CMidi& midi, const MidiToScoreOptions& options, CEditTransaction* transaction = nullptr);

} // namespace jx
