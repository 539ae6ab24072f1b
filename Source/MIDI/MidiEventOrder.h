// The orders in which the MIDI model keeps its events and measures. Each
// comparator answers whether a comes before b. At one offset: an end of
// track comes after everything, note-offs before everything else, program
// changes before the remaining events, and (played order only) a sustain
// pedal controller before a controller of a higher value. An end event never
// comes before its own start, so a note of no length still sounds.
#pragma once

namespace jx {

class CMidiMeasure;
class CMidiNoteGroup;
class CMidiTrackEvent;

// Played offsets; for the measure sort in playback order.
bool EventLess(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// Written offsets, without the pedal rule; for the sort as written.
bool EventLessWritten(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// Column number ascending, then the higher track order number first.
bool MeasureLess(const CMidiMeasure* a, const CMidiMeasure* b);
// The groups of one measure: kind, then start time.
bool NoteGroupLess(const CMidiNoteGroup* a, const CMidiNoteGroup* b);

} // namespace jx
