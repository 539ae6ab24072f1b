// The undoable MIDI edits the model starts itself: a division change, a new
// measure column in a MIDI-only part, a column's time signature, and the
// insertion, move, instrument change and deletion of events and measures. Until
// the MIDI edit operations exist, the default applies each change directly,
// as a transaction without history would.
#pragma once

#include "MidiTimeSignature.h"
#include "CMidiObject.h"

#include <cstdint>

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiPart;
class CMidiMeasure;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
class CMidiEvent;
class CMidiMetaText;
class CString;
struct TListedInstrument;

class IMidiEditOperations {
public:
    virtual ~IMidiEditOperations() = default;

    virtual void ChangeDivision(CEditTransaction& transaction, CMidi& midi, int ticks);
    // The new column (with a measure per track), or null.
    virtual CMidiSystem* InsertSystem(CEditTransaction& transaction, CMidiPart& part, MidiId id, int index);
    // False when the column refuses the values.
    virtual bool ChangeTimeSignature(CEditTransaction& transaction, CMidiSystem& system,
                                     const MidiTimeSignature& signature);
    // The event moves to the absolute played tick (into another measure of
    // its track when needed; an end of track may stand at the very end).
    virtual void ChangeEventTime(CEditTransaction& transaction, CMidiTrackEvent& event, std::int64_t tick);
    // The event leaves its measure and is deleted.
    virtual void DeleteEvent(CEditTransaction& transaction, CMidiTrackEvent& event);
    virtual void ChangeEventInstrument(CEditTransaction& transaction, CMidiEvent& event,
                                       TListedInstrument* instrument);
    // The text event's text, without touching a score partner.
    virtual void ChangeText(CEditTransaction& transaction, CMidiMetaText& event, const CString& text);
    // Takes ownership of the new event and adds it to the measure.
    virtual void InsertEvent(CEditTransaction& transaction, CMidiMeasure& measure, CMidiTrackEvent* event);
    // A new empty measure of the track in the column.
    virtual CMidiMeasure* InsertMeasure(CEditTransaction& transaction, CMidiTrack& track, CMidiSystem& system,
                                        MidiId id);
    // The track removes and deletes the measure.
    virtual void DeleteMeasure(CEditTransaction& transaction, CMidiMeasure& measure);
    // A new named track without measures at the index of the part.
    virtual CMidiTrack* InsertTrack(CEditTransaction& transaction, CMidiPart& part, MidiId id, int index,
                                    const CString& name);
    // The part removes and deletes the track.
    virtual void DeleteTrack(CEditTransaction& transaction, CMidiTrack& track);
};

IMidiEditOperations& GetMidiEditOperations();
// Null puts back the direct forms.
void SetMidiEditOperations(IMidiEditOperations* operations);

} // namespace jx
