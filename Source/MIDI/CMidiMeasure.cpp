// A MIDI measure's events: the attach and detach protocol, the event order
// and the searches.
#include "CMidiMeasure.h"

#include "CMidi.h"
#include "CMidiEvent.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "MidiEventOrder.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace jx {

CMidiMeasure::~CMidiMeasure()
{
    DetachNoteGroups();
    while (!m_events.empty())
        RemoveEvent(m_events.front(), true);
    DetachPartner();
}

CMidi* CMidiMeasure::GetMidi() const
{
    const CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    return part ? part->GetMidi() : nullptr;
}

std::int64_t CMidiMeasure::GetLength() const
{
    return m_pSystem ? m_pSystem->GetLength() : 0;
}

std::int64_t CMidiMeasure::GetBeatLength() const
{
    return m_pSystem && GetMidi() ? m_pSystem->GetBeatTicks() : 0;
}

std::int64_t CMidiMeasure::ScoreToTicks(std::int64_t duration) const
{
    const CMidi* midi = GetMidi();
    const std::int64_t division = midi ? midi->GetDivision() : CMidi::kDefaultDivision;
    return duration * division / 43008;
}

MidiTimeSignature CMidiMeasure::GetTimeSignature() const
{
    return m_pSystem ? m_pSystem->GetTimeSignature() : MidiTimeSignature{};
}

// ---- Attach and detach -------------------------------------------------------------------------

CMidiMeasure::EventList::const_iterator CMidiMeasure::Find(const CMidiTrackEvent* event) const
{
    // From both ends at once: reading and editing mostly move the latest
    // events, a teardown removes the first ones.
    auto front = m_events.begin();
    auto back = m_events.end();
    while (front != back) {
        if (*front == event)
            return front;
        if (--back == front)
            break;
        if (*back == event)
            return back;
        ++front;
    }
    return m_events.end();
}

void CMidiMeasure::CountIndexed(const CMidiTrackEvent& event, int change)
{
    const int kind = CMidiTrack::IndexedKind(event.GetStatusValue(), event.GetSubType());
    if (kind < 0)
        return;
    int& count = m_indexedCounts[static_cast<std::size_t>(kind)];
    count += change;
    // Only the first event of the kind and the last one change what the
    // track's lookups find.
    if (m_pTrack && (change > 0 ? count == 1 : count == 0))
        m_pTrack->OnIndexedHoldersChanged(kind);
}

namespace {

// The anchor's place, looked for outwards from where a moved event stood:
// an end event's anchor, its start, is mostly just before it.
CMidiMeasure::EventList::const_iterator FindAround(const CMidiMeasure::EventList& events,
                                                  CMidiMeasure::EventList::const_iterator near,
                                                  const CMidiTrackEvent* anchor)
{
    for (auto it = near; it != events.begin();)
        if (*--it == anchor)
            return it;
    return std::find(near, events.end(), anchor);
}

} // namespace

void CMidiMeasure::CountUse(CMidiTrackEvent* event, bool gained)
{
    const CMidiEvent* channelEvent = event->AsChannelEvent();
    if (!m_pTrack || !channelEvent || !channelEvent->GetInstrument())
        return;
    MidiInstrument* const instrument = channelEvent->GetInstrument();
    const bool note = event->GetStatusValue() == midiNoteOn;
    if (gained)
        note ? m_pTrack->AddNoteUse(instrument) : m_pTrack->AddEventUse(instrument);
    else
        note ? m_pTrack->RemoveNoteUse(instrument) : m_pTrack->RemoveEventUse(instrument);
}

bool CMidiMeasure::AddEvent(CMidiTrackEvent* event)
{
    if (!event || event->SetMeasure(this))
        return true;
    // The list is kept in order: the new event goes after every event not
    // later than it, where a stable sort would put it. Events mostly come in
    // time order, so the walk from the end is short.
    auto at = m_events.end();
    while (at != m_events.begin() && EventLess(event, *std::prev(at)))
        --at;
    m_events.insert(at, event);
    CountUse(event, true);
    CountIndexed(*event, 1);
    return true;
}

bool CMidiMeasure::RemoveEvent(CMidiTrackEvent* event, bool deleteIt)
{
    if (!event || event->RemoveFromMeasure(this, deleteIt))
        return true;
    if (CMidi* midi = GetMidi())
        midi->ForgetEvent(*event);
    const auto found = Find(event);
    if (found != m_events.end()) {
        m_events.erase(found);
        CountUse(event, false);
        CountIndexed(*event, -1);
    }
    if (deleteIt)
        delete event;
    return true;
}

void CMidiMeasure::PlaceEvent(CMidiTrackEvent* event, CMidiTrackEvent* anchor)
{
    while (event) {
        const auto found = Find(event);
        if (found == m_events.end())
            return;
        // The event's node is set aside and moved back to its place: no
        // node is freed and made again.
        EventList moving;
        const auto near = std::next(found);
        moving.splice(moving.end(), m_events, found);
        const auto anchorAt = anchor ? FindAround(m_events, near, anchor) : m_events.cend();
        if (m_events.empty() || (anchor && anchorAt == m_events.end())) {
            m_events.splice(m_events.end(), moving);
        } else {
            const auto from = anchor ? std::next(anchorAt) : m_events.cbegin();
            const auto at = std::find_if(from, m_events.cend(),
                                         [&](const CMidiTrackEvent* other) { return !EventLess(other, event); });
            m_events.splice(at, moving);
        }
        // The end event finds its own place after its start.
        auto* duration = event->IsDurationEvent() ? dynamic_cast<CMidiDurationEvent*>(event) : nullptr;
        CMidiTrackEvent* const end = duration ? duration->GetEndEvent() : nullptr;
        if (!end || end->GetMeasure() != this)
            return;
        anchor = event;
        event = end;
    }
}

void CMidiMeasure::SortEvents()
{
    m_events.sort(EventLess);
}

void CMidiMeasure::SortEventsByMode(int mode)
{
    if (mode == 1)
        SortEventsWritten();
    else
        SortEvents();
}

void CMidiMeasure::SortEventsWritten()
{
    m_events.sort(EventLessWritten);
}

// ---- Searches ---------------------------------------------------------------------------------------

CMidiTrackEvent* CMidiMeasure::GetNextEvent(const CMidiTrackEvent* event) const
{
    if (!event)
        return m_events.empty() ? nullptr : m_events.front();
    auto found = Find(event);
    if (found == m_events.end() || ++found == m_events.end())
        return nullptr;
    return *found;
}

CMidiTrackEvent* CMidiMeasure::GetPrevEvent(const CMidiTrackEvent* event) const
{
    if (!event)
        return m_events.empty() ? nullptr : m_events.back();
    const auto found = Find(event);
    if (found == m_events.end() || found == m_events.begin())
        return nullptr;
    return *std::prev(found);
}

namespace {

bool Matches(const CMidiTrackEvent& event, int status, int subType)
{
    return event.GetStatusValue() == status && event.GetSubType() == subType;
}

} // namespace

CMidiTrackEvent* CMidiMeasure::FindNextEvent(const CMidiTrackEvent* after, int status, int subType) const
{
    for (CMidiTrackEvent* event = GetNextEvent(after); event; event = GetNextEvent(event))
        if (Matches(*event, status, subType))
            return event;
    return nullptr;
}

CMidiTrackEvent* CMidiMeasure::FindPrevEvent(const CMidiTrackEvent* before, int status, int subType) const
{
    for (CMidiTrackEvent* event = GetPrevEvent(before); event; event = GetPrevEvent(event))
        if (Matches(*event, status, subType))
            return event;
    return nullptr;
}

CMidiTrackEvent* CMidiMeasure::FindEventFrom(int offset, int status, int subType) const
{
    for (CMidiTrackEvent* event : m_events)
        if (event->GetOffset() >= offset && Matches(*event, status, subType))
            return event;
    return nullptr;
}

CMidiTrackEvent* CMidiMeasure::FindLastEventBefore(int offset, int status, int subType) const
{
    CMidiTrackEvent* last = nullptr;
    for (CMidiTrackEvent* event : m_events) {
        if (event->GetOffset() >= offset)
            break;
        if (Matches(*event, status, subType))
            last = event;
    }
    return last;
}

CMidiTrackEvent* CMidiMeasure::GetLastEventBefore(int offset, int mode) const
{
    CMidiTrackEvent* last = nullptr;
    for (CMidiTrackEvent* event : m_events)
        if (event->GetOffset(mode) < offset)
            last = event;
    return last;
}

CMidiTrackEvent* CMidiMeasure::GetFirstEventFrom(int offset, int mode) const
{
    for (CMidiTrackEvent* event : m_events)
        if (event->GetOffset(mode) >= offset)
            return event;
    return nullptr;
}

CMidiTrackEvent* CMidiMeasure::FindEventById(MidiId id) const
{
    for (CMidiTrackEvent* event : m_events)
        if (event->GetId() == id)
            return event;
    return nullptr;
}

CMidiNote* CMidiMeasure::FindNote(int offset, int pitch) const
{
    for (CMidiTrackEvent* event : m_events)
        if (event->GetStatusValue() == midiNoteOn && event->GetOffset() == offset)
            if (auto* note = dynamic_cast<CMidiNote*>(event); note && note->GetPitch() == pitch)
                return note;
    return nullptr;
}

// ---- Instrument uses and content ----------------------------------------------------------------------

// A use that comes or goes may add or delete an automatic program change in
// this very list, so the walks go over a copy and skip what left.
void CMidiMeasure::AcquireInstrumentUses()
{
    // Most measures a file makes are empty: no copy for them.
    if (m_events.empty())
        return;
    const std::vector<CMidiTrackEvent*> events(m_events.begin(), m_events.end());
    for (CMidiTrackEvent* event : events)
        if (Find(event) != m_events.end())
            CountUse(event, true);
}

void CMidiMeasure::ReleaseInstrumentUses()
{
    if (m_events.empty())
        return;
    const std::vector<CMidiTrackEvent*> events(m_events.begin(), m_events.end());
    for (CMidiTrackEvent* event : events)
        if (Find(event) != m_events.end())
            CountUse(event, false);
}

void CMidiMeasure::UnlinkEvents()
{
    for (CMidiTrackEvent* event : m_events)
        event->Unlink();
}

void CMidiMeasure::CollectPitches(int& sum, int& count, unsigned char* seen) const
{
    for (const CMidiTrackEvent* event : m_events)
        if (const auto* note = dynamic_cast<const CMidiNote*>(event); note && event->GetStatusValue() == midiNoteOn) {
            sum += note->GetPitch();
            ++count;
            seen[note->GetPitch() & 127] = 1;
        }
}

bool CMidiMeasure::HasSelection() const
{
    return IsSelected() ||
           std::any_of(m_events.begin(), m_events.end(), [](const CMidiTrackEvent* e) { return e->IsSelected(); });
}

bool CMidiMeasure::HasSavedSelection() const
{
    return std::any_of(m_events.begin(), m_events.end(),
                       [](const CMidiTrackEvent* e) { return e->IsSavedSelection(); });
}

void CMidiMeasure::UpdatePitchRange()
{
    m_nLowestPitch = m_nHighestPitch = -1;
    for (const CMidiTrackEvent* event : m_events) {
        // The status first: most events are no note starts, and the cast is
        // the dearer test.
        if (event->GetStatusValue() != midiNoteOn)
            continue;
        const auto* note = dynamic_cast<const CMidiNote*>(event);
        if (!note)
            continue;
        if (m_nLowestPitch < 0) {
            m_nLowestPitch = m_nHighestPitch = note->GetPitch();
            continue;
        }
        // A note that sounds for no time does not widen the range.
        if (note->GetDuration() <= 0)
            continue;
        m_nLowestPitch = std::min(m_nLowestPitch, note->GetPitch());
        m_nHighestPitch = std::max(m_nHighestPitch, note->GetPitch());
    }
}

void CMidiMeasure::CollectVoices()
{
    m_voicesInUse.fill(false);
    for (const CMidiTrackEvent* event : m_events)
        if (const auto* note = dynamic_cast<const CMidiNote*>(event))
            if (note->GetVoice() >= 0 && note->GetVoice() < 4)
                m_voicesInUse[static_cast<std::size_t>(note->GetVoice())] = true;
}

} // namespace jx
