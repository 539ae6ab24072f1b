/*
 * Adds one event to a measure or takes one out, each operation able to build the other as its
 * inverse. Do first resolves the recorded ids to live objects and only then touches the measure. A
 * deletion reads key and values from the event just before removing it, so its inverse restores
 * those values only when made after Do. Instruments travel as ids and are looked up again on
 * insertion, so that no kept copy points to one.
 */
#include "COpMidiEventInsDel.h"

#include "CMidi.h"
#include "CMidiDurationEvent.h"
#include "CMidiEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaText.h"
#include "CMidiTrack.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/TListedInstrument.h"

namespace jx {

namespace {

// The instrument a channel event plays with or an instrument-name text
// names, which the copy of a deleted event must not hold on to.
ScoreId LinkedInstrumentId(const CMidiTrackEvent& event)
{
    // Stays null for events of other classes and for events without an instrument, both of which
    // give kNoScoreId.
    const MidiInstrument* instrument = nullptr;
    if (const auto* channel = dynamic_cast<const CMidiEvent*>(&event))
        instrument = channel->GetInstrument();
    else if (const auto* text = dynamic_cast<const CMidiInstrumentNameText*>(&event))
        instrument = text->GetInstrument();
    return instrument ? instrument->id : kNoScoreId;
}

void LinkInstrument(CMidiTrackEvent& event, MidiInstrument* instrument)
{
    if (auto* channel = dynamic_cast<CMidiEvent*>(&event))
        channel->SetInstrument(instrument);
    else if (auto* text = dynamic_cast<CMidiInstrumentNameText*>(&event))
        text->SetInstrument(instrument);
}

// A copy with every value the event's class copies, and a duration
// event's written length, which its copy leaves out.
CMidiTrackEvent* CopyWithValues(const CMidiTrackEvent& event)
{
    // A null clone passes through both casts and is returned as null, so callers test the result.
    CMidiTrackEvent* copy = event.Clone();
    const auto* timed = dynamic_cast<const CMidiDurationEvent*>(&event);
    if (auto* copyTimed = dynamic_cast<CMidiDurationEvent*>(copy); timed && copyTimed)
        copyTimed->SetDurations(timed->GetDuration(), timed->GetWrittenDuration());
    return copy;
}

} // namespace

COpMidiEventIns::COpMidiEventIns(CMidiMeasure& measure, MidiId id, const MidiEventKey& key)
    : CMidiAtomOperation(measure.GetMidi(), 3), m_key(key)
{
    // The path is resolved to depth 3, the measure, because the event does not exist yet. Slot 4
    // already holds the id it is to get.
    CaptureMeasure(measure, m_targetIds);
    m_targetIds[4] = id;
}

// The delegated constructor and the copy only read the prepared event; ownership moves in the last
// statement, when nothing more is needed from it.
COpMidiEventIns::COpMidiEventIns(CMidiMeasure& measure, std::unique_ptr<CMidiTrackEvent> prepared)
    : COpMidiEventIns(measure, prepared->GetId(), COpMidiEventDel::KeyOf(*prepared))
{
    // A redo makes the event again with the values it was inserted with.
    std::shared_ptr<CMidiTrackEvent> copy(CopyWithValues(*prepared));
    if (copy)
        LinkInstrument(*copy, nullptr);
    m_values = {std::move(copy), LinkedInstrumentId(*prepared)};
    m_pPrepared = std::move(prepared);
}

COpMidiEventIns::COpMidiEventIns(const CMidiAtomOperation& source, const MidiEventKey& key, MidiEventValues values)
    : CMidiAtomOperation(source, 0), m_key(key), m_values(std::move(values))
{
    // The source path reaches down to the deleted event, which can no longer be resolved, so
    // resolving stops at its measure.
    m_nDepth = 3;
}

COpMidiEventIns::~COpMidiEventIns() = default;

CMidiTrackEvent* COpMidiEventIns::MakeEvent(CMidiMeasure& measure) const
{
    // The kept copy is copied once more, so that m_values still serves a later redo.
    CMidiTrackEvent* event = m_values.copy ? CopyWithValues(*m_values.copy) : nullptr;
    if (!event)
        return measure.CreateEvent(m_targetIds[4], m_key.offset, m_key.status, m_key.kind);
    CMidiInstrumentList* list = m_pMidi->GetInstrumentList();
    // If the list no longer has the id, the event is added without an instrument.
    if (m_values.instrument != kNoScoreId && list)
        LinkInstrument(*event, list->FindById(m_values.instrument));
    measure.AddEvent(event);
    return event;
}

bool COpMidiEventIns::Do()
{
    if (!ResolveTarget())
        return false;
    CMidiMeasure* measure = TargetMeasure();
    if (!measure)
        return false;
    CMidiTrackEvent* event = nullptr;
    if (m_pPrepared) {
        // The offset recorded at construction wins over any the caller has set on the event since.
        m_pPrepared->SetTimes(m_key.offset, m_key.offset);
        // Ownership leaves the operation here and the pointer becomes null, which sends the next
        // Do to MakeEvent.
        event = m_pPrepared.release();
        measure->AddEvent(event);
    } else {
        event = MakeEvent(*measure);
    }
    if (!event)
        return false;
    auto* endOfTrack = dynamic_cast<CMidiMetaEOT*>(event);
    // The track adopts the event as its end only while it has none, so an existing end of track is
    // not replaced.
    if (CMidiTrack* track = measure->GetTrack(); endOfTrack && track && !track->GetEndOfTrack())
        track->AdoptEndOfTrack(endOfTrack);
    return true;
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
    std::shared_ptr<CMidiTrackEvent> copy(CopyWithValues(*event));
    if (copy)
        LinkInstrument(*copy, nullptr);
    m_values = {std::move(copy), LinkedInstrumentId(*event)};
    // Read again because the event may have changed since construction. The key, copy and
    // instrument id must all be taken before RemoveEvent, which deletes the event.
    m_key = KeyOf(*event);
    measure->RemoveEvent(event, true);
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiEventDel::CreateAtomInverse() const
{
    return std::make_unique<COpMidiEventIns>(*this, m_key, m_values);
}

} // namespace jx
