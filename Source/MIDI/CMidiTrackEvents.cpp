// A MIDI track's searches across its measures and its count of events per
// instrument with the automatic program changes that follow from it.
#include "CMidiTrack.h"

#include "CMidi.h"
#include "MidiHints.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "Skeleton/CStaff.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>
#include <cstdint>

namespace jx {

// ---- Searches ---------------------------------------------------------------------------------

CMidiTrackEvent* CMidiTrack::GetNextEvent(const CMidiTrackEvent* event) const
{
    CMidiMeasure* measure = event ? event->GetMeasure() : m_pFirstMeasure;
    // A starting event must sit in a measure of this track; otherwise there is no next event to
    // speak of.
    if (event && (!measure || measure->GetTrack() != this))
        return nullptr;
    // Only the first measure is searched from the given event. Clearing it makes each later
    // measure start from its own beginning.
    for (; measure; measure = measure->GetNext(), event = nullptr)
        if (CMidiTrackEvent* next = measure->GetNextEvent(event))
            return next;
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::GetPrevEvent(const CMidiTrackEvent* event) const
{
    CMidiMeasure* measure = event ? event->GetMeasure() : m_pLastMeasure;
    if (event && (!measure || measure->GetTrack() != this))
        return nullptr;
    for (; measure; measure = measure->GetPrev(), event = nullptr)
        if (CMidiTrackEvent* prev = measure->GetPrevEvent(event))
            return prev;
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::FindNextEvent(const CMidiTrackEvent* after, int status, int subType) const
{
    CMidiMeasure* measure = after ? after->GetMeasure() : m_pFirstMeasure;
    if (after && (!measure || measure->GetTrack() != this))
        return nullptr;
    for (; measure; measure = measure->GetNext(), after = nullptr)
        if (CMidiTrackEvent* found = measure->FindNextEvent(after, status, subType))
            return found;
    return nullptr;
}

CMidiTrackEvent* CMidiTrack::FindPrevEvent(const CMidiTrackEvent* before, int status, int subType) const
{
    // A search from an event starts in that event's own measure, since an earlier match may lie
    // there. A search from the end can jump straight to the last measure holding the kind.
    CMidiMeasure* measure = before ? before->GetMeasure() : HolderAtOrBefore(m_pLastMeasure, status, subType);
    if (before && (!measure || measure->GetTrack() != this))
        return nullptr;
    for (; measure; measure = HolderAtOrBefore(measure->GetPrev(), status, subType), before = nullptr)
        if (CMidiTrackEvent* found = measure->FindPrevEvent(before, status, subType))
            return found;
    return nullptr;
}

// Starts in the column found for the tick and goes back measure by measure. Callers that want an
// event at the tick itself included pass tick + 1.
CMidiTrackEvent* CMidiTrack::FindLastEventBefore(std::int64_t tick, int status, int subType) const
{
    if (!m_pPart)
        return nullptr;
    const CMidiSystem* system = m_pPart->FindSystem(tick, 0);
    if (!system)
        system = m_pPart->FindSystemFrom(m_pPart->GetFirstSystem(), tick, 0);
    if (!system)
        return nullptr;
    for (CMidiMeasure* measure = HolderAtOrBefore(system->GetTrackMeasure(*this), status, subType); measure;
         measure = HolderAtOrBefore(measure->GetPrev(), status, subType)) {
        const CMidiSystem* column = measure->GetSystem();
        // The offset is taken anew for each column and grows on the way back: tick 5000 is 1160 in
        // a column starting at 3840 and 3080 in one starting at 1920. The clamp keeps a 64-bit
        // distance from wrapping when it is passed as an int.
        const std::int64_t offset = tick - (column ? column->GetStart() : 0);
        const int clamped = offset > INT32_MAX ? INT32_MAX : offset < INT32_MIN ? INT32_MIN : static_cast<int>(offset);
        if (CMidiTrackEvent* found = measure->FindLastEventBefore(clamped, status, subType))
            return found;
    }
    return nullptr;
}

// Gives the slot from 0 to 3 under which measures count and remember a kind, or -1 for a kind
// without an index. The slot also picks the entry in m_indexGenerations.
int CMidiTrack::IndexedKind(int status, int subType)
{
    if (status == midiProgramChange)
        return subType == 0 ? 0 : -1;
    if (status != midiMeta)
        return -1;
    switch (subType) {
    case midiMetaTempo: return 1;
    case midiMetaTimeSignature: return 2;
    case midiMetaKeySignature: return 3;
    default: return -1;
    }
}

// Finds the nearest measure, from the given one backwards, that holds the kind. A kind without an
// index returns the given measure unchanged, so the callers' loops become plain walks. If among
// ten measures only the second holds a tempo, a search from the tenth walks back to it and notes
// it in measures ten to three; the next search from any of those ends at once.
CMidiMeasure* CMidiTrack::HolderAtOrBefore(CMidiMeasure* measure, int status, int subType) const
{
    const int kind = IndexedKind(status, subType);
    if (kind < 0 || !measure)
        return measure;
    const std::uint64_t generation = m_indexGenerations[static_cast<std::size_t>(kind)];
    // Back to a measure that holds the kind or remembers its holder.
    CMidiMeasure* stop = measure;
    CMidiMeasure* holder = nullptr;
    for (; stop; stop = stop->GetPrev()) {
        // The measure's own count is tested before its memo, so a measure holding the kind is
        // itself the answer whatever it remembers.
        if (stop->GetIndexedCount(kind) > 0) {
            holder = stop;
            break;
        }
        if (const CMidiMeasure::THolderMemo& memo = stop->HolderMemo(kind); memo.generation == generation) {
            holder = memo.holder;
            break;
        }
    }
    // The stopping measure is left out, as it either holds the kind or has a current memo. A null
    // holder is stored too, so a kind that is absent is not searched for again.
    for (CMidiMeasure* walked = measure; walked != stop; walked = walked->GetPrev())
        walked->HolderMemo(kind) = {generation, holder};
    return holder;
}

void CMidiTrack::ForgetHolders()
{
    // Raising the numbers makes every memo stale without visiting the measures. Memos keep plain
    // measure pointers, so they have to be outdated before a remembered holder goes away or loses
    // its last event of the kind.
    for (std::uint64_t& generation : m_indexGenerations)
        ++generation;
}

CMidiTrackEvent* CMidiTrack::FindEventAt(std::int64_t tick, int status, int subType) const
{
    // With no earlier match this is null, and the search below starts at the track's beginning.
    // For tick 960 and matches at 480 and 1440, the next one found is 1440, its time differs, and
    // the result is null.
    const CMidiTrackEvent* before = FindLastEventBefore(tick, status, subType);
    CMidiTrackEvent* found = FindNextEvent(before, status, subType);
    return found && found->GetTime() == tick ? found : nullptr;
}

CMidiNote* CMidiTrack::GetFirstNote() const
{
    return dynamic_cast<CMidiNote*>(FindNextEvent(nullptr, midiNoteOn, 0));
}

CMidiNote* CMidiTrack::GetLastNote() const
{
    return dynamic_cast<CMidiNote*>(FindPrevEvent(nullptr, midiNoteOn, 0));
}

// ---- Instrument uses -----------------------------------------------------------------------------

bool CMidiTrack::HasAutomaticProgramChanges() const
{
    return GetStaff() || IsDrumTrack();
}

CMidiProgramChange* CMidiTrack::FindFollowingProgramChange(const MidiInstrument* instrument) const
{
    for (CMidiTrackEvent* event = FindNextEvent(nullptr, midiProgramChange, 0); event;
         event = FindNextEvent(event, midiProgramChange, 0)) {
        auto* program = dynamic_cast<CMidiProgramChange*>(event);
        // A program change that does not follow its instrument is skipped, even when it names the
        // same one.
        if (program && program->FollowsInstrument() && program->GetInstrument() == instrument)
            return program;
    }
    return nullptr;
}

void CMidiTrack::SendInstrumentsHint()
{
    CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
    if (!midi)
        return;
    CMidiHint hint(midiHintTrackInstruments, this);
    midi->SendHint(midiHintTrackInstruments, &hint);
}

void CMidiTrack::AddEventUse(MidiInstrument* instrument)
{
    if (!instrument)
        return;
    // Counted before the change is inserted, so a nested call for the new change's own use sees 2
    // and adds no second one.
    const int count = ++m_instrumentUses[instrument];
    if (count != 1 || !HasAutomaticProgramChanges() || !m_pFirstMeasure || FindFollowingProgramChange(instrument))
        return;
    CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
    auto* program = new CMidiProgramChange(midi ? midi->NewObjectId() : 0);
    program->SetFollowsInstrument(true);
    m_pFirstMeasure->AddEvent(program);
    // Set after the change is in the measure, because an event reaches its track only through its
    // measure.
    program->SetInstrument(instrument);
}

void CMidiTrack::AddNoteUse(MidiInstrument* instrument)
{
    if (!instrument)
        return;
    // A note counts both as an event and as a note. The hint goes out only when the first note of
    // an instrument arrives, not for each further one.
    AddEventUse(instrument);
    if (++m_noteUses[instrument] == 1)
        SendInstrumentsHint();
}

void CMidiTrack::RemoveEventUse(MidiInstrument* instrument)
{
    int* const count = m_instrumentUses.Find(instrument);
    if (!count)
        return;
    // The new count is stored or erased before the automatic change is removed, as that removal
    // can come back here for the change's own use. With one note and its automatic change the
    // count is 2; removing the note leaves 1, so the change is taken out and deleted as well.
    const int remaining = std::max(*count - 1, 0);
    if (remaining == 0)
        m_instrumentUses.Erase(instrument);
    else
        *count = remaining;
    // The one use left is the automatic program change itself.
    if (remaining < 2 && HasAutomaticProgramChanges())
        if (CMidiProgramChange* program = FindFollowingProgramChange(instrument))
            if (CMidiMeasure* measure = program->GetMeasure())
                measure->RemoveEvent(program, true);
}

void CMidiTrack::RemoveNoteUse(MidiInstrument* instrument)
{
    RemoveEventUse(instrument);
    int* const count = m_noteUses.Find(instrument);
    if (!count)
        return;
    // Listeners hear only of the last note leaving, the counterpart of the hint in AddNoteUse.
    if (--*count > 0)
        return;
    m_noteUses.Erase(instrument);
    SendInstrumentsHint();
}

int CMidiTrack::GetInstrumentUseCount(const MidiInstrument* instrument) const
{
    return m_instrumentUses.Count(instrument);
}

int CMidiTrack::GetNoteUseCount(const MidiInstrument* instrument) const
{
    return m_noteUses.Count(instrument);
}

MidiInstrument* CMidiTrack::GetInstrument() const
{
    // The sources are tried in order: the first program change, the first note, the list's entry
    // for voice 0 of the staff, and last the first instrument in the use table. A program change
    // or note without an instrument passes the choice on, and a track with none of these gives
    // null.
    if (const auto* program = dynamic_cast<const CMidiEvent*>(FindNextEvent(nullptr, midiProgramChange, 0));
        program && program->GetInstrument())
        return program->GetInstrument();
    if (const CMidiNote* note = GetFirstNote(); note && note->GetInstrument())
        return note->GetInstrument();
    if (const CStaff* staff = GetStaff()) {
        const CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
        if (const CMidiInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr)
            if (MidiInstrument* instrument = list->FindByStaffVoice(*staff, 0))
                return instrument;
    }
    return m_instrumentUses.empty() ? nullptr : m_instrumentUses.begin()->first;
}

MidiInstrument* CMidiTrack::GetInstrumentAt(std::int64_t tick) const
{
    // On a track with a staff the tick is ignored, and one instrument stands for the whole track.
    if (GetStaff())
        return GetInstrument();
    // The added tick lets a change exactly at the given tick count as in force.
    const auto* program = dynamic_cast<const CMidiEvent*>(FindLastEventBefore(tick + 1, midiProgramChange, 0));
    return program ? program->GetInstrument() : nullptr;
}

CMidiProgramChange* CMidiTrack::FindChannelProgramChange(std::int64_t tick, int channel, int port) const
{
    for (CMidiTrackEvent* event = FindLastEventBefore(tick + 1, midiProgramChange, 0); event;
         event = FindPrevEvent(event, midiProgramChange, 0)) {
        auto* program = dynamic_cast<CMidiProgramChange*>(event);
        const MidiInstrument* instrument = program ? program->GetInstrument() : nullptr;
        // Only the low four bits of the instrument's channel are compared, so 19 matches 3 and the
        // argument must lie between 0 and 15. Going backwards makes the latest matching change
        // win.
        if (instrument && (instrument->GetChannel() & 15) == channel && instrument->GetPort() == port)
            return program;
    }
    return nullptr;
}

MidiInstrument* CMidiTrack::FindChannelInstrument(std::int64_t tick, int channel, int port) const
{
    const CMidiProgramChange* program = FindChannelProgramChange(tick, channel, port);
    return program ? program->GetInstrument() : nullptr;
}

} // namespace jx
