/*
 * Connects the instrument list with the output router, the tracks and the playback output. Lookups
 * by channel first let the router settle any pending allocation, so that the channels they compare
 * are current. Creating, deleting and sending are left to the functions of CMidiInstrumentRef, and
 * the loops here only choose the instruments and tracks to hand over.
 */
#include "CMidiInstrumentListRef.h"

#include "CMidi.h"
#include "CMidiInstrumentRef.h"
#include "CMidiTrack.h"
#include "IMidiOutputRouter.h"
#include "IMidiTrackEvents.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CStaff.h"

#include <algorithm>
#include <map>
#include <vector>

namespace jx {

// Null when the list's rendition is not a CMidi; callers check for that.
CMidi* CMidiInstrumentListRef::GetMidi() const
{
    return dynamic_cast<CMidi*>(m_list.GetMidi());
}

bool CMidiInstrumentListRef::AllocateChannels()
{
    if (!m_list.GetDocument())
        return true;
    IMidiOutputRouter& router = GetMidiOutputRouter();
    // This check runs before any flag is cleared, so a refused allocation stays pending for a
    // later call.
    for (std::size_t i = 0; i < m_list.GetCount(); ++i)
        if (router.KnowsInstrument(m_list.GetAt(i)))
            return false;
    bool pending = false;
    // The loop does not stop at the first pending flag, because each one has to be cleared.
    for (std::size_t i = 0; i < m_list.GetCount(); ++i) {
        pending = pending || m_list.GetAt(i).allocationPending;
        m_list.GetAt(i).allocationPending = false;
    }
    if (!pending)
        return true;
    // Sorting comes before the router walks the rendition, as it may change the order of the
    // instruments.
    m_list.SortForAllocation();
    CMidi* midi = GetMidi();
    return midi ? router.AssignChannels(*midi) : true;
}

TListedInstrument* CMidiInstrumentListRef::FindByChannel(int channel)
{
    // The result is ignored: when the allocation is refused, the search uses the channels as they
    // stand.
    if (m_list.GetDocument())
        AllocateChannels();
    return m_list.FindFirstOnChannel(channel);
}

TListedInstrument* CMidiInstrumentListRef::GetTrackInstrument(CEditTransaction& transaction, CMidiTrack& track,
                                                              int channel, int program, bool percussion)
{
    // A staff track takes its instrument from the staff, so its channel number serves as a voice:
    // 5 becomes 3, -1 becomes 0.
    if (auto* staff = dynamic_cast<CStaff*>(track.GetScorePartner()))
        return m_list.GetStaffInstrument(*staff, std::clamp(channel, 0, CStaff::kVoiceCount - 1));
    channel = channel < 0 ? 0 : channel > 16 ? 15 : channel;
    if (TListedInstrument* found = FindByChannel(channel))
        return found;
    CMidi* midi = GetMidi();
    // Without a rendition nothing can be inserted and the answer is null.
    TListedInstrument* made =
        midi ? CreateMidiInstrument(transaction, *midi, program, GetMidiOutputRouter().GetFirstEnabledDevice(),
                                    channel, percussion, false)
             : nullptr;
    if (made)
        made->Sound().m_nTransposition = 0;
    return made;
}

// Each deletion opens its own step inside the outer one, so the clean-up is undone as a whole. The
// drum instrument stays even with no uses.
void CMidiInstrumentListRef::DeleteUnusedInstruments(CEditTransaction& transaction)
{
    // A copy: the deletions change the list.
    std::vector<TListedInstrument*> unused;
    for (std::size_t i = 0; i < m_list.GetCount(); ++i) {
        TListedInstrument& instrument = m_list.GetAt(i);
        if (instrument.eventUses <= 0 && &instrument != m_list.GetDrumInstrumentIfAny())
            unused.push_back(&instrument);
    }
    transaction.Begin(CMidiInstrumentRef::kIdsDeleteInstrument);
    for (TListedInstrument* instrument : unused)
        DeleteMidiInstrument(*instrument, transaction);
    transaction.End();
}

// Instruments without events are passed over here, whereas the sustain release below goes to the
// unused ones as well.
void CMidiInstrumentListRef::SendSetupAll()
{
    for (std::size_t i = 0; i < m_list.GetCount(); ++i)
        if (m_list.GetAt(i).eventUses > 0)
            CMidiInstrumentRef(m_list.GetAt(i)).SendSetup();
}

void CMidiInstrumentListRef::SendSustainOffAll()
{
    for (std::size_t i = 0; i < m_list.GetCount(); ++i)
        CMidiInstrumentRef(m_list.GetAt(i)).SendSustainOff();
}

void CMidiInstrumentListRef::UpdateAtTime(std::int64_t tick)
{
    // Tracks are visited in order and a later one overwrites the entry, so the last user of each
    // instrument remains.
    std::map<const TListedInstrument*, const CMidiTrack*> lastTrack;
    IMidiTrackEvents& events = GetMidiTrackEvents();
    if (CMidi* midi = GetMidi()) {
        for (const CMidiTrack* track = midi->GetFirstTrack(); track; track = midi->GetNextTrack(track))
            for (std::size_t i = 0; i < m_list.GetCount(); ++i)
                if (events.GetInstrumentUseCount(*track, m_list.GetAt(i)) > 0)
                    lastTrack[&m_list.GetAt(i)] = track;
    }
    for (std::size_t i = 0; i < m_list.GetCount(); ++i) {
        TListedInstrument& instrument = m_list.GetAt(i);
        if (instrument.eventUses <= 0)
            continue;
        const auto found = lastTrack.find(&instrument);
        // An instrument counted as used but found in no track gets null, which makes the updates
        // fall back to their defaults.
        const CMidiTrack* track = found != lastTrack.end() ? found->second : nullptr;
        CMidiInstrumentRef playing(instrument);
        playing.UpdatePan(track, tick);
        playing.UpdateVolume(track, tick);
        playing.UpdateCurrentProgram(track, tick);
    }
}

} // namespace jx
