// The undoable MIDI edits the model starts itself: a division change, a new
// measure column in a MIDI-only part, a column's time signature, and the
// insertion, move, instrument change and deletion of events and measures. The
// default records each change as a MIDI edit operation while the transaction
// has a step open for its history, and otherwise applies it directly.
#pragma once

#include "MidiTimeSignature.h"
#include "CMidiObject.h"

#include <array>
#include <cstdint>
#include <vector>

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
class CMidiNote;
class CMidiControlEvent;
class CMidiChannelPressure;
class CMidiKeyPressure;
class CMidiPitchBend;
class CMidiProgramChange;
class CMidiTempo;
class CMidiMetaKeySignature;
class CMidiMetaSMPTE;
class CMidiMetaNumber;
class CMidiMetaData;
class CMidiSysExEvent;
class CMidiInstrumentNameText;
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
    // The event plays with the document's first instrument on the channel
    // (every instrument first given a channel), or a new one made for it.
    virtual void ChangeEventChannel(CEditTransaction& transaction, CMidiEvent& event, int channel);
    // The text event's text, without touching a score partner.
    virtual void ChangeText(CEditTransaction& transaction, CMidiMetaText& event, const CString& text);
    // The values of one event, each without touching a score partner.
    virtual void ChangeController(CEditTransaction& transaction, CMidiControlEvent& event, int controller, int value);
    virtual void ChangeChannelPressure(CEditTransaction& transaction, CMidiChannelPressure& event, int pressure);
    virtual void ChangeKeyPressure(CEditTransaction& transaction, CMidiKeyPressure& event, int pressure, int key);
    virtual void ChangePitchBend(CEditTransaction& transaction, CMidiPitchBend& event, int bend);
    virtual void ChangeProgram(CEditTransaction& transaction, CMidiProgramChange& event, int program, bool follows);
    // A note's key and velocity, each kept to 0..127: the velocity on the
    // whole tie chain, the key too unless a score note stands behind it.
    virtual void ChangeNote(CEditTransaction& transaction, CMidiNote& note, int key, int velocity);
    // The note's tie chain spans the length in ticks from its start.
    virtual void ChangeNoteLength(CEditTransaction& transaction, CMidiNote& note, int length);
    // The note moves to the absolute tick and spans the length.
    virtual void ChangeNoteTimeLength(CEditTransaction& transaction, CMidiNote& note, std::int64_t tick, int length);
    virtual void ChangeTempo(CEditTransaction& transaction, CMidiTempo& event, std::int32_t microsecondsPerQuarter);
    virtual void ChangeKeySignature(CEditTransaction& transaction, CMidiMetaKeySignature& event, int sharps, int mode);
    virtual void ChangeSMPTE(CEditTransaction& transaction, CMidiMetaSMPTE& event,
                             const std::array<std::uint8_t, 5>& offset);
    virtual void ChangeMetaNumber(CEditTransaction& transaction, CMidiMetaNumber& event, std::uint32_t value);
    virtual void ChangeMetaData(CEditTransaction& transaction, CMidiMetaData& event,
                                const std::vector<std::uint8_t>& bytes);
    virtual void ChangeSysEx(CEditTransaction& transaction, CMidiSysExEvent& event,
                             const std::vector<std::uint8_t>& bytes);
    // The instrument an instrument-name event names.
    virtual void ChangeTextInstrument(CEditTransaction& transaction, CMidiInstrumentNameText& event,
                                      TListedInstrument* instrument);
    // The measure's mark that it repeats the previous one.
    virtual void ChangeRepeatPrevious(CEditTransaction& transaction, CMidiMeasure& measure, bool repeat);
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
