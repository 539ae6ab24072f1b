// Turns the drum notes of a MIDI document into the events of a drum
// pattern: the notes of percussion instruments over a range of measures,
// each placed by beat and thousandths of a beat in its measure.
#pragma once

namespace jx {

class CDrumData;
class CMidi;
class CMidiPart;
class CMidiTrack;

// The measures of the part (a measure repeated in place once per
// repetition), or the most of any part for null.
int CountMidiMeasures(const CMidi& midi, const CMidiPart* part);

// Adds the pattern's events from the source track, or from every track for
// null, over `length` measures from the 0-based measure `first` of the
// reference part (the source track's, else the first). Notes of other parts
// are placed in the reference part's measures by their tick. Sets the
// pattern's beats from the first measure's meter and stretches it to the
// length; false when the range holds no measure.
bool CaptureDrumPattern(CMidi& midi, CMidiTrack* source, int first, int length, CDrumData& pattern);

} // namespace jx
