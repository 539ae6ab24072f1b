/*
 * Moves events and resizes notes through their track, which may carry an event into another
 * measure or change how many notes a tie chain has. After the change each operation records what
 * its inverse needs: where the event now is, the ids of the chain's continuations, or both. The
 * inverse is therefore made from an operation that has already run.
 */
#include "COpMidiEventTime.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"

namespace jx {

namespace {

// The ids of the measure and column that hold the event now.
void RecordPlace(const CMidiTrackEvent& event, MidiId& measureId, MidiId& systemId)
{
    const CMidiMeasure* measure = event.GetMeasure();
    // An id of 0 stands for no measure or no column.
    measureId = measure ? measure->GetId() : 0;
    systemId = measure && measure->GetSystem() ? measure->GetSystem()->GetId() : 0;
}

} // namespace

// The given note itself is left out: the operation's path already names it.
CMidiChainIds::CMidiChainIds(CMidiNote& note)
{
    for (CMidiNote* next = note.GetTiedTo(); next; next = next->GetTiedTo())
        m_before.push_back(next->GetId());
}

// Say a note has continuations 12 and 15 and the first Do adds 18: m_before is {12, 15} and
// m_after becomes {12, 15, 18}. The inverse gives 12 and 15 back, and its own inverse gives all
// three.
void CMidiChainIds::Settle(CMidiNote& note)
{
    if (!m_bSettled) {
        m_bSettled = true;
        m_after = CMidiChainIds(note).m_before;
        return;
    }
    // Stops at the shorter of chain and list; continuations beyond the list keep the ids they
    // have.
    std::size_t k = 0;
    for (CMidiNote* next = note.GetTiedTo(); next && k < m_after.size(); next = next->GetTiedTo())
        next->SetId(m_after[k++]);
}

CMidiChainIds CMidiChainIds::Inverse(const CMidiChainIds& before) const
{
    CMidiChainIds inverse;
    inverse.m_before = m_after;
    inverse.m_after = before.m_before;
    // Marked settled so that Settle on the inverse assigns the ids instead of recording whatever
    // the chain then has.
    inverse.m_bSettled = true;
    return inverse;
}

COpMidiEventTimeChg::COpMidiEventTimeChg(CMidiTrackEvent& event, std::int64_t tick, bool endOfTrack)
    : CMidiAtomOperation(event.GetMidi()), m_nOldTime(event.GetTime()), m_nNewTime(tick), m_bEndOfTrack(endOfTrack)
{
    CaptureEvent(event);
    // Until a Do has moved the event, its recorded place is the one it was captured in.
    m_nMovedMeasure = m_targetIds[3];
    m_nMovedSystem = m_targetIds[1];
}

COpMidiEventTimeChg::COpMidiEventTimeChg(const COpMidiEventTimeChg& source, bool /*inverse*/)
    : CMidiAtomOperation(source, 0),
      m_nOldTime(source.m_nNewTime),
      m_nNewTime(source.m_nOldTime),
      m_bEndOfTrack(source.m_bEndOfTrack),
      m_nMovedMeasure(source.m_nMovedMeasure),
      m_nMovedSystem(source.m_nMovedSystem)
{
    // The copied path still names the measure the event came from. If it went from tick 480 in
    // measure 7 to tick 2400 in measure 9, the inverse must look in 9 to bring it back to 480.
    m_targetIds[3] = source.m_nMovedMeasure;
    m_targetIds[1] = source.m_nMovedSystem;
}

bool COpMidiEventTimeChg::Do()
{
    if (!ResolveTarget())
        return false;
    CMidiTrackEvent* event = TargetEvent();
    CMidiTrack* track = event ? event->GetTrack() : nullptr;
    if (!track)
        return false;
    // Notes go through MoveNote, with -1 in place of a length because this operation carries none.
    const bool moved = dynamic_cast<CMidiNote*>(event) ? track->MoveNote(static_cast<CMidiNote*>(event), m_nNewTime, -1)
                                                        : track->PlaceEvent(event, m_nNewTime, m_bEndOfTrack);
    RecordPlace(*event, m_nMovedMeasure, m_nMovedSystem);
    // An event already standing at the tick counts as success, even when the track reports no
    // move.
    return moved || event->GetTime() == m_nNewTime;
}

std::unique_ptr<CAtomOperation> COpMidiEventTimeChg::CreateAtomInverse() const
{
    return std::make_unique<COpMidiEventTimeChg>(*this, true);
}

// The old length and the chain's ids are both read here, before anything changes.
COpMidiEventDurationChg::COpMidiEventDurationChg(CMidiNote& note, int length)
    : CMidiAtomOperation(note.GetMidi()), m_nOldLength(note.GetTiedLength(0)), m_nNewLength(length), m_chain(note)
{
    CaptureEvent(note);
}

COpMidiEventDurationChg::COpMidiEventDurationChg(const COpMidiEventDurationChg& source, bool /*inverse*/)
    : CMidiAtomOperation(source, 0),
      m_nOldLength(source.m_nNewLength),
      m_nNewLength(source.m_nOldLength),
      m_chain(source.m_chain.Inverse(source.m_chain))
{
}

bool COpMidiEventDurationChg::Do()
{
    auto* note = ResolveTarget() ? dynamic_cast<CMidiNote*>(TargetEvent()) : nullptr;
    CMidiTrack* track = note ? note->GetTrack() : nullptr;
    if (!track)
        return false;
    track->SetNoteLength(note, m_nNewLength);
    // Has to follow the length change, since it works on the chain as that change left it.
    m_chain.Settle(*note);
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiEventDurationChg::CreateAtomInverse() const
{
    return std::make_unique<COpMidiEventDurationChg>(*this, true);
}

COpMidiEventTimeDurationChg::COpMidiEventTimeDurationChg(CMidiNote& note, std::int64_t tick, int length)
    : CMidiAtomOperation(note.GetMidi()),
      m_nOldTime(note.GetTime()),
      m_nNewTime(tick),
      m_nOldLength(note.GetTiedLength(0)),
      m_nNewLength(length),
      m_chain(note)
{
    CaptureEvent(note);
    m_nMovedMeasure = m_targetIds[3];
    m_nMovedSystem = m_targetIds[1];
}

COpMidiEventTimeDurationChg::COpMidiEventTimeDurationChg(const COpMidiEventTimeDurationChg& source,
                                                         bool /*inverse*/)
    : CMidiAtomOperation(source, 0),
      m_nOldTime(source.m_nNewTime),
      m_nNewTime(source.m_nOldTime),
      m_nOldLength(source.m_nNewLength),
      m_nNewLength(source.m_nOldLength),
      m_nMovedMeasure(source.m_nMovedMeasure),
      m_nMovedSystem(source.m_nMovedSystem),
      m_chain(source.m_chain.Inverse(source.m_chain))
{
    m_targetIds[3] = source.m_nMovedMeasure;
    m_targetIds[1] = source.m_nMovedSystem;
}

bool COpMidiEventTimeDurationChg::Do()
{
    auto* note = ResolveTarget() ? dynamic_cast<CMidiNote*>(TargetEvent()) : nullptr;
    CMidiTrack* track = note ? note->GetTrack() : nullptr;
    // Time and length go to the track in one call; if it fails, neither the chain nor the place is
    // recorded.
    if (!track || !track->MoveNote(note, m_nNewTime, m_nNewLength))
        return false;
    m_chain.Settle(*note);
    RecordPlace(*note, m_nMovedMeasure, m_nMovedSystem);
    return true;
}

std::unique_ptr<CAtomOperation> COpMidiEventTimeDurationChg::CreateAtomInverse() const
{
    return std::make_unique<COpMidiEventTimeDurationChg>(*this, true);
}

} // namespace jx
