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
#include "Tables/CMidiInstrumentList.h"
#include "Tables/TListedInstrument.h"

namespace jx {

namespace {

IMidiEditOperations*& InstalledOperations()
{
    static IMidiEditOperations* operations = nullptr;
    return operations;
}

IMidiEditOperations& DirectOperations()
{
    static IMidiEditOperations operations;
    return operations;
}

} // namespace

void IMidiEditOperations::ChangeDivision(CEditTransaction&, CMidi& midi, int ticks)
{
    midi.ApplyDivision(ticks);
}

CMidiSystem* IMidiEditOperations::InsertSystem(CEditTransaction&, CMidiPart& part, MidiId id, int index)
{
    return part.InsertSystem(id, index, true);
}

bool IMidiEditOperations::ChangeTimeSignature(CEditTransaction&, CMidiSystem& system,
                                              const MidiTimeSignature& signature)
{
    return system.SetMeter(signature);
}

void IMidiEditOperations::ChangeEventTime(CEditTransaction&, CMidiTrackEvent& event, std::int64_t tick)
{
    CMidiTrack* track = event.GetTrack();
    if (!track)
        return;
    if (auto* note = dynamic_cast<CMidiNote*>(&event))
        track->MoveNote(note, tick, -1);
    else
        track->PlaceEvent(&event, tick, dynamic_cast<CMidiMetaEOT*>(&event) != nullptr);
}

void IMidiEditOperations::DeleteEvent(CEditTransaction&, CMidiTrackEvent& event)
{
    if (CMidiMeasure* measure = event.GetMeasure())
        measure->RemoveEvent(&event, true);
    else
        delete &event;
}

void IMidiEditOperations::ChangeEventInstrument(CEditTransaction&, CMidiEvent& event, TListedInstrument* instrument)
{
    event.SetInstrument(instrument);
}

void IMidiEditOperations::ChangeEventChannel(CEditTransaction&, CMidiEvent& event, int channel)
{
    CMidi* midi = event.GetMidi();
    CMidiInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr;
    if (!list)
        return;
    midi->AllocateChannels();
    TListedInstrument* instrument = list->FindFirstOnChannel(channel);
    if (!instrument) {
        instrument = list->NewInstrument();
        if (!instrument)
            return;
        instrument->SetChannel(channel);
    }
    event.SetInstrument(instrument);
}

void IMidiEditOperations::ChangeText(CEditTransaction&, CMidiMetaText& event, const CString& text)
{
    event.SetText(text);
}

void IMidiEditOperations::ChangeController(CEditTransaction&, CMidiControlEvent& event, int controller, int value)
{
    event.SetController(controller);
    event.SetRawValue(value);
}

void IMidiEditOperations::ChangeChannelPressure(CEditTransaction&, CMidiChannelPressure& event, int pressure)
{
    event.SetPressure(pressure);
}

void IMidiEditOperations::ChangeKeyPressure(CEditTransaction&, CMidiKeyPressure& event, int pressure, int key)
{
    event.SetPressure(pressure);
    event.SetKey(key);
}

void IMidiEditOperations::ChangePitchBend(CEditTransaction&, CMidiPitchBend& event, int bend)
{
    event.SetBend(bend);
}

void IMidiEditOperations::ChangeProgram(CEditTransaction&, CMidiProgramChange& event, int program, bool follows)
{
    event.SetFollowsInstrument(follows);
    event.SetProgram(program);
}

void IMidiEditOperations::ChangeTempo(CEditTransaction&, CMidiTempo& event, std::int32_t microsecondsPerQuarter)
{
    event.SetTempo(microsecondsPerQuarter);
}

void IMidiEditOperations::ChangeKeySignature(CEditTransaction&, CMidiMetaKeySignature& event, int sharps, int mode)
{
    event.SetSharps(sharps);
    event.SetMode(mode);
}

void IMidiEditOperations::ChangeSMPTE(CEditTransaction&, CMidiMetaSMPTE& event,
                                      const std::array<std::uint8_t, 5>& offset)
{
    event.SetOffset(offset);
}

void IMidiEditOperations::ChangeMetaNumber(CEditTransaction&, CMidiMetaNumber& event, std::uint32_t value)
{
    event.SetValue(value);
}

void IMidiEditOperations::ChangeMetaData(CEditTransaction&, CMidiMetaData& event,
                                         const std::vector<std::uint8_t>& bytes)
{
    event.AssignData(bytes);
}

void IMidiEditOperations::ChangeSysEx(CEditTransaction&, CMidiSysExEvent& event,
                                      const std::vector<std::uint8_t>& bytes)
{
    event.AssignData(bytes);
}

void IMidiEditOperations::ChangeTextInstrument(CEditTransaction&, CMidiInstrumentNameText& event,
                                               TListedInstrument* instrument)
{
    event.SetInstrument(instrument);
}

void IMidiEditOperations::ChangeRepeatPrevious(CEditTransaction&, CMidiMeasure& measure, bool repeat)
{
    measure.SetRepeatPreviousFlag(repeat);
}

void IMidiEditOperations::InsertEvent(CEditTransaction&, CMidiMeasure& measure, CMidiTrackEvent* event)
{
    measure.AddEvent(event);
}

CMidiMeasure* IMidiEditOperations::InsertMeasure(CEditTransaction&, CMidiTrack& track, CMidiSystem& system, MidiId id)
{
    auto* measure = new CMidiMeasure(id);
    if (!track.InsertMeasure(system.GetIndex(), measure, &system)) {
        delete measure;
        return nullptr;
    }
    return measure;
}

void IMidiEditOperations::DeleteMeasure(CEditTransaction&, CMidiMeasure& measure)
{
    if (CMidiTrack* track = measure.GetTrack())
        track->RemoveMeasure(&measure, true);
}

CMidiTrack* IMidiEditOperations::InsertTrack(CEditTransaction&, CMidiPart& part, MidiId id, int index,
                                             const CString& name)
{
    auto* track = new CMidiTrack(id, false);
    track->SetName(name);
    part.InsertTrack(index, track);
    return track;
}

void IMidiEditOperations::DeleteTrack(CEditTransaction&, CMidiTrack& track)
{
    if (CMidiPart* part = track.GetPart())
        part->RemoveTrack(&track, true);
}

IMidiEditOperations& GetMidiEditOperations()
{
    IMidiEditOperations* operations = InstalledOperations();
    return operations ? *operations : DirectOperations();
}

void SetMidiEditOperations(IMidiEditOperations* operations)
{
    InstalledOperations() = operations;
}

} // namespace jx
