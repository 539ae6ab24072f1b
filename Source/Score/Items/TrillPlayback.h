// How a trill plays a covered note: the note is cut into an even number of
// equal pieces that alternate between the written note and the note one
// staff step above it.
#pragma once

namespace jx {

struct TrillNoteSplit {
    int count = 1;   // pieces, the first one on the written note
    int length = 0;  // ticks of every piece
};

// value: the trill's speed in notes per quarter (its low 6 bits count);
// duration at least 1 tick. A speed of 0 plays the note whole.
TrillNoteSplit SplitTrilledNote(int value, int duration, int ticksPerQuarter);

// Semitones the upper note moves from its diatonic pitch for an accidental
// code (128 +1, 192 +2, 32 -1, 48 -2); 0 for code 0 (the key and the
// accidentals in force decide) and for every other code.
int TrillAccidentalSemitones(int code);

} // namespace jx
