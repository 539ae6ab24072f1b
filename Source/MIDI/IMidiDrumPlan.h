// What the automatic drum track reads of the drum-pattern library: the
// document's drum plan (patterns over ranges of measures) and a pattern's
// notes, bar by bar.
#pragma once

namespace jx {

// One note of a pattern bar: start at beat + fraction/1000 of a beat,
// length in thousandths of a beat.
struct MidiDrumNote {
    int beat = 0;
    int fraction = 0;
    int length = 0;
    int pitch = 0;
    int velocity = 0;
};

class IMidiDrumPattern {
public:
    virtual ~IMidiDrumPattern() = default;
    // Selects the bar for a measure number and restarts the note walk.
    virtual void SelectBar(int measure) = 0;
    // The next note of the selected bar; false after the last.
    virtual bool NextNote(MidiDrumNote& note) = 0;
};

class IMidiDrumPlan {
public:
    virtual ~IMidiDrumPlan() = default;
    // The cursor goes to the entry whose measure range covers the measure;
    // false when none does.
    virtual bool Seek(int measure) = 0;
    // The current entry's pattern and last measure; the cursor moves on.
    // Null after the last entry.
    virtual IMidiDrumPattern* TakePattern(int& lastMeasure) = 0;
};

} // namespace jx
