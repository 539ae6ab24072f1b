/*
 * Chooses for nearly every edit between two routes: a COpMidi atom run through Record, or a direct
 * call on the model object. Records, RecordsEvent and the reachability tests make the choice, so a
 * change to what one route does usually has to be made in the other too. Recorded inserts look
 * their new object up by id, because Execute answers only with success or failure. Edits of
 * several atoms open an outer step that the inner ones join. Callers get the object to use from
 * GetMidiEditOperations: the installed one, or a shared default.
 */
#include "IMidiEditOperations.h"

#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiChannelPressure.h"
#include "CMidiControlEvent.h"
#include "CMidiEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaNumber.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiSysExEvent.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "COpMidiEventLinks.h"
#include "COpMidiEventInsDel.h"
#include "COpMidiEventTime.h"
#include "COpMidiEventValues.h"
#include "COpMidiStructure.h"
#include "CMidiInstrumentRef.h"
#include "IMidiOutputRouter.h"
#include "MidiEventEdits.h"
#include "MidiStepNames.h"
#include "Operations/CEditTransaction.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/TListedInstrument.h"

namespace jx {

namespace {

// Returns a reference to the pointer itself, so that SetMidiEditOperations can assign through it.
// The static is set up before its first use, even when that comes from another file's static
// initialisation.
IMidiEditOperations*& InstalledOperations()
{
    static IMidiEditOperations* operations = nullptr;
    return operations;
}

// One object serves every caller, since the class holds no data of its own.
IMidiEditOperations& DirectOperations()
{
    static IMidiEditOperations operations;
    return operations;
}

// A change is recorded as an operation when the transaction keeps a
// history; otherwise it is made directly, as the operation's Do would.
bool Records(const CEditTransaction& transaction)
{
    return transaction.GetHistory() != nullptr;
}

// The atom as a step of its own (of the name), or within the caller's step.
bool Record(CEditTransaction& transaction, UINT stepName, std::unique_ptr<CAtomOperation> atom)
{
    // Begin and End stay paired whatever Execute returns, so a refused atom does not leave the
    // step open for the next edit.
    transaction.Begin(stepName);
    const bool done = transaction.Execute(std::move(atom));
    transaction.End();
    return done;
}

// An event outside any measure of a document, or in a measure no path
// leads to, is changed directly.
bool RecordsEvent(const CEditTransaction& transaction, const CMidiTrackEvent& event)
{
    // The measure is tested before it is dereferenced. An event that was just created and not yet
    // added has none, so its values are set directly.
    return Records(transaction) && event.GetMeasure() && CMidiAtomOperation::IsReachable(*event.GetMeasure());
}

// A part its document finds by its id.
bool IsReachable(const CMidiPart* part)
{
    // Having a document is not enough: the lookup must lead back to this very object. A part with
    // id 0, one not yet inserted, or one whose id finds another part fails the test and is edited
    // directly.
    return part && part->GetMidi() && part->GetId() != 0 && part->GetMidi()->FindPart(part->GetId()) == part;
}

} // namespace

void IMidiEditOperations::ChangeDivision(CEditTransaction& transaction, CMidi& midi, int ticks)
{
    // The document itself is the target, so no reachability test is needed here.
    if (Records(transaction)) {
        Record(transaction, 0, std::make_unique<COpMidiDivisionChg>(&midi, ticks));
        return;
    }
    midi.ApplyDivision(ticks);
}

CMidiSystem* IMidiEditOperations::InsertSystem(CEditTransaction& transaction, CMidiPart& part, MidiId id, int index)
{
    // The column first, then a measure for each track.
    if (Records(transaction) && IsReachable(&part)) {
        // The outer step joins the column and its measures into one edit: in a part with three
        // tracks it holds one column atom and three measure atoms.
        transaction.Begin(kIdsAddMidiSystem);
        // Record tells only whether the insertion worked, so the column is fetched by the id it
        // was given. On failure system stays null, the loop below does not run, and the step is
        // still closed.
        CMidiSystem* system = Record(transaction, 0, std::make_unique<COpMidiSystemIns>(part, id, index))
                                  ? part.FindSystemById(id)
                                  : nullptr;
        // Each measure gets a fresh id from the document. The call is virtual, so an installed
        // subclass that overrides InsertMeasure takes part here too.
        for (int i = 0; system && i < part.GetTrackCount(false); ++i)
            InsertMeasure(transaction, *part.GetTrack(i), *system, part.GetMidi()->NewObjectId());
        transaction.End();
        return system;
    }
    return part.InsertSystem(id, index, true);
}

bool IMidiEditOperations::ChangeTimeSignature(CEditTransaction& transaction, CMidiSystem& system,
                                              const MidiTimeSignature& signature)
{
    // Both routes answer with the success of the change, so the caller can tell a refused meter
    // either way. A column without a part takes the direct one.
    if (Records(transaction) && IsReachable(system.GetPart()))
        return Record(transaction, 0, std::make_unique<COpMidiTimeSignatureChg>(system, signature));
    return system.SetMeter(signature);
}

void IMidiEditOperations::ChangeEventTime(CEditTransaction& transaction, CMidiTrackEvent& event, std::int64_t tick)
{
    if (RecordsEvent(transaction, event)) {
        // The last argument tells whether the event is an end of track, which may stand where
        // other events may not; the direct form below passes the same test.
        Record(transaction, 0,
               std::make_unique<COpMidiEventTimeChg>(event, tick, dynamic_cast<CMidiMetaEOT*>(&event) != nullptr));
        return;
    }
    // Without a track there is no timeline to place the event on, so it stays as it is.
    CMidiTrack* track = event.GetTrack();
    if (!track)
        return;
    // Notes go through MoveNote, which also deals with their length. This edit has none to give
    // and passes -1, where ChangeNoteTimeLength passes a real one.
    if (auto* note = dynamic_cast<CMidiNote*>(&event))
        track->MoveNote(note, tick, -1);
    else
        track->PlaceEvent(&event, tick, dynamic_cast<CMidiMetaEOT*>(&event) != nullptr);
}

void IMidiEditOperations::DeleteEvent(CEditTransaction& transaction, CMidiTrackEvent& event)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiEventDel>(event));
        return;
    }
    // An event in a measure must be taken out of it as it is deleted, or the measure would keep a
    // dangling pointer. One outside any measure has no holder and is deleted here. Either way the
    // caller's reference is dead afterwards.
    if (CMidiMeasure* measure = event.GetMeasure())
        measure->RemoveEvent(&event, true);
    else
        delete &event;
}

void IMidiEditOperations::ChangeEventInstrument(CEditTransaction& transaction, CMidiEvent& event,
                                                TListedInstrument* instrument)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiEventInstrChg>(event, instrument));
        return;
    }
    event.SetInstrument(instrument);
}

void IMidiEditOperations::ChangeEventChannel(CEditTransaction& transaction, CMidiEvent& event, int channel)
{
    CMidi* midi = event.GetMidi();
    // The list is null for an event outside any document. Both routes below test it before they
    // look for an instrument.
    CMidiInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr;
    if (RecordsEvent(transaction, event)) {
        transaction.Begin(0);
        // A channel without an instrument gets one as part of the step, so
        // that taking the change back takes the instrument away too.
        if (list) {
            // Channels are given out before the search; otherwise an instrument still waiting for
            // this channel would be missed and a second one made for it.
            midi->AllocateChannels();
            if (!list->FindFirstOnChannel(channel)) {
                // The new instrument plays on the first enabled device, and the router decides
                // from that port and the channel whether it is a percussion instrument.
                const IMidiOutputRouter& router = GetMidiOutputRouter();
                const int port = router.GetFirstEnabledDevice();
                if (TListedInstrument* made = CreateMidiInstrument(transaction, *midi, 0, port, channel,
                                                                   router.IsPercussionChannel(port, channel), true))
                    made->Sound().m_nTransposition = 0;
            }
        }
        // The atom takes the channel, not the instrument, so it must run after the instrument for
        // that channel has been made.
        Record(transaction, 0, std::make_unique<COpMidiEventChanChg>(event, channel));
        transaction.End();
        return;
    }
    // The direct form works by instrument alone, so without a list it changes nothing.
    if (!list)
        return;
    midi->AllocateChannels();
    TListedInstrument* instrument = list->FindFirstOnChannel(channel);
    if (!instrument)
        instrument = midi->NewInstrumentForChannel(channel);
    // When no instrument can be made either, the event keeps the one it has.
    if (!instrument)
        return;
    event.SetInstrument(instrument);
}

void IMidiEditOperations::ChangeText(CEditTransaction& transaction, CMidiMetaText& event, const CString& text)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiTextChg>(event, text));
        return;
    }
    event.SetText(text);
}

void IMidiEditOperations::ChangeController(CEditTransaction& transaction, CMidiControlEvent& event, int controller,
                                           int value)
{
    // One atom carries both controller and value, so they change together in a single step; the
    // direct form needs two calls.
    if (RecordsEvent(transaction, event)) {
        Record(transaction, kIdsMidiChangeControllerValue,
               std::make_unique<COpMidiControlChg>(event, controller, value));
        return;
    }
    event.SetController(controller);
    event.SetRawValue(value);
}

void IMidiEditOperations::ChangeChannelPressure(CEditTransaction& transaction, CMidiChannelPressure& event,
                                                int pressure)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiChannelPressureChg>(event, pressure));
        return;
    }
    event.SetPressure(pressure);
}

void IMidiEditOperations::ChangeKeyPressure(CEditTransaction& transaction, CMidiKeyPressure& event, int pressure,
                                            int key)
{
    // Pressure and key travel in one atom here too.
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiKeyPressureChg>(event, pressure, key));
        return;
    }
    event.SetPressure(pressure);
    event.SetKey(key);
}

void IMidiEditOperations::ChangePitchBend(CEditTransaction& transaction, CMidiPitchBend& event, int bend)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiPitchBendChg>(event, bend));
        return;
    }
    event.SetBend(bend);
}

void IMidiEditOperations::ChangeProgram(CEditTransaction& transaction, CMidiProgramChange& event, int program,
                                        bool follows)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiPChChg>(event, program, follows));
        return;
    }
    event.SetFollowsInstrument(follows);
    event.SetProgram(program);
}

void IMidiEditOperations::ChangeNote(CEditTransaction& transaction, CMidiNote& note, int key, int velocity)
{
    if (RecordsEvent(transaction, note)) {
        Record(transaction, 0, std::make_unique<COpMidiNoteChg>(note, key, velocity));
        return;
    }
    // The recorded operation's own static function is used, so the limits and the tie chain rule
    // stay in one place.
    COpMidiNoteChg::Apply(note, {key, velocity});
}

void IMidiEditOperations::ChangeNoteLength(CEditTransaction& transaction, CMidiNote& note, int length)
{
    if (RecordsEvent(transaction, note)) {
        Record(transaction, 0, std::make_unique<COpMidiEventDurationChg>(note, length));
        return;
    }
    // The length is set through the track because it concerns the whole tie chain, not this note
    // alone. A note without a track keeps its length.
    if (CMidiTrack* track = note.GetTrack())
        track->SetNoteLength(&note, length);
}

void IMidiEditOperations::ChangeNoteTimeLength(CEditTransaction& transaction, CMidiNote& note, std::int64_t tick,
                                               int length)
{
    if (RecordsEvent(transaction, note)) {
        Record(transaction, 0, std::make_unique<COpMidiEventTimeDurationChg>(note, tick, length));
        return;
    }
    // Start and length go in one call, so the note is never placed at the new tick with its old
    // length in between.
    if (CMidiTrack* track = note.GetTrack())
        track->MoveNote(&note, tick, length);
}

void IMidiEditOperations::ChangeTempo(CEditTransaction& transaction, CMidiTempo& event,
                                      std::int32_t microsecondsPerQuarter)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiTempoChg>(event, microsecondsPerQuarter));
        return;
    }
    // The value is a duration, so a larger one is slower: 500000 microseconds per quarter are 120
    // quarters a minute, 1000000 are 60.
    event.SetTempo(microsecondsPerQuarter);
}

void IMidiEditOperations::ChangeKeySignature(CEditTransaction& transaction, CMidiMetaKeySignature& event, int sharps,
                                             int mode)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, kIdsMidiChangeKeySignature, std::make_unique<COpMidiKeySignatureChg>(event, sharps, mode));
        return;
    }
    event.SetSharps(sharps);
    event.SetMode(mode);
}

void IMidiEditOperations::ChangeSMPTE(CEditTransaction& transaction, CMidiMetaSMPTE& event,
                                      const std::array<std::uint8_t, 5>& offset)
{
    // The offset is replaced as a whole: all five bytes go into one atom, never a single field.
    if (RecordsEvent(transaction, event)) {
        Record(transaction, kIdsChangeSmpteOffset, std::make_unique<COpMidiSMPTEChg>(event, offset));
        return;
    }
    event.SetOffset(offset);
}

void IMidiEditOperations::ChangeMetaNumber(CEditTransaction& transaction, CMidiMetaNumber& event, std::uint32_t value)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiMetaNumberChg>(event, value));
        return;
    }
    event.SetValue(value);
}

void IMidiEditOperations::ChangeMetaData(CEditTransaction& transaction, CMidiMetaData& event,
                                         const std::vector<std::uint8_t>& bytes)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiMetaDataChg>(event, bytes));
        return;
    }
    // The bytes replace the event's data as a block, so a caller who wants to change one byte
    // passes the full list.
    event.AssignData(bytes);
}

void IMidiEditOperations::ChangeSysEx(CEditTransaction& transaction, CMidiSysExEvent& event,
                                      const std::vector<std::uint8_t>& bytes)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, kIdsChangeMidiEvent, std::make_unique<COpMidiSysExChg>(event, bytes));
        return;
    }
    event.AssignData(bytes);
}

void IMidiEditOperations::ChangeTextInstrument(CEditTransaction& transaction, CMidiInstrumentNameText& event,
                                               TListedInstrument* instrument)
{
    if (RecordsEvent(transaction, event)) {
        Record(transaction, 0, std::make_unique<COpMidiTextInstrChg>(event, instrument));
        return;
    }
    event.SetInstrument(instrument);
}

void IMidiEditOperations::ChangeRepeatPrevious(CEditTransaction&, CMidiMeasure& measure, bool repeat)
{
    measure.SetRepeatPreviousFlag(repeat);
}

void IMidiEditOperations::InsertEvent(CEditTransaction& transaction, CMidiMeasure& measure, CMidiTrackEvent* event)
{
    // The measure is tested rather than the event, as a new event belongs to no measure yet and
    // RecordsEvent would turn it down.
    if (event && Records(transaction) && CMidiAtomOperation::IsReachable(measure)) {
        Record(transaction, kIdsInsertMidiEvent,
               std::make_unique<COpMidiEventIns>(measure, std::unique_ptr<CMidiTrackEvent>(event)));
        return;
    }
    measure.AddEvent(event);
}

CMidiMeasure* IMidiEditOperations::InsertMeasure(CEditTransaction& transaction, CMidiTrack& track, CMidiSystem& system,
                                                 MidiId id)
{
    // Track and column must belong to the same part before the insertion is recorded.
    if (Records(transaction) && system.GetPart() == track.GetPart() && CMidiAtomOperation::IsReachable(track)) {
        if (!Record(transaction, kIdsAddMidiMeasure, std::make_unique<COpMidiMeasureIns>(track, system, id)))
            return nullptr;
        // The column finds the measure by the id the caller chose, so that id must be unique
        // within it.
        return system.FindMeasureById(id);
    }
    auto* measure = new CMidiMeasure(id);
    // The column's index is also the measure's place in the track. Until the track accepts the
    // measure it belongs to this function, which deletes it on refusal.
    if (!track.InsertMeasure(system.GetIndex(), measure, &system)) {
        delete measure;
        return nullptr;
    }
    return measure;
}

void IMidiEditOperations::DeleteMeasure(CEditTransaction& transaction, CMidiMeasure& measure)
{
    if (Records(transaction) && CMidiAtomOperation::IsReachable(measure)) {
        Record(transaction, kIdsRemoveMidiMeasure, std::make_unique<COpMidiMeasureDel>(measure));
        return;
    }
    // A measure without a track is left alone and stays with its holder.
    if (CMidiTrack* track = measure.GetTrack())
        track->RemoveMeasure(&measure, true);
}

CMidiTrack* IMidiEditOperations::InsertTrack(CEditTransaction& transaction, CMidiPart& part, MidiId id, int index,
                                             const CString& name)
{
    if (Records(transaction) && IsReachable(&part)) {
        // A refused insertion returns null before the lookup, so a track that already had this id
        // is not mistaken for the new one.
        if (!Record(transaction, kIdsAddMidiTrack, std::make_unique<COpMidiTrackIns>(part, id, index, name)))
            return nullptr;
        return part.FindTrack(id);
    }
    auto* track = new CMidiTrack(id, false);
    // Named before it is inserted, so the part receives the track with its name in place; from the
    // insertion on the part holds it.
    track->SetName(name);
    part.InsertTrack(index, track);
    return track;
}

void IMidiEditOperations::DeleteTrack(CEditTransaction& transaction, CMidiTrack& track)
{
    if (Records(transaction) && CMidiAtomOperation::IsReachable(track)) {
        Record(transaction, kIdsRemoveMidiTrack, std::make_unique<COpMidiTrackDel>(track));
        return;
    }
    // As with measures, a track outside any part is not touched.
    if (CMidiPart* part = track.GetPart())
        part->RemoveTrack(&track, true);
}

IMidiEditOperations& GetMidiEditOperations()
{
    // Read anew at each call, so a newly installed object serves the next caller; a reference
    // fetched earlier still leads to the old one.
    IMidiEditOperations* operations = InstalledOperations();
    return operations ? *operations : DirectOperations();
}

// The pointer is only stored, never deleted. Whoever installs an object keeps it alive until
// another one, or null, takes its place.
void SetMidiEditOperations(IMidiEditOperations* operations)
{
    InstalledOperations() = operations;
}

} // namespace jx
