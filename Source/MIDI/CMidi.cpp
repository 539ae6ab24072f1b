// The MIDI document's life cycle, its document and its parts and tracks.
#include "CMidi.h"

#include "CMidiInstrumentListRef.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "CScoreMidiLink.h"
#include "Core/CScoreDocumentCore.h"
#include "IMidiDocumentServices.h"
#include "IMidiOutputRouter.h"
#include "MidiHints.h"
#include "MidiThread.h"
#include "Skeleton/CScore.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>

namespace jx {

CMidi::CMidi()
{
    // The two arrays have no initializer in the class, so without these fills their values would
    // be indeterminate.
    m_masterVolumeA.fill(kFullVolume);
    m_masterVolumeB.fill(kFullVolume);
}

CMidi::~CMidi()
{
    // The player lets go while the parts still exist, but the object is kept until they are gone,
    // so that ForgetEvent can still reach it during their removal.
    if (m_pPlayer)
        m_pPlayer->Detach();
    if (GetMidiPlaybackService().IsPreviewNoteOf(*this))
        GetMidiPlaybackService().StopPreviewNote();
    RemoveAllParts();
    // RemoveAllParts ends by ensuring a default tempo, so the event can be given up only after it.
    ForgetDefaultTempo();
    m_pPlayer.reset();
    // Cleared only if the list still points here, as another CMidi may have taken its place. The
    // document must still exist at this point.
    if (m_pDocument && m_pDocument->GetMidiInstruments().GetMidi() == this)
        m_pDocument->GetMidiInstruments().SetMidi(nullptr);
    // The score's edits must not reach a rendition that is gone.
    if (auto* link = m_pDocument ? dynamic_cast<CScoreMidiLink*>(&m_pDocument->GetMidiLink()) : nullptr;
        link && &link->GetMidi() == this)
        m_pDocument->SetMidiLink(nullptr);
}

void CMidi::SetDocument(CScoreDocumentCore* document, IMidiDocumentServices* services)
{
    AssertMidiThread();
    StopPlayback();
    if (m_pDocument && m_pDocument->GetMidiInstruments().GetMidi() == this)
        m_pDocument->GetMidiInstruments().SetMidi(nullptr);
    m_pDocument = document;
    if (m_pDocument)
        m_pDocument->GetMidiInstruments().SetMidi(this);
    m_pServices = services;
    // This runs after the switch, so the removal hints go through the new services and not the old
    // ones.
    RemoveAllParts();
    m_nDivision = kDefaultDivision;
}

CScore* CMidi::GetScore() const
{
    // A missing partner and a partner of another type both give null.
    return dynamic_cast<CScore*>(GetScorePartner());
}

CMidiInstrumentList* CMidi::GetInstrumentList() const
{
    // The document's list takes precedence even when an own list has been set.
    return m_pDocument ? &m_pDocument->GetMidiInstruments() : m_pOwnInstruments.get();
}

void CMidi::SetOwnInstrumentList(std::unique_ptr<CMidiInstrumentList> list)
{
    // The former own list is destroyed here, so pointers to its instruments must not be kept
    // across this call; null just drops the list.
    m_pOwnInstruments = std::move(list);
    if (m_pOwnInstruments)
        m_pOwnInstruments->SetMidi(this);
}

TListedInstrument* CMidi::NewInstrumentForChannel(int channel)
{
    // Only the document's list is used, so a free-standing document gets null even when it has an
    // own list.
    TListedInstrument* instrument = m_pDocument ? m_pDocument->GetMidiInstruments().NewInstrument() : nullptr;
    if (!instrument)
        return nullptr;
    const IMidiOutputRouter& router = GetMidiOutputRouter();
    const int port = router.GetFirstEnabledDevice();
    instrument->SetProgram(0);
    instrument->sound.m_nTransposition = 0;
    instrument->SetPort(port);
    instrument->SetChannel(channel & 0xFF);
    // The router is asked about the same port and masked channel that the instrument has just been
    // given; a channel of 0x109 counts as 9 in both places.
    instrument->SetPercussion(router.IsPercussionChannel(port, channel & 0xFF));
    instrument->SetVstFlag(true);
    return instrument;
}

void CMidi::ApplyVstDeviceFlag(bool flag)
{
    m_bVstDevice = flag;
    for (const CMidiTrack* track = GetFirstTrack(); track; track = GetNextTrack(track))
        for (const auto& [instrument, uses] : track->GetInstrumentUses())
            if (uses > 0)
                instrument->SetVstFlag(flag);
}

bool CMidi::AllocateChannels()
{
    CMidiInstrumentList* list = GetInstrumentList();
    return list && CMidiInstrumentListRef(*list).AllocateChannels();
}

CEditTransaction* CMidi::GetOperationManager() const
{
    // Services count only together with a document; SendHint, GetDrumPlan, RelayoutScore and
    // HasTrackView keep the same rule.
    return m_pDocument && m_pServices ? m_pServices->GetEditTransaction() : nullptr;
}

MidiId CMidi::NewObjectId()
{
    return m_pDocument ? static_cast<MidiId>(m_pDocument->NextObjectId()) : 0;
}

std::uint32_t* CMidi::GetObjectIdCounter() const
{
    return m_pDocument ? m_pDocument->GetIdCounter() : nullptr;
}

void CMidi::SendHint(int code, CObject* hint)
{
    if (m_pDocument && m_pServices)
        m_pServices->UpdateMidiViews(nullptr, code, hint);
}

IMidiDrumPlan* CMidi::GetDrumPlan() const
{
    return m_pDocument && m_pServices ? m_pServices->GetDrumPlan() : nullptr;
}

void CMidi::RelayoutScore(CPart* part)
{
    if (m_pDocument && m_pServices && GetScore())
        m_pServices->RelayoutScore(part);
}

void CMidi::ForgetEvent(CMidiTrackEvent& event)
{
    if (m_pPlayer)
        m_pPlayer->ForgetEvent(event);
}

bool CMidi::HasTrackView() const
{
    return m_pDocument && m_pServices && m_pServices->HasTrackView();
}

// ---- Parts ------------------------------------------------------------------------------

void CMidi::RenumberParts(std::size_t from)
{
    // Parts before the index keep their numbers, so insertion and removal pass the place where the
    // list changed.
    for (std::size_t i = from; i < m_parts.size(); ++i)
        m_parts[i]->SetPartIndex(static_cast<int>(i));
    RenumberGlobalTracks(static_cast<int>(from));
}

// Continues from the part before fromPart, whose own first track must already be right. With parts
// of 2, 3 and 1 tracks and fromPart 1, the second part gets 0 + 2 = 2 and the third 2 + 3 = 5. A
// negative index counts as 0, and one past the end changes nothing.
void CMidi::RenumberGlobalTracks(int fromPart)
{
    const std::size_t from = static_cast<std::size_t>(std::max(fromPart, 0));
    int first = 0;
    if (from > 0 && from <= m_parts.size()) {
        const CMidiPart& before = *m_parts[from - 1];
        first = before.GetFirstGlobalTrack() + before.GetTrackCount(false);
    }
    for (std::size_t i = from; i < m_parts.size(); ++i) {
        m_parts[i]->SetFirstGlobalTrack(first);
        first += m_parts[i]->GetTrackCount(false);
    }
}

CMidiPart* CMidi::InsertNewPart(int index)
{
    AssertMidiThread();
    StopPlayback();
    auto part = std::make_unique<CMidiPart>(NewObjectId(), this);
    CMidiPart* const raw = part.get();
    // A negative index inserts at the front and one past the end appends.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), m_parts.size());
    m_parts.insert(m_parts.begin() + static_cast<std::ptrdiff_t>(at), part.release());
    RenumberParts(at);
    CMidiPartInsertHint hint(midiHintPartInserted, raw);
    SendHint(midiHintPartInserted, &hint);
    // Reset runs once the part has its number and the views have been told of it, so listeners to
    // the hint meet the part before its reset.
    raw->Reset();
    return raw;
}

// Unlike InsertNewPart, this leaves the part's content as it is and does not reset it. The part
// must not be null, since renumbering dereferences it.
bool CMidi::InsertPart(int index, CMidiPart* part)
{
    AssertMidiThread();
    StopPlayback();
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), m_parts.size());
    m_parts.insert(m_parts.begin() + static_cast<std::ptrdiff_t>(at), part);
    RenumberParts(at);
    CMidiPartInsertHint hint(midiHintPartInserted, part);
    SendHint(midiHintPartInserted, &hint);
    return true;
}

// Sends one hint while the part is still in the list and a second after the rest are renumbered
// but before any deletion, so the pointer in both hints is valid during the call. Without deleteIt
// the caller owns the part afterwards. The index must be in range.
void CMidi::TakeOutPart(std::size_t index, bool deleteIt)
{
    CMidiPart* const part = m_parts[index];
    CMidiPartRemoveHint removing(midiHintPartRemoving, part);
    SendHint(midiHintPartRemoving, &removing);
    m_parts.erase(m_parts.begin() + static_cast<std::ptrdiff_t>(index));
    RenumberParts(index);
    CMidiPartRemoveHint removed(midiHintPartRemoved, part);
    SendHint(midiHintPartRemoved, &removed);
    if (deleteIt)
        delete part;
}

void CMidi::RemovePart(CMidiPart* part, bool deleteIt)
{
    AssertMidiThread();
    const auto found = std::find(m_parts.begin(), m_parts.end(), part);
    if (found != m_parts.end())
        TakeOutPart(static_cast<std::size_t>(found - m_parts.begin()), deleteIt);
}

void CMidi::RemoveAllParts()
{
    AssertMidiThread();
    // Going through TakeOutPart instead of clearing the vector gives the views both hints for each
    // part.
    while (!m_parts.empty())
        TakeOutPart(0, true);
    // The default tempo event may have been deleted along with the measure that held it, so it is
    // made again if missing.
    EnsureDefaultTempo();
}

int CMidi::GetPartIndex(const CMidiPart* part) const
{
    const auto found = std::find(m_parts.begin(), m_parts.end(), part);
    return found == m_parts.end() ? -1 : static_cast<int>(found - m_parts.begin());
}

CMidiPart* CMidi::FindPart(MidiId id) const
{
    // The first match in part order wins, which matters for parts made without a document, as
    // NewObjectId gives each of them 0.
    for (CMidiPart* part : m_parts)
        if (part->GetId() == id)
            return part;
    return nullptr;
}

// Null asks for the first part, so a loop can start from null and ends on null. The place is
// looked up from the pointer each time, so a loop that removes parts must fetch the next one
// before removing the current one; a part no longer held gives null.
CMidiPart* CMidi::GetNextPart(const CMidiPart* part) const
{
    if (!part)
        return m_parts.empty() ? nullptr : m_parts.front();
    const int index = GetPartIndex(part);
    return index >= 0 && index + 1 < GetPartCount() ? m_parts[static_cast<std::size_t>(index + 1)] : nullptr;
}

CMidiPart* CMidi::GetPrevPart(const CMidiPart* part) const
{
    if (!part)
        return m_parts.empty() ? nullptr : m_parts.back();
    const int index = GetPartIndex(part);
    return index > 0 ? m_parts[static_cast<std::size_t>(index - 1)] : nullptr;
}

CMidiTrack* CMidi::GetFirstTrack() const
{
    return m_parts.empty() ? nullptr : m_parts.front()->GetFirstTrack();
}

CMidiTrack* CMidi::GetNextTrack(const CMidiTrack* track) const
{
    if (!track)
        return GetFirstTrack();
    CMidiPart* const part = track->GetPart();
    const int index = part ? part->GetTrackIndex(track) : -1;
    // A track whose part has been taken out of this document ends the walk, even though that part
    // still knows the track.
    if (index < 0 || GetPartIndex(part) < 0)
        return nullptr;
    if (index + 1 < part->GetTrackCount(false))
        return part->GetTrack(index + 1);
    // Past the last track of a part the walk goes on with the next part: after track 1 of a part
    // with two tracks comes the first track of the following part.
    CMidiPart* const next = GetNextPart(part);
    return next ? next->GetFirstTrack() : nullptr;
}

CMidiTrack* CMidi::GetPrevTrack(const CMidiTrack* track) const
{
    // Null starts from the end: if the last part has 3 tracks, the result is its track 2.
    if (!track) {
        CMidiPart* const last = GetPrevPart(nullptr);
        return last && last->GetTrackCount(false) > 0 ? last->GetTrack(last->GetTrackCount(false) - 1) : nullptr;
    }
    CMidiPart* const part = track->GetPart();
    const int index = part ? part->GetTrackIndex(track) : -1;
    if (index < 0 || GetPartIndex(part) < 0)
        return nullptr;
    if (index > 0)
        return part->GetTrack(index - 1);
    CMidiPart* const prev = GetPrevPart(part);
    return prev && prev->GetTrackCount(false) > 0 ? prev->GetTrack(prev->GetTrackCount(false) - 1) : nullptr;
}

void CMidi::FlushAllParts(bool renderGroups)
{
    // The loop runs over the live vector, so a flush must not insert or remove parts; the same
    // holds for the visitor in ForEachSelectionChild.
    for (CMidiPart* part : m_parts)
        part->Flush(renderGroups);
}

void CMidi::ForEachSelectionChild(const ChildVisitor& visit)
{
    for (CMidiPart* part : m_parts)
        visit(*part);
}

} // namespace jx
