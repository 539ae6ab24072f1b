// A MIDI part's life cycle, its name and its tracks.
#include "CMidiPart.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "MidiHints.h"
#include "MidiThread.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kTextAutomaticDrumTrack = 24762;

} // namespace

CMidiPart::CMidiPart(MidiId id, CMidi* owner) : CMidiRangeSelectionObject(id), m_pOwner(owner) {}

CMidiPart::~CMidiPart()
{
    for (CMidiTrack* track : m_tracks)
        delete track;
    m_tracks.clear();
    DeleteAllSystems();
}

// The chain, both indexes and the cached search result are emptied before the first delete, so the
// part holds no pointer to a column that is being destroyed. The next column is read before its
// predecessor goes.
void CMidiPart::DeleteAllSystems()
{
    CMidiSystem* system = m_pFirstSystem;
    m_pFirstSystem = m_pLastSystem = nullptr;
    m_nSystemCount = 0;
    m_systemsInOrder.clear();
    m_systemsById.clear();
    m_pFoundSystem = nullptr;
    while (system) {
        CMidiSystem* const next = system->GetNext();
        delete system;
        system = next;
    }
}

// Null both without a partner and when the partner is not a score part.
CPart* CMidiPart::GetScorePart() const
{
    return dynamic_cast<CPart*>(GetScorePartner());
}

void CMidiPart::StopPlayback()
{
    if (m_pOwner)
        m_pOwner->StopPlayback();
}

void CMidiPart::RelayoutScorePart()
{
    if (CPart* part = GetScorePart(); part && m_pOwner)
        m_pOwner->RelayoutScore(part);
}

// The queue is cleared before the tracks are deleted, since it may hold their measures.
// InsertTrack comes last, when no old track or column is left for it to number or fill.
void CMidiPart::Reset()
{
    AssertMidiThread();
    StopPlayback();
    m_queue.Clear();
    m_pDrumTrack = nullptr;
    for (CMidiTrack* track : m_tracks)
        delete track;
    m_tracks.clear();
    DeleteAllSystems();
    InsertTrack(0, new CMidiTrack(m_pOwner ? m_pOwner->NewObjectId() : 0, true));
}

CString CMidiPart::GetDisplayName(bool shortForm) const
{
    const CPart* scorePart = GetScorePart();
    // The score part's name wins over the part's own, even when it is empty.
    const CString& name = scorePart ? scorePart->GetName() : m_strName;
    const unsigned number = static_cast<unsigned>(m_nPartIndex + 1);
    CString text;
    CString format;
    if (shortForm)
        format.LoadString(name.IsEmpty() ? 24758 : 24759);
    else
        format.LoadString(name.IsEmpty() ? 24760 : 24761);
    // The format must match the arguments: the texts for an empty name take just the number. Part
    // index 0 is shown as 1.
    if (name.IsEmpty())
        text.Format(static_cast<const char*>(format), number);
    else
        text.Format(static_cast<const char*>(format), number, static_cast<const char*>(name));
    return text;
}

// ---- Tracks ---------------------------------------------------------------------------------

int CMidiPart::GetTrackCount(bool excludeFirst) const
{
    const int count = static_cast<int>(m_tracks.size());
    // Three tracks count as 2 without the initial one, and an empty part gives 0, not -1.
    return excludeFirst && count > 0 && m_tracks.front() ? count - 1 : count;
}

int CMidiPart::GetTrackIndex(const CMidiTrack* track) const
{
    const auto found = std::find(m_tracks.begin(), m_tracks.end(), track);
    return found == m_tracks.end() ? -1 : static_cast<int>(found - m_tracks.begin());
}

CMidiTrack* CMidiPart::FindTrack(MidiId id) const
{
    for (CMidiTrack* track : m_tracks)
        if (track->GetId() == id)
            return track;
    return nullptr;
}

// Tracks before the given index keep their numbers. The numbering across parts is redone only when
// the owner has an index for this part.
void CMidiPart::RenumberTracks(std::size_t from)
{
    for (std::size_t i = from; i < m_tracks.size(); ++i)
        m_tracks[i]->SetIndex(static_cast<int>(i));
    if (m_pOwner && m_pOwner->GetPartIndex(this) >= 0)
        m_pOwner->RenumberGlobalTracks(m_nPartIndex);
}

bool CMidiPart::InsertTrack(int index, CMidiTrack* track)
{
    AssertMidiThread();
    StopPlayback();
    // An index out of range is moved to the nearest end: in a part of four tracks, -3 becomes 0
    // and 9 becomes 4.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), m_tracks.size());
    m_tracks.insert(m_tracks.begin() + static_cast<std::ptrdiff_t>(at), track);
    track->SetPart(this);
    track->GetStyles().CopyStyles(m_styles);
    RenumberTracks(at);
    // Every column needs a slot at the new index before measures are set there, and so that later
    // tracks keep matching their slots.
    for (CMidiSystem* system = m_pFirstSystem; system; system = system->GetNext())
        system->InsertTrackSlot(static_cast<int>(at));
    // A track that brings measures hands them to the columns in order.
    CMidiSystem* system = m_pFirstSystem;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNext()) {
        // A track of five measures in a part of three columns appends two. The new columns create
        // no measures of their own, because the track's measure fills this slot.
        if (!system)
            system = InsertSystem(m_pOwner ? m_pOwner->NewObjectId() : 0, m_nSystemCount, false);
        system->SetMeasure(static_cast<int>(at), measure);
        measure->SetSystem(system);
        system = system->GetNext();
    }
    // The player and the listeners are told last, when indexes, slots and measures already agree.
    if (m_pOwner) {
        m_pOwner->GetPlayer(false)->TrackAdded(*track);
        CMidiTrackInsertHint hint(midiHintTrackInserted, track);
        m_pOwner->SendHint(midiHintTrackInserted, &hint);
    }
    return true;
}

// Listeners hear of it twice: before, while the track still has its place and index, and after,
// when the part no longer lists it but the track still points to the part. Only then are its links
// cleared and, if asked for, the track deleted.
CMidiTrack* CMidiPart::RemoveTrack(CMidiTrack* track, bool deleteIt)
{
    AssertMidiThread();
    const int index = GetTrackIndex(track);
    if (index < 0)
        return nullptr;
    StopPlayback();
    if (m_pOwner) {
        CMidiTrackRemoveHint removing(midiHintTrackRemoving, track);
        m_pOwner->SendHint(midiHintTrackRemoving, &removing);
        m_pOwner->GetPlayer(false)->TrackRemoved(*track);
    }
    // GetOrCreateDrumTrack then makes a new drum track on its next call.
    if (m_pDrumTrack == track)
        m_pDrumTrack = nullptr;
    m_tracks.erase(m_tracks.begin() + index);
    RenumberTracks(static_cast<std::size_t>(index));
    for (CMidiSystem* system = m_pFirstSystem; system; system = system->GetNext())
        system->RemoveTrackSlot(index);
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNext()) {
        // A measure left in the queue would still be updated after leaving the part, or after its
        // deletion.
        m_queue.Remove(measure);
        measure->SetSystem(nullptr);
    }
    if (m_pOwner) {
        CMidiTrackRemoveHint removed(midiHintTrackRemoved, track);
        m_pOwner->SendHint(midiHintTrackRemoved, &removed);
    }
    track->SetPart(nullptr);
    track->SetIndex(-1);
    if (deleteIt) {
        delete track;
        return nullptr;
    }
    return track;
}

// The track is made once but filled again on every call.
CMidiTrack* CMidiPart::GetOrCreateDrumTrack()
{
    if (!m_pDrumTrack) {
        auto* track = new CMidiTrack(m_pOwner ? m_pOwner->NewObjectId() : 0, false);
        // Inserted while still empty, so each column has its slot before the loop below appends
        // one measure per column.
        AppendTrack(track);
        CString name;
        name.LoadString(kTextAutomaticDrumTrack);
        track->SetName(name);
        track->SetEditable(false);
        for (CMidiSystem* system = m_pFirstSystem; system; system = system->GetNext())
            track->AppendMeasure(new CMidiMeasure(m_pOwner ? m_pOwner->NewObjectId() : 0), system);
        m_pDrumTrack = track;
    }
    m_pDrumTrack->FillDrumTrack(m_pFirstSystem);
    return m_pDrumTrack;
}

// For a part with a score, the answer depends on its staves: two regular ones allow removal, a
// single one does not, and the drum track is refused. A part without a score goes by the track's
// own IsCreated.
bool CMidiPart::CanRemoveTrack(const CMidiTrack* track) const
{
    const CPart* scorePart = GetScorePart();
    if (!scorePart)
        return track && !track->IsCreated();
    const CSystemManager* manager = scorePart->GetSystemManager();
    if (track == m_pDrumTrack || !manager)
        return false;
    int regular = 0;
    for (std::size_t s = 0; s < manager->GetStaffCount(); ++s)
        if (manager->GetStaff(static_cast<int>(s))->IsRegular())
            ++regular;
    return regular > 1;
}

// Includes the initial track and the automatic drum track.
void CMidiPart::ForEachSelectionChild(const ChildVisitor& visit)
{
    for (CMidiTrack* track : m_tracks)
        visit(*track);
}

} // namespace jx
