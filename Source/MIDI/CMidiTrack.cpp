// A MIDI track's life cycle, names and chain of measures.
#include "CMidiTrack.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "IMidiEditOperations.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpStaffValue.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/StaffEditStep.h"

#include <algorithm>
#include <memory>

namespace jx {

namespace {

constexpr UINT kTitleNumber = 24758;
constexpr UINT kTitleNumberName = 24759;
constexpr UINT kTitlePartTrack = 24756;
constexpr UINT kTitlePartTrackName = 24757;
constexpr UINT kStepAddMidiMeasure = 44176;
constexpr UINT kStepAddMidiTrack = 44170;
constexpr UINT kStepRemoveMidiTrack = 44171;
constexpr UINT kStepRenameTrack = 44126;

} // namespace

CMidiTrack::CMidiTrack(MidiId id, bool master) : CMidiRangeSelectionObject(id), m_bMaster(master) {}

// Takes the chain apart from the end. The order matters: ties are cut while all measures still
// exist, then each measure is unlinked, taken out of the part's update queue and separated from
// the track before it is deleted.
CMidiTrack::~CMidiTrack()
{
    CMidiMetaEOT* const endOfTrack = m_pEndOfTrack;
    m_pEndOfTrack = nullptr;
    // An end-of-track event inside a measure is left to that measure; only a loose one is deleted
    // here.
    if (endOfTrack && !endOfTrack->GetMeasure())
        delete endOfTrack;
    // Every note goes: the ties between them are cut first, so that no
    // deletion walks or settles the rest of a chain (a note tied across
    // thousands of measures would make that quadratic).
    for (CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event))
                note->ForgetTies();
    while (CMidiMeasure* measure = m_pLastMeasure) {
        m_pLastMeasure = measure->GetPrev();
        // The chain is made valid again before each deletion, so the first and last pointers and
        // the links never lead to the measure being deleted.
        if (m_pLastMeasure)
            m_pLastMeasure->SetLinks(m_pLastMeasure->GetPrev(), nullptr);
        else
            m_pFirstMeasure = nullptr;
        measure->SetLinks(nullptr, nullptr);
        // The queue must not keep a pointer to a measure that is about to go.
        if (m_pPart)
            m_pPart->GetUpdateQueue().Remove(measure);
        // The measure's events leave without asking the track for anything.
        measure->SetTrack(nullptr);
        delete measure;
    }
    m_pFirstMeasure = nullptr;
    m_nMeasureCount = 0;
    DetachPartner();
}

int CMidiTrack::GetGlobalIndex() const
{
    // The part's first global number plus the own index: index 2 in a part that starts at 4 gives
    // 6.
    return (m_pPart ? m_pPart->GetFirstGlobalTrack() : 0) + m_nIndex;
}

bool CMidiTrack::IsDrumTrack() const
{
    return m_pPart && m_pPart->GetDrumTrack() == this;
}

CStaff* CMidiTrack::GetStaff() const
{
    // A partner of another type gives null just as a missing one does, and callers take null to
    // mean a track without staff.
    return dynamic_cast<CStaff*>(GetScorePartner());
}

// ---- Names ------------------------------------------------------------------------------------

CString CMidiTrack::GetName() const
{
    const CStaff* staff = GetStaff();
    return staff ? staff->GetName() : m_strName;
}

void CMidiTrack::SetName(const CString& name)
{
    m_strName = name;
    // The staff is told only when its name differs, so a name passed between the two comes to
    // rest.
    if (CStaff* staff = GetStaff(); staff && staff->GetName() != name)
        staff->SetName(name);
}

void CMidiTrack::UpdateNameFromMeta()
{
    // The search starts before the first event. Without a track-name event the empty name is set
    // as well, which also clears a staff's name.
    const auto* event = dynamic_cast<const CMidiMetaText*>(FindNextEvent(nullptr, midiMeta, midiMetaTrackName));
    SetName(event ? event->GetText() : CString());
}

CString CMidiTrack::GetTitle(bool shortForm) const
{
    const CString name = GetName();
    const unsigned track = static_cast<unsigned>(m_nIndex);
    const CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
    CString title;
    // The long form needs a document with at least two parts, so below this block m_pPart is known
    // to be set.
    if (shortForm || !midi || midi->GetPartCount() < 2) {
        if (name.IsEmpty())
            title.Format(kTitleNumber, track);
        else
            title.Format(kTitleNumberName, track, static_cast<const char*>(name));
        return title;
    }
    // Parts are counted from 1 here while the track number is the bare index: part index 1 and
    // track index 3 show as part 2, track 3.
    const unsigned part = static_cast<unsigned>(m_pPart->GetPartIndex() + 1);
    if (name.IsEmpty())
        title.Format(kTitlePartTrack, part, track);
    else
        title.Format(kTitlePartTrackName, part, track, static_cast<const char*>(name));
    return title;
}

// ---- Chain ------------------------------------------------------------------------------------

CMidiMeasure* CMidiTrack::GetMeasure(int index) const
{
    if (index < 0 || index >= m_nMeasureCount)
        return nullptr;
    // From the nearer end: appending and editing the end of a long piece
    // ask for the last measures.
    if (index > m_nMeasureCount / 2) {
        CMidiMeasure* measure = m_pLastMeasure;
        for (int i = m_nMeasureCount - 1; measure && i > index; --i)
            measure = measure->GetPrev();
        return measure;
    }
    CMidiMeasure* measure = m_pFirstMeasure;
    for (int i = 0; measure && i < index; ++i)
        measure = measure->GetNext();
    return measure;
}

CMidiMeasure* CMidiTrack::FindMeasureById(MidiId id) const
{
    for (CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext())
        if (measure->GetId() == id)
            return measure;
    return nullptr;
}

CMidiMeasure* CMidiTrack::FindMeasure(std::int64_t tick, int offset) const
{
    const CMidiSystem* system = m_pPart ? m_pPart->FindSystem(tick, offset) : nullptr;
    return system ? system->GetTrackMeasure(*this) : nullptr;
}

CMidiMeasure* CMidiTrack::GetMeasureAt(CEditTransaction& transaction, std::int64_t tick, int offset)
{
    const CMidiSystem* system = m_pPart ? m_pPart->GetOrAddSystemAt(transaction, tick, offset) : nullptr;
    return system ? system->GetTrackMeasure(*this) : nullptr;
}

void CMidiTrack::LinkMeasure(CMidiMeasure* measure, CMidiMeasure* next, CMidiSystem* system)
{
    // Without a next measure the new one goes after the last, so appending and inserting share
    // this code.
    CMidiMeasure* const prev = next ? next->GetPrev() : m_pLastMeasure;
    measure->SetLinks(prev, next);
    if (prev)
        prev->SetLinks(prev->GetPrev(), measure);
    else
        m_pFirstMeasure = measure;
    if (next)
        next->SetLinks(measure, next->GetNext());
    else
        m_pLastMeasure = measure;
    ++m_nMeasureCount;
    // Remembered holders were found along the old chain and may no longer be the nearest ones.
    ForgetHolders();
    measure->SetSystem(system);
    measure->SetTrack(this);
    // The column gets the measure only if the track has a valid index with a slot there; a track
    // not yet numbered has index -1.
    if (system && m_nIndex >= 0 && m_nIndex < system->GetTrackSlotCount())
        system->SetMeasure(m_nIndex, measure);
    // Has to follow SetTrack, since the instrument uses are counted on the track.
    measure->AcquireInstrumentUses();
    // The end of track is placed only once the chain, the count and the column agree.
    PlaceEndOfTrack();
    FillDrumTrack(system);
}

void CMidiTrack::AppendMeasure(CMidiMeasure* measure, CMidiSystem* system)
{
    if (m_pPart) {
        m_pPart->StopPlayback();
        // The count has not been raised yet, so it is the index the new measure will have.
        if (!system)
            system = m_pPart->GetSystem(m_nMeasureCount);
        if (!system) {
            // No column exists at that index, so the part gets a new one.
            system = m_pPart->AppendSystem(false);
            // A score part gives a track without staff its own measure in a
            // new column; the measure brought here takes its place.
            if (CMidiMeasure* made = system->GetTrackMeasure(*this); made && made != measure)
                RemoveMeasure(made, true);
        }
    }
    LinkMeasure(measure, nullptr, system);
}

bool CMidiTrack::InsertMeasure(int index, CMidiMeasure* measure, CMidiSystem* system)
{
    // An index equal to the count is allowed: GetMeasure then gives null and the measure is
    // appended.
    if (!measure || index < 0 || index > m_nMeasureCount)
        return false;
    if (m_pPart) {
        m_pPart->StopPlayback();
        if (!system)
            system = m_pPart->GetSystem(index);
    }
    LinkMeasure(measure, GetMeasure(index), system);
    return true;
}

// Undoes what LinkMeasure sets up, in an order that keeps the track reachable from the measure
// until its events and instrument uses are settled. With deleteIt false the measure keeps its
// events and passes to the caller.
bool CMidiTrack::RemoveMeasure(CMidiMeasure* measure, bool deleteIt)
{
    if (!measure || measure->GetTrack() != this)
        return false;
    if (m_pPart)
        m_pPart->StopPlayback();
    // The end-of-track event goes first, while the measure is still linked; PlaceEndOfTrack below
    // settles the end again for the shortened chain.
    if (m_pEndOfTrack && m_pEndOfTrack->GetMeasure() == measure)
        measure->RemoveEvent(m_pEndOfTrack, true);
    if (deleteIt)
        measure->DeleteAllEvents(true);
    else
        measure->ReleaseInstrumentUses();
    // Both neighbours are read before the measure's own links are cleared, then joined to each
    // other.
    CMidiMeasure* const prev = measure->GetPrev();
    CMidiMeasure* const next = measure->GetNext();
    if (prev)
        prev->SetLinks(prev->GetPrev(), next);
    else
        m_pFirstMeasure = next;
    if (next)
        next->SetLinks(prev, next->GetNext());
    else
        m_pLastMeasure = prev;
    measure->SetLinks(nullptr, nullptr);
    --m_nMeasureCount;
    ForgetHolders();
    measure->SetTrack(nullptr);
    if (m_pPart)
        m_pPart->GetUpdateQueue().Remove(measure);
    CMidiSystem* const system = measure->GetSystem();
    // The slot is cleared only if it still holds this measure, so another one already put there is
    // kept.
    if (system && m_nIndex >= 0 && m_nIndex < system->GetTrackSlotCount() && system->GetMeasure(m_nIndex) == measure)
        system->SetMeasure(m_nIndex, nullptr);
    PlaceEndOfTrack();
    if (deleteIt)
        delete measure;
    return true;
}

CMidiMeasure* CMidiTrack::AddMidiMeasure(CEditTransaction& transaction, CMidiTrack& track, CMidiSystem& system)
{
    CMidi* midi = track.m_pPart ? track.m_pPart->GetMidi() : nullptr;
    // The new measure and the shifted end of track lie in one step, so one undo takes back both.
    // Without a document the measure gets id 0.
    transaction.Begin(kStepAddMidiMeasure);
    GetMidiEditOperations().InsertMeasure(transaction, track, system, midi ? midi->NewObjectId() : 0);
    track.UpdateEndOfTrack(transaction, false);
    transaction.End();
    // The measure is looked up in the column because the insertion itself returns nothing used
    // here.
    return system.GetTrackMeasure(track);
}

CMidiTrack* CMidiTrack::AddMidiTrack(CEditTransaction& transaction, CMidiPart& part, int index, const CString& name)
{
    if (part.GetScorePart())
        return nullptr;
    CMidi* midi = part.GetMidi();
    transaction.Begin(kStepAddMidiTrack);
    CMidiTrack* track =
        GetMidiEditOperations().InsertTrack(transaction, part, midi ? midi->NewObjectId() : 0, index, name);
    // The steps AddMidiMeasure opens lie inside the one opened above, so the track and all its
    // measures undo as one.
    if (track)
        for (CMidiSystem* system = part.GetFirstSystem(); system; system = system->GetNext())
            AddMidiMeasure(transaction, *track, *system);
    transaction.End();
    return track;
}

void CMidiTrack::Delete(CEditTransaction& transaction)
{
    if (CStaff* staff = GetStaff()) {
        // The staff's deletion takes this track with it, as its own step.
        CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
        transaction.Begin(kIdsDeleteStaff);
        const bool deleted = staff->Delete(transaction);
        transaction.End();
        // The document was fetched before the deletion because this track, and with it m_pPart,
        // may be gone by now; only local variables are used from here on.
        if (deleted && midi)
            midi->RelayoutScore();
        return;
    }
    transaction.Begin(kStepRemoveMidiTrack);
    // Going from the last measure means each removal leaves the remaining ones at their indexes.
    while (CMidiMeasure* measure = m_pLastMeasure) {
        measure->Delete(transaction);
        // A measure that stays would be offered again.
        if (m_pLastMeasure == measure)
            break;
    }
    // The track goes after its measures, so that undoing in reverse brings it back first.
    GetMidiEditOperations().DeleteTrack(transaction, *this);
    transaction.End();
}

void CMidiTrack::Rename(CEditTransaction& transaction, const CString& name)
{
    transaction.Begin(kStepRenameTrack);
    if (CStaff* staff = GetStaff()) {
        CPart* part = staff->GetPart();
        // The staff's own short name is passed along unchanged, so only the full name is edited. A
        // staff without a part or score is left as it is.
        if (CScore* score = part ? part->GetScore() : nullptr)
            transaction.ExecuteOrApply(
                std::make_unique<COpStaffNameAbbr>(*score, *staff, name, staff->GetOwnShortName()));
    } else if (auto* event = dynamic_cast<CMidiMetaText*>(FindNextEvent(nullptr, midiMeta, midiMetaTrackName))) {
        event->ChangeText(transaction, name);
    } else if (m_pFirstMeasure) {
        CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
        // The event is inserted first and gets its text afterwards, both inside the step, so undo
        // removes text and event together.
        auto* event = new CMidiTrackNameText(midi ? midi->NewObjectId() : 0);
        GetMidiEditOperations().InsertEvent(transaction, *m_pFirstMeasure, event);
        event->ChangeText(transaction, name);
    }
    transaction.End();
}

// ---- Content ------------------------------------------------------------------------------------

void CMidiTrack::UpdatePitchRange()
{
    // -1 means that there are no notes. It remains when no measure reports a pitch.
    m_nLowestPitch = m_nHighestPitch = -1;
    for (CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext()) {
        measure->UpdatePitchRange();
        // A measure without notes reports a negative pitch, which would otherwise win every
        // minimum.
        if (measure->GetLowestPitch() < 0)
            continue;
        // The first measure with notes sets both ends and later ones widen them: 60 to 72 and then
        // 55 to 64 give 55 to 72.
        if (m_nLowestPitch < 0) {
            m_nLowestPitch = measure->GetLowestPitch();
            m_nHighestPitch = measure->GetHighestPitch();
        } else {
            m_nLowestPitch = std::min(m_nLowestPitch, measure->GetLowestPitch());
            m_nHighestPitch = std::max(m_nHighestPitch, measure->GetHighestPitch());
        }
    }
}

bool CMidiTrack::HasSelection() const
{
    if (IsSelected())
        return true;
    for (const CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext())
        if (measure->HasSelection())
            return true;
    return false;
}

void CMidiTrack::SortEventsByMode(int mode)
{
    for (CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext())
        measure->SortEventsByMode(mode);
}

void CMidiTrack::MoveEventsToTracks(const std::vector<CMidiTrack*>& tracksByChannel, CMidiTrack* defaultTrack)
{
    for (CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext())
        measure->MoveEventsToTracks(tracksByChannel, defaultTrack);
}

void CMidiTrack::FlushPartUpdates(bool render)
{
    if (m_pPart)
        m_pPart->Flush(render);
}

void CMidiTrack::ForEachSelectionChild(const ChildVisitor& visit)
{
    for (CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext())
        visit(*measure);
}

void CMidiTrack::SelectRange(int start, int end, unsigned channelMask)
{
    // Without a part the end is 0, so any start from 0 on clears the range to -1.
    const std::int64_t partEnd = m_pPart ? m_pPart->GetEndTime() : 0;
    if (start < partEnd)
        SetSelectedRange(start, end);
    else
        SetSelectedRange(-1, -1);
    Select();
    // The stored range is used rather than the arguments, because the start may lie past the end
    // of the part. With -1 for both, neither column test below applies and each measure is still
    // called, with negative limits.
    const int s = GetRangeStart();
    const int e = GetRangeEnd();
    for (CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext()) {
        const CMidiSystem* system = measure->GetSystem();
        const std::int64_t columnStart = system ? system->GetStart() : 0;
        // The end is inclusive: an event at the first tick of the column
        // that starts at the end is in the range.
        if (e >= 0 && columnStart > e)
            break;
        // The column's end is exclusive: one that ends exactly at the start of the range is
        // skipped.
        if (s >= 0 && system && columnStart + system->GetLength() <= s)
            continue;
        // Limits become relative to the column and may lie outside it. For columns of 1920 ticks
        // and the range 2000 to 4000, the first is skipped, the second gets 80 to 2080, the third
        // -1840 to 160, and the fourth, starting at 5760, ends the loop.
        measure->SelectRange(static_cast<int>(s - columnStart), static_cast<int>(e - columnStart), channelMask);
    }
}

} // namespace jx
