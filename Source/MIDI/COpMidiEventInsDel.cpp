#include "COpMidiEventInsDel.h"

#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"

namespace jx {

COpMidiEventIns::COpMidiEventIns(CMidiMeasure& measure, MidiId id, const MidiEventKey& key)
    : CMidiAtomOperation(measure.GetMidi(), 3), m_key(key)
{
    CaptureMeasure(measure, m_targetIds);
    m_targetIds[4] = id;
}

COpMidiEventIns::COpMidiEventIns(CMidiMeasure& measure, std::unique_ptr<CMidiTrackEvent> prepared)
    : COpMidiEventIns(measure, prepared->GetId(), COpMidiEventDel::KeyOf(*prepared))
{
    m_pPrepared = std::move(prepared);
}

COpMidiEventIns::COpMidiEventIns(const CMidiAtomOperation& source, const MidiEventKey& key)
    : CMidiAtomOperation(source, 0), m_key(key)
{
    m_nDepth = 3;
}

COpMidiEventIns::~COpMidiEventIns() = default;

bool COpMidiEventIns::Do()
{
    if (!ResolveTarget())
        return false;
    CMidiMeasure* measure = TargetMeasure();
    if (!measure)
        return false;
    if (m_pPrepared) {
        m_pPrepared->SetTimes(m_key.offset, m_key.offset);
        measure->AddEvent(m_pPrepared.release());
        return true;
    }
    CMidiTrackEvent* event = measure->CreateEvent(m_targetIds[4], m_key.offset, m_key.status, m_key.kind);
    auto* endOfTrack = dynamic_cast<CMidiMetaEOT*>(event);
    if (CMidiTrack* track = measure->GetTrack(); endOfTrack && track && !track->GetEndOfTrack())
        track->AdoptEndOfTrack(endOfTrack);
    return event != nullptr;
}

std::unique_ptr<CAtomOperation> COpMidiEventIns::CreateAtomInverse() const
{
    return std::make_unique<COpMidiEventDel>(*this, m_key);
}

COpMidiEventDel::COpMidiEventDel(CMidiTrackEvent& event) : CMidiAtomOperation(event.GetMidi()), m_key(KeyOf(event))
{
    CaptureEvent(event);
}

COpMidiEventDel::COpMidiEventDel(const CMidiAtomOperation& source, const MidiEventKey& key)
    : CMidiAtomOperation(source, 0), m_key(key)
{
    m_nDepth = 4;
}

MidiEventKey COpMidiEventDel::KeyOf(const CMidiTrackEvent& event)
{
    int status = event.GetStatusValue();
    // A note read from a note-off is made again as a note.
    if (status == midiNoteOff)
        status = midiNoteOn;
    // The second key: a controller comes back as the same controller.
    return {event.GetOffset(), status, event.GetSubType()};
}

bool COpMidiEventDel::Do()
{
    if (!ResolveTarget())
        return false;
    CMidiTrackEvent* event = TargetEvent();
    CMidiMeasure* measure = TargetMeasure();
    if (!event || !measure)
        return false;
    measure->RemoveEvent(event, true);
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiEventDel::CreateAtomInverse() const
{
    return std::make_unique<COpMidiEventIns>(*this, m_key);
}

} // namespace jx
