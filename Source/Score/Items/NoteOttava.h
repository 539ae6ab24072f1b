// The octaves the ottava lines in force move a note by.
#pragma once

namespace jx {

class CNoteChunk;

// Its chord's ottavas, or, for a note drawn on the staff above or below,
// those over that staff's chords at its time.
int NoteOttavaShift(const CNoteChunk& note);

} // namespace jx
