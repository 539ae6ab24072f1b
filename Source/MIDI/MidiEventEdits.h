// What every insert and delete of a single event shares when the measure
// stands for no score measure: the names of the two undo steps, and the
// MIDI side of an insert.
#pragma once

namespace jx {

class CEditTransaction;
class CMidiMeasure;
class CMidiTrackEvent;

constexpr unsigned kIdsInsertMidiEvent = 44181;
constexpr unsigned kIdsDeleteMidiEvent = 44182;

// Inside the caller's step: the measure stops repeating the previous one,
// a new event of the status and subtype with a new id joins it at the
// offset in its column (tempo and time signature events join the column's
// first measure), and the track's end follows. The new event as the model
// holds it, or null when it cannot be found.
CMidiTrackEvent* InsertMidiPathEvent(CEditTransaction& transaction, CMidiMeasure& measure, int offset, int status,
                                     int subType);

} // namespace jx
