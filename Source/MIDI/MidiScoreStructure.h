// The MIDI partners of the score's structure: the walk that builds a MIDI
// part, track, column and measure for each score part, staff, system and
// measure and links each pair, and the entry points through which later
// structural changes of the score make or update their partners.
#pragma once

namespace jx {

class CMeasure;
class CMidi;
class CMidiMeasure;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CPart;
class CStaff;
class CSystem;

// The part is reset and built from the score part: a column per system, a
// track per regular staff. False when the score part has no system manager
// or a track cannot be built.
bool BuildMidiPart(CPart& part, CMidiPart& midiPart);
// Links the track to the staff and gives it a measure per column, rendered
// from the staff's measures; false when a measure is refused.
bool BuildMidiTrack(CStaff& staff, CMidiTrack& track);

// A part added to the score after the attach: a new part at the score
// part's index, linked and built. Null when the MIDI side has no score.
CMidiPart* CreateMidiPart(CPart& part, CMidi& midi);
// A staff added after the attach: its track after the initial track and the
// tracks of the staves before it; null for an ossia staff.
CMidiTrack* CreateMidiTrack(CStaff& staff, CMidiPart& midiPart);
// A system inserted or appended after the attach: its column at the
// system's index.
CMidiSystem* CreateMidiSystem(CSystem& system, CMidiPart& midiPart);
// A measure attached to a system: a new measure in the staff's track in the
// column, linked and rendered; null when the staff has no track in the
// column's part.
CMidiMeasure* CreateMidiMeasure(CMeasure& measure, CMidiSystem& column);

// The column takes the system's time signature (n/0 read as n/n), its
// multi-measure rest count and its length source; every track of the part
// puts its end of track at the end again.
void UpdateMidiMeter(CSystem& system, CMidiSystem& column);
void UpdateMidiMeter(CMeasure& measure, CMidiMeasure& midiMeasure);

} // namespace jx
