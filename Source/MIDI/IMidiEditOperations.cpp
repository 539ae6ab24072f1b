#include "IMidiEditOperations.h"

#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"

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

void IMidiEditOperations::ChangeText(CEditTransaction&, CMidiMetaText& event, const CString& text)
{
    event.SetText(text);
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
