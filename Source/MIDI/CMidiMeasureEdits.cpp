// A MIDI measure's edits: a new event made here, deletion, the redistribution of a single track's
// events into the tracks of their channels, the automatic drum content, and
// the selection of its events.
#include "CMidiMeasure.h"

#include "CMidi.h"
#include "CMidiControlEvent.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "IMidiDrumPlan.h"
#include "IMidiEditOperations.h"
#include "MidiEventFactory.h"
#include "Operations/CEditTransaction.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>
#include <set>
#include <utility>

namespace jx {

namespace {

constexpr UINT kStepRemoveMidiMeasure = 44177;
constexpr int kPanController = 10;
constexpr int kVolumeController = 7;
// Drum notes give their fraction and length in thousandths of a beat: with a beat of 480 ticks,
// 500 comes to 240 ticks.
constexpr int kThousandths = 1000;

// Status and subtype are tested together, because the subtype number stands for a meta type just
// when the status is midiMeta.
bool IsEndOfTrackEvent(const CMidiTrackEvent& event)
{
    return event.GetStatusValue() == midiMeta && event.GetSubType() == midiMetaEndOfTrack;
}

} // namespace

// The factory picks the class from status and kind. When it makes nothing, the result is null and
// the measure stays as it was.
CMidiTrackEvent* CMidiMeasure::CreateEvent(MidiId id, int offset, int status, int kind)
{
    CMidiTrackEvent* event = CreateMidiEvent(id, status, kind);
    if (!event)
        return nullptr;
    // Played and written offset start out equal. They are set before AddEvent so that the measure
    // receives the event at its final place.
    event->SetTimes(offset, offset);
    AddEvent(event);
    return event;
}

// ---- Deletion ------------------------------------------------------------------------------------

bool CMidiMeasure::IsKeptByDelete(const CMidiTrackEvent& event) const
{
    // An end event goes with its start.
    if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(&event); end && end->GetStart())
        return true;
    // Without a staff nothing further is protected, so the end of track and the instrument's
    // program change go as well.
    if (!m_pTrack || !m_pTrack->GetStaff())
        return false;
    const auto* program = dynamic_cast<const CMidiProgramChange*>(&event);
    return (program && program->FollowsInstrument()) || IsEndOfTrackEvent(event);
}

// Key signatures go too; Clear is the variant that can spare them.
void CMidiMeasure::DeleteEvents(CEditTransaction& transaction)
{
    DeleteEventsExcept(transaction, false);
}

// Key signatures survive when the track has a staff; on a track without one this does the same as
// DeleteEvents.
void CMidiMeasure::Clear(CEditTransaction& transaction)
{
    DeleteEventsExcept(transaction, m_pTrack && m_pTrack->GetStaff());
}

void CMidiMeasure::DeleteEventsExcept(CEditTransaction& transaction, bool keepKeys)
{
    // The groups let go of the measure first, so that none is still attached while the events they
    // act on disappear.
    DetachNoteGroups();
    const auto kept = [&](const CMidiTrackEvent& event) {
        return IsKeptByDelete(event) ||
               (keepKeys && event.GetStatusValue() == midiMeta && event.GetSubType() == midiMetaKeySignature);
    };
    std::set<const CMidiTrackEvent*> tried;
    // The search starts again from the front after each deletion, because deleting one event can
    // change m_events under a running iterator and take other events along, such as the end event
    // of a note. An event found once goes into tried, so one that stays in the list cannot hold
    // the loop up.
    for (;;) {
        const auto found = std::find_if(m_events.begin(), m_events.end(), [&](const CMidiTrackEvent* event) {
            return !kept(*event) && !tried.count(event);
        });
        if (found == m_events.end())
            return;
        CMidiTrackEvent* const event = *found;
        // An event that refuses to go is not offered twice.
        tried.insert(event);
        // Generated events are destroyed directly and leave nothing in the transaction; the others
        // go through their own Delete, which receives it.
        if (event->GetGenerator())
            RemoveEvent(event, true);
        else
            event->Delete(transaction);
    }
}

// Events, measure and the track's end event change between one Begin and End, so they form a
// single step. The end of track is brought up to date last, when the measure is already gone from
// the track.
void CMidiMeasure::Delete(CEditTransaction& transaction)
{
    transaction.Begin(kStepRemoveMidiMeasure);
    DeleteEvents(transaction);
    // The track is read before DeleteMeasure, since this measure's own links can't be relied on
    // afterwards.
    CMidiTrack* const track = m_pTrack;
    GetMidiEditOperations().DeleteMeasure(transaction, *this);
    if (track)
        track->UpdateEndOfTrack(transaction, false);
    transaction.End();
}

// No transaction is involved, so this can't be undone. With deleteThem false the events are just
// taken out and their ownership passes to the caller. Reading the front anew in each round copes
// with a removal that takes further events along.
void CMidiMeasure::DeleteAllEvents(bool deleteThem)
{
    DetachNoteGroups();
    while (!m_events.empty())
        RemoveEvent(m_events.front(), deleteThem);
}

// ---- Redistribution -----------------------------------------------------------------------------------

void CMidiMeasure::MoveEventsToTracks(const std::vector<CMidiTrack*>& tracksByChannel, CMidiTrack* defaultTrack)
{
    if (!m_pTrack || !m_pSystem)
        return;
    // The loop below removes events from m_events, so it runs over a copy. Note-off events are
    // left out and are not assigned a track of their own.
    std::vector<CMidiTrackEvent*> events;
    for (CMidiTrackEvent* event : m_events)
        if (event->GetStatusValue() != midiNoteOff)
            events.push_back(event);
    CMidiPart* const part = m_pTrack->GetPart();
    CMidiTrack* const firstTrack = part ? part->GetFirstTrack() : nullptr;
    // The mask keeps the channel within 0 to 15. A list that is too short, or a null entry in it,
    // leads to the default track: channel 9 with a list of four tracks gives defaultTrack.
    const auto channelTrack = [&](const MidiInstrument& instrument) {
        const auto channel = static_cast<std::size_t>(instrument.GetChannel() & 15);
        return channel < tracksByChannel.size() && tracksByChannel[channel] ? tracksByChannel[channel] : defaultTrack;
    };
    // Keys are spread once every event has moved: spreading may delete an
    // event of this measure that the list still holds.
    std::vector<std::pair<int, int>> keys;
    for (CMidiTrackEvent* event : events) {
        CMidiTrack* target = defaultTrack;
        // A channel event with an instrument follows its channel. Meta events are sorted by type,
        // and whatever matches no case keeps the default track.
        if (const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event); channelEvent && channelEvent->GetInstrument()) {
            target = channelTrack(*channelEvent->GetInstrument());
        } else if (event->GetStatusValue() == midiMeta) {
            switch (event->GetSubType()) {
            // Naming the present track as target makes the test below skip the event, so the end
            // of track stays here.
            case midiMetaEndOfTrack: target = m_pTrack; break;
            case midiMetaTempo:
            case midiMetaTimeSignature: target = firstTrack; break;
            case midiMetaKeySignature:
                target = firstTrack;
                if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(event))
                    keys.emplace_back(key->GetSharps(), key->GetMode());
                break;
            case midiMetaInstrumentName:
                if (const auto* named = dynamic_cast<const CMidiInstrumentNameText*>(event); named && named->GetInstrument())
                    target = channelTrack(*named->GetInstrument());
                break;
            default: break;
            }
        }
        // A null target, for instance when there is no default track, leaves the event where it
        // is.
        if (target && target != m_pTrack) {
            CMidiMeasure* const measure = m_pSystem->GetTrackMeasure(*target);
            if (measure && measure != this) {
                // Passing false keeps the event alive, because the other measure takes it over in
                // the next statement.
                RemoveEvent(event, false);
                measure->AddEvent(event);
            }
        }
    }
    // Every track of the column plays in the key the file set.
    for (const auto& [sharps, mode] : keys)
        for (int index = 0; index < m_pSystem->GetTrackSlotCount(); ++index)
            m_pSystem->SetKeySignatureEvent(index, sharps, mode);
}

// ---- Drum pattern -----------------------------------------------------------------------------------------

void CMidiMeasure::FillFromDrumPattern(IMidiDrumPattern* pattern)
{
    // Each link may be missing. Without a drum instrument the controllers get fixed values and the
    // new events a null instrument.
    CMidi* const midi = GetMidi();
    CMidiInstrumentList* const list = midi ? midi->GetInstrumentList() : nullptr;
    MidiInstrument* const drum = list ? list->GetDrumInstrument() : nullptr;
    const bool first = !m_pPrev;

    // The first measure keeps one pan and one volume controller.
    CMidiControlEvent* kept[2] = {nullptr, nullptr};
    if (first) {
        const int numbers[2] = {kPanController, kVolumeController};
        for (int k = 0; k < 2; ++k) {
            kept[k] = dynamic_cast<CMidiControlEvent*>(FindNextEvent(nullptr, midiControlChange, numbers[k]));
            if (kept[k]) {
                // The controller is taken out alive, so that DeleteAllEvents below does not
                // destroy it; until AddEvent it belongs to this method.
                RemoveEvent(kept[k], false);
                continue;
            }
            // Both are 14-bit controllers: the 7-bit value is the coarse part.
            const int value = drum ? (k == 0 ? drum->GetPan() : drum->GetVolume()) : (k == 0 ? 64 : 100);
            // Shifting by 7 puts the value in the upper half of the 14 bits: pan 64 becomes 8192
            // and volume 100 becomes 12800.
            kept[k] = new CMidiControlEvent(midi ? midi->NewObjectId() : 0, numbers[k], (value & 127) << 7);
            kept[k]->SetInstrument(drum);
        }
    }
    DeleteAllEvents(true);
    // Without a pattern the measure ends up empty, and the controllers held back have no other
    // owner, so they are freed here.
    if (!pattern) {
        delete kept[0];
        delete kept[1];
        return;
    }
    for (CMidiControlEvent* controller : kept)
        if (controller)
            AddEvent(controller);
    if (!m_pSystem)
        return;

    const std::int64_t length = m_pSystem->GetMeasureLength();
    // A numerator of at least 1 keeps the division below valid. A length of 1920 ticks with
    // numerator 4 gives a beat of 480.
    const int numerator = std::max(m_pSystem->GetNumerator(), 1);
    const std::int64_t beat = length / numerator;
    const CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    int bar = part ? std::max(part->GetSystemFirstMeasure(m_pSystem), 0) : 0;
    std::int64_t t = 0;
    // One measure object can span several bars: bar is the number handed to the pattern, and t is
    // the tick where that bar begins within this measure.
    for (int m = 0; m < m_pSystem->GetMeasureCount(); ++m, ++bar, t += length) {
        pattern->SelectBar(bar);
        MidiDrumNote drumNote;
        while (pattern->NextNote(drumNote)) {
            // With a beat of 480, beat 2 and fraction 500 give 960 + 240 = 1200. A start at or
            // beyond the bar's length ends the bar, and its remaining notes are not fetched.
            const std::int64_t start = beat * drumNote.beat + beat * drumNote.fraction / kThousandths;
            if (start >= length)
                break;
            // A note lasts at least one tick and is cut at the bar line: one of 480 ticks starting
            // at 1800 in a bar of 1920 keeps 120.
            std::int64_t noteLength = std::max<std::int64_t>(beat * drumNote.length / kThousandths, 1);
            noteLength = std::min(noteLength, length - start);
            if (noteLength < 1)
                continue;
            auto* note = new CMidiNote(midi ? midi->NewObjectId() : 0, drumNote.pitch, drumNote.velocity,
                                       static_cast<int>(t + start), static_cast<int>(noteLength));
            note->SetInstrument(drum);
            AddEvent(note);
        }
    }
}

// ---- Selection --------------------------------------------------------------------------------------------

void CMidiMeasure::MarkAll(bool withSelf)
{
    if (withSelf)
        Mark();
    for (CMidiTrackEvent* event : m_events)
        event->Mark();
}

void CMidiMeasure::UnmarkAll(bool withSelf)
{
    for (CMidiTrackEvent* event : m_events)
        event->Unmark();
    if (withSelf)
        Unmark();
}

// Offsets count from the start of the measure, and a negative start or end leaves that side open.
// Events outside the range keep the selection state they had.
void CMidiMeasure::SelectRange(int start, int end, unsigned channelMask)
{
    if (start < GetLength())
        SetSelectedRange(start, end);
    else
        SetSelectedRange(-1, -1);
    Select();
    for (CMidiTrackEvent* event : m_events) {
        if (start >= 0 && event->GetOffset() < start)
            continue;
        // Stopping here relies on m_events being sorted by offset. An event exactly at end is
        // still selected.
        if (end >= 0 && event->GetOffset() > end)
            break;
        const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event);
        const int channel = channelEvent ? channelEvent->GetChannel() : -1;
        // Events without a channel are selected whatever the mask says. For the others bit number
        // channel decides, so channel 9 needs 512 in the mask; the remainder keeps the shift
        // within 32 bits.
        if (channel < 0 || (channelMask >> (channel % 32)) & 1u)
            event->Select();
    }
}

void CMidiMeasure::SelectAll(bool withSelf)
{
    // The pair -1, -1 stands for no partial range, so an earlier SelectRange leaves no trace.
    SetSelectedRange(-1, -1);
    if (withSelf)
        Select();
    for (CMidiTrackEvent* event : m_events)
        event->Select();
}

void CMidiMeasure::DeselectAll(bool withSelf)
{
    SetSelectedRange(-1, -1);
    for (CMidiTrackEvent* event : m_events)
        event->Deselect();
    if (withSelf)
        Deselect();
}

void CMidiMeasure::SetSavedSelectionAll(bool value, bool withSelf)
{
    for (CMidiTrackEvent* event : m_events)
        event->SetSavedSelection(value);
    if (withSelf)
        SetSavedSelection(value);
}

void CMidiMeasure::SaveSelectionAll(bool withSelf)
{
    for (CMidiTrackEvent* event : m_events)
        event->SaveSelection();
    if (withSelf)
        SaveSelection();
}

} // namespace jx
