/*
 * Turns a document's events into timed records in the driver's circular buffer and follows them as
 * they are taken. Start places an iterator; Fill, or ScrubFill while scrubbing, writes until there
 * is no more room or nothing left to write, and Refill goes on from the same place. Fill gives its
 * messages sequence numbers with nodes in m_pending, and when a number comes back OnEventTaken
 * turns the nodes into highlights, part positions and output settings. The nodes, highlights and
 * sounding lists hold plain event pointers, so removals in the model must be reported through
 * OnEventRemoved and OnTrackRemoved.
 */
#include "Playback/CMidiPlaybackFeeder.h"

#include "CMidi.h"
#include "CMidiControlEvent.h"
#include "CMidiDurationEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "IMidiOutputRouter.h"
#include "Tables/TListedInstrument.h"
#include "Iterators/CMidiFlatIterator.h"
#include "Iterators/CMidiTrackIterator.h"
#include "Playback/CMidiPlayer.h"
#include "Playback/PlayHints.h"
#include "Timer16.h"

#include <algorithm>
#include <limits>

namespace jx {

namespace {

// One entry for each pitch of each channel, 2048 in all. As an index this number is one past the
// last entry and stands for no entry.
constexpr std::size_t kLatestEndEntries = 16 * 128;
constexpr std::uint32_t kDriverLocate = 0x96000000;
constexpr int kVolumeNumber = 7;
constexpr int kPanNumber = 10;

// What reaches an output: channel messages, and tempo changes of the
// document's tempo track; other meta events and system exclusives do not.
bool IsPlayableEvent(const CMidiTrackEvent& event, const CMidiTrack* tempoTrack)
{
    if (!event.IsExported(0))
        return false;
    const int status = event.GetStatusValue();
    if (status == midiMeta)
        return event.GetSubType() == midiMetaTempo && event.GetTrack() == tempoTrack;
    // Channel messages run from note off up to 0xEF; from 0xF0 on come the system messages.
    return status >= midiNoteOff && status < 0xF0;
}

// A tie continuation sounds on from its note when that was played in the
// same measure or the column just before; reached through a jump it is
// struck again.
bool ContinuesInPlace(const CMidiNote& note, const CMidiSystem* adjacent)
{
    const CMidiNote* from = note.GetTiedFrom();
    if (!from)
        return false;
    const CMidiMeasure* fromMeasure = from->GetMeasure();
    // Without an adjacent column only a tie from within the same measure counts as sounding on.
    return fromMeasure && (fromMeasure == note.GetMeasure() || (adjacent && fromMeasure->GetSystem() == adjacent));
}

// Gives the note an end event belongs to. It is null for an event that is not an end, and for an
// end whose start is not a note.
CMidiNote* StartNoteOf(const CMidiTrackEvent& event)
{
    const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(&event);
    return end ? dynamic_cast<CMidiNote*>(end->GetStart()) : nullptr;
}

// The latest-ends entry of a note: its channel and pitch; none without a channel.
std::size_t LatestEndIndex(const CMidiNote& note)
{
    const MidiInstrument* instrument = note.GetInstrument();
    if (!instrument)
        return kLatestEndEntries;
    // Channel 2 and pitch 60 give 2 * 128 + 60 = 316. The masks keep the result between 0 and
    // 2047.
    return static_cast<std::size_t>(instrument->GetChannel() & 15) * 128 + static_cast<std::size_t>(note.GetPitch() & 127);
}

} // namespace

CMidiPlaybackFeeder::CMidiPlaybackFeeder(CMidiPlayer* player)
    : m_pPlayer(player), m_nBuffer(AllocCircularBuffer16(kBufferRecords))
{
    Reset();
}

CMidiPlaybackFeeder::~CMidiPlaybackFeeder()
{
    if (m_nBuffer)
        FreeCircularBuffer16(m_nBuffer);
}

CMidi* CMidiPlaybackFeeder::GetMidi() const
{
    return m_pPlayer ? m_pPlayer->GetMidi() : nullptr;
}

bool CMidiPlaybackFeeder::BufferFull() const
{
    return IsBufFull16(m_nBuffer) != 0;
}

bool CMidiPlaybackFeeder::IsForward() const
{
    return !m_pIterator || m_pIterator->IsForward();
}

// Drops all that belongs to an earlier run but keeps the buffer, only emptying it. If there is no
// buffer yet, allocation is tried again.
void CMidiPlaybackFeeder::Reset()
{
    if (m_nBuffer)
        ClearCircularBuffer16(m_nBuffer);
    else
        m_nBuffer = AllocCircularBuffer16(kBufferRecords);
    m_pending.clear();
    m_sounding.clear();
    HighlightsOff();
    m_pIterator.reset();
    m_bResume = false;
    m_bEnded = false;
    ZeroLatestEnds();
}

void CMidiPlaybackFeeder::Detach(CMidi* midi)
{
    // The test for null is needed because GetMidi may be null too, and two nulls would compare
    // equal.
    if (midi && midi == GetMidi()) {
        HighlightsOff();
        m_pIterator.reset();
        m_bResume = false;
        m_pending.clear();
        m_sounding.clear();
    }
}

void CMidiPlaybackFeeder::SendHighlight(const MidiPosition& position, bool on)
{
    if (CMidi* midi = GetMidi()) {
        CPlayHighlight hint(position, on);
        midi->SendHint(playHintHighlight, &hint);
    }
}

void CMidiPlaybackFeeder::HighlightsOff()
{
    // Taken out first: a view told of one may reach back into the feeder.
    const std::vector<MidiPosition> highlighted = std::move(m_highlighted);
    m_highlighted.clear();
    for (const MidiPosition& position : highlighted)
        SendHighlight(position, false);
}

void CMidiPlaybackFeeder::ZeroLatestEnds()
{
    if (!m_latestEnds.empty())
        std::fill(m_latestEnds.begin(), m_latestEnds.end(), 0);
}

// One empty list for each part, found by part index. Indexes outside the list are ignored by the
// code that uses it.
void CMidiPlaybackFeeder::ResetSounding()
{
    m_sounding.assign(static_cast<std::size_t>(GetMidi() ? GetMidi()->GetPartCount() : 0), {});
}

// Places the iterator at a written or a performed tick and steps to the first position there.
void CMidiPlaybackFeeder::Position(bool written, std::int64_t tick)
{
    CMidi* midi = GetMidi();
    if (!midi)
        return;
    const bool unfold = !m_pPlayer->IsScrubMode();
    // Unfolding is fixed when the iterator is made, so going into or out of scrub mode needs a new
    // one.
    if (m_pIterator && m_bUnfolded != unfold)
        m_pIterator.reset();
    if (!m_pIterator) {
        m_pIterator = std::make_unique<CMidiFlatIterator>(true, *midi, unfold);
        m_bUnfolded = unfold;
    }
    if (written)
        m_pIterator->SeekColumn(0, tick);
    else
        m_pIterator->Seek(0, tick);
    // Next has already reached the first position. m_bResume makes the following fill use it
    // before stepping on; otherwise the first event would be lost.
    m_bResume = m_pIterator->Next();
    m_bEnded = !m_bResume;
}

// Prepares a run from the player's performance position. In normal playback the buffer is filled
// at once, while in scrub mode nothing is written until ScrubTo moves.
void CMidiPlaybackFeeder::Start()
{
    if (m_latestEnds.empty())
        m_latestEnds.assign(kLatestEndEntries, 0);
    ZeroLatestEnds();
    const std::int32_t position = m_pPlayer ? m_pPlayer->GetPerformancePosition() : 0;
    Position(m_pPlayer && m_pPlayer->IsScrubMode(), position);
    ResetSounding();
    if (m_pPlayer && m_pPlayer->IsScrubMode()) {
        // Until the first move the window between low and high is wide open.
        m_nScrubPosition = position;
        m_nScrubLow = std::numeric_limits<std::int32_t>::min();
        m_nScrubHigh = std::numeric_limits<std::int32_t>::max();
    } else if (m_pPlayer) {
        // A record without messages marks the start, and through Put it also sets m_nLastTime,
        // which LoopBack needs if nothing else gets written.
        Put(position, 0, 0, 0, 0);
        // Nothing to play and no loop: no later notification need be waited for, and the player
        // hears of the empty buffer now.
        if (!Fill())
            m_pPlayer->OnBufferEmpty();
    }
    SetPending_WM_TAKENEVENT16(m_nBuffer, 0);
}

bool CMidiPlaybackFeeder::Refill()
{
    if (m_pPlayer && m_pPlayer->IsScrubMode())
        return ScrubFill();
    // When Fill has nothing more, the answer stays true as long as HasPending says so, and
    // playback is not taken for finished too early.
    return Fill() || HasPending();
}

// Writes one record, with a message for each direction of play. It does not test for room itself.
void CMidiPlaybackFeeder::Put(std::int64_t time, std::uint32_t forward, std::uint32_t backward,
                              std::uint64_t forwardData, std::uint64_t backwardData)
{
    tagCBUFEVENT record;
    record.time = static_cast<std::int32_t>(std::clamp<std::int64_t>(time, 0, std::numeric_limits<std::int32_t>::max()));
    record.forwardMessage = forward;
    record.backwardMessage = backward;
    record.forwardData = forwardData;
    record.backwardData = backwardData;
    PutEvent16(m_nBuffer, &record);
    // The time is kept as it was given, before the clamp to the record's 32 bits.
    m_nLastTime = time;
}

std::uint64_t CMidiPlaybackFeeder::AddPending(const MidiPosition& position)
{
    // Unique in the process: a record of another feeder or of an earlier
    // start can never name a node of this one.
    static std::uint64_t nextSequence = 1;
    // Numbers start at 1, which leaves 0 free to mean a record without a node.
    const std::uint64_t sequence = nextSequence++;
    m_pending.push_back({sequence, position});
    return sequence;
}

// Writes on from the iterator until the buffer is full, the document ends or the stop position is
// passed. False means there is nothing more to write and no loop to go back through.
bool CMidiPlaybackFeeder::Fill()
{
    CMidi* midi = GetMidi();
    if (!midi || !m_pIterator)
        return false;
    if (m_bEnded || m_pIterator->IsAtEnd())
        return LoopBack(m_nLastTime);
    if (BufferFull())
        return true;
    for (;;) {
        // The end is only noted here. The next Fill sees m_bEnded and then either loops or reports
        // that it is done.
        if (!m_bResume && !m_pIterator->Next()) {
            m_bEnded = true;
            return true;
        }
        m_bResume = false;
        const std::int64_t t = m_pIterator->GetTime();
        // Records carry clock time: with an offset of 480, an event at 1440 is written at 960. The
        // stop position is compared with the time before this shift.
        const std::int64_t r = t - m_pPlayer->GetClockOffset();
        const std::int32_t s = m_pPlayer->GetStopPosition();
        // A negative stop means none. With a stop at 1920, events at 1920 are still looked at, and
        // the first one after it loops back or ends the fill.
        if (s >= 0 && s < t)
            return LoopBack(s);
        MidiPosition& position = m_pIterator->GetPosition();
        if (position.event) {
            // The iterator stays where it is and its position remembers the next message, so the
            // following Fill goes on in the middle of the event.
            if (WriteEventPosition(r, s >= 0 && t == s) == Written::Full) {
                m_bResume = true;
                return true;
            }
            continue;
        }
        // A position without an event is a marker. The latest ends gathered so far no longer
        // apply, and notes of its part that still sound are ended before anything after it is
        // written.
        ZeroLatestEnds();
        CMidiPart* part = position.GetPart();
        if (!part)
            continue;
        // If the buffer fills up on the way, the same marker is visited again and the rest of the
        // notes are ended then.
        if (!EndSoundingNotes(part, r)) {
            m_bResume = true;
            return true;
        }
        const std::uint64_t sequence = AddPending(position);
        // This record sends nothing. When its number comes back, the nodes written before it are
        // known to be taken as well.
        Put(r, 0, 0, sequence, 0);
        if (BufferFull())
            return true;
    }
}

// Writes the messages of the current event, starting after those already written. Full means some
// are left; Done also covers events that are passed over on purpose.
CMidiPlaybackFeeder::Written CMidiPlaybackFeeder::WriteEventPosition(std::int64_t time, bool atStop)
{
    MidiPosition& position = m_pIterator->GetPosition();
    CMidiTrackEvent& event = *position.event;
    const int status = event.GetStatusValue();
    CMidi* midi = GetMidi();
    // A note starting exactly at the stop would sound past it, so it is left out. Note offs and
    // other events at that tick still go through.
    if (status == midiNoteOn && atStop)
        return Written::Done;
    if (!IsPlayableEvent(event, midi->GetPartCount() > 0 ? m_pPlayer->GetTempoTrack() : nullptr))
        return Written::Done;
    // An index of 0 or 1 starts with the first message; a higher one continues an event that was
    // cut off by a full buffer.
    const std::int32_t first = std::max(position.messageIndex, 1);
    if (first == 1 && status == midiNoteOn) {
        if (auto* note = dynamic_cast<CMidiNote*>(&event)) {
            const CMidiTrackIterator* current = m_pIterator->GetCurrent();
            if (ContinuesInPlace(*note, current ? current->GetAdjacentColumn() : nullptr))
                return Written::Done;
            const int part = position.GetPart() ? position.GetPart()->GetPartIndex() : -1;
            // The first note of the chain is remembered, so that a marker can later find the end
            // of the whole chain from it.
            if (part >= 0 && static_cast<std::size_t>(part) < m_sounding.size())
                m_sounding[static_cast<std::size_t>(part)].push_back(note->GetFirstTied());
            RaiseLatestEnd(*note);
        }
    } else if (first == 1 && status == midiNoteOff) {
        if (CMidiNote* start = StartNoteOf(event)) {
            // The chain ends by itself here, so no marker needs to end it any more.
            CMidiNote* head = start->GetFirstTied();
            for (std::vector<CMidiNote*>& notes : m_sounding)
                notes.erase(std::remove(notes.begin(), notes.end(), head), notes.end());
        }
        if (!KeepNoteOff(event))
            return Written::Done;
    }
    for (std::int32_t i = first; i <= event.GetMessageCount(); ++i) {
        if (BufferFull()) {
            position.messageIndex = i;
            return Written::Full;
        }
        // Each message gets its own node with its own index, which lets ProcessTaken act on the
        // first message alone.
        MidiPosition copy = position;
        copy.messageIndex = i;
        Put(time, event.GetShortMessage(i), 0, AddPending(copy), 0);
    }
    position.messageIndex = 0;
    return Written::Done;
}

// Remembers the latest written end among the notes struck on one channel and pitch. KeepNoteOff
// compares against it.
void CMidiPlaybackFeeder::RaiseLatestEnd(CMidiNote& note)
{
    const std::size_t index = LatestEndIndex(note);
    const CMidiDurationEndEvent* end = note.GetEndEvent();
    if (m_latestEnds.empty() || index >= kLatestEndEntries || !end)
        return;
    m_latestEnds[index] = std::max(m_latestEnds[index], end->GetWrittenTime());
}

bool CMidiPlaybackFeeder::KeepNoteOff(const CMidiTrackEvent& off) const
{
    const CMidiNote* start = StartNoteOf(off);
    if (!start || m_latestEnds.empty())
        return true;
    const std::size_t index = LatestEndIndex(*start);
    // Two notes on the same channel and pitch ending at 960 and 1440 leave 1440 here. The note off
    // at 960 is dropped, as it would cut the longer note, and the one at 1440 is kept.
    return index >= kLatestEndEntries || off.GetWrittenTime() >= m_latestEnds[index];
}

// Writes the ends of the notes that still sound in a part, all at the given time. True means that
// none are left.
bool CMidiPlaybackFeeder::EndSoundingNotes(CMidiPart* part, std::int64_t time)
{
    const int index = part->GetPartIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= m_sounding.size())
        return true;
    std::vector<CMidiNote*>& notes = m_sounding[static_cast<std::size_t>(index)];
    std::size_t handled = 0;
    // Notes without an end event count as handled too, so they leave the list instead of holding
    // the marker up for ever.
    for (; handled < notes.size() && !BufferFull(); ++handled) {
        CMidiDurationEndEvent* end = notes[handled]->GetTieEndEvent();
        if (!end)
            continue;
        // The end event's own measure, not the marker's: a node outlives
        // nothing but its event, of which the model tells us.
        MidiPosition position;
        position.SetEvent(end, 1);
        const std::uint64_t sequence = AddPending(position);
        // The same number goes with both directions, so the node is found whichever way the record
        // is played.
        Put(time, end->GetShortMessage(1), end->GetShortMessage(-1), sequence, sequence);
    }
    notes.erase(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(handled));
    return notes.empty();
}

// Sends the driver's clock and the iterator back to the start of the range. False means that the
// player does not loop.
bool CMidiPlaybackFeeder::LoopBack(std::int64_t time)
{
    if (!m_pPlayer || !m_pPlayer->IsLoop())
        return false;
    // Without room for the locate record nothing is moved, and true keeps the playback going until
    // there is room.
    if (BufferFull())
        return true;
    // The range start is a written position, with a negative one taken as 0. The player turns it
    // into the performance position read back on the next line.
    m_pPlayer->SetPositionWritten(std::max(m_pPlayer->GetRangeStart(), 0), false);
    const std::int32_t start = m_pPlayer->GetPerformancePosition();
    // The low 24 bits carry the target: a start of 1920, which is 0x780, gives 0x96000780.
    const std::uint32_t locate = kDriverLocate | (static_cast<std::uint32_t>(start) & 0xFFFFFF);
    Put(time, locate, locate, 0, 0);
    ResetSounding();
    // Position also sets m_bEnded again, so the next Fill writes events and does not loop once
    // more.
    Position(false, start);
    ZeroLatestEnds();
    return true;
}

void CMidiPlaybackFeeder::OnEventTaken(std::uint64_t sequence)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [sequence](const PendingNode& node) { return node.sequence == sequence; });
    // A number of 0, or one whose node is gone, changes nothing in the list.
    if (sequence != 0 && found != m_pending.end()) {
        // Taken in writing order: normally the front node. Copies first, as
        // processing may reach the model, which may call back into us.
        std::vector<MidiPosition> taken;
        // Nodes before the reported one count as taken too: with 5, 6 and 7 waiting, a report of 7
        // processes all three in that order. Markers carry no event and are only removed.
        for (auto it = m_pending.begin(); it != std::next(found); ++it)
            if (it->position.event)
                taken.push_back(it->position);
        m_pending.erase(m_pending.begin(), std::next(found));
        for (const MidiPosition& position : taken)
            ProcessTaken(position);
    }
    SetPending_WM_TAKENEVENT16(m_nBuffer, 0);
}

// Does what belongs to the moment an event is heard, not to the moment it was written: part
// position, highlights, tempo and channel settings.
void CMidiPlaybackFeeder::ProcessTaken(const MidiPosition& position)
{
    if (!GetMidi())
        return;
    CMidiTrackEvent& event = *position.event;
    if (CMidiPart* part = position.GetPart())
        m_pPlayer->SetPartWrittenPosition(part->GetPartIndex(), event.GetWrittenTime());
    // Later messages of the same event only move the part's position; the rest happens once, with
    // the first message.
    if (position.messageIndex != 1)
        return;
    const int status = event.GetStatusValue();
    if (status == midiNoteOn) {
        m_highlighted.push_back(position);
        SendHighlight(position, true);
    } else if (status == midiNoteOff) {
        if (const CMidiNote* start = StartNoteOf(event)) {
            // The list holds positions of note-on events, so the entry is found through the start
            // note and not through the end event that was taken.
            const auto lit = std::find_if(m_highlighted.begin(), m_highlighted.end(),
                                          [start](const MidiPosition& on) { return on.event == start; });
            if (lit != m_highlighted.end())
                m_highlighted.erase(lit);
        }
        SendHighlight(position, false);
    } else if (status == midiMeta && event.GetSubType() == midiMetaTempo) {
        if (const auto* tempo = dynamic_cast<const CMidiTempo*>(&event))
            m_pPlayer->TakeScoreTempo(tempo->GetTempo());
    } else if (status == midiControlChange) {
        const auto* control = dynamic_cast<const CMidiControlEvent*>(&event);
        MidiInstrument* instrument = control ? control->GetInstrument() : nullptr;
        if (instrument && (control->GetController() == kPanNumber || control->GetController() == kVolumeNumber)) {
            // The value has 14 bits, of which the router gets the upper seven: 12800 gives 100.
            const int value = (control->GetValue() >> 7) & 127;
            if (control->GetController() == kPanNumber)
                GetMidiOutputRouter().SetChannelPan(value, *instrument);
            else
                GetMidiOutputRouter().SetChannelVolume(value, *instrument);
        }
    } else if (status == midiProgramChange) {
        const auto* change = dynamic_cast<const CMidiProgramChange*>(&event);
        if (change && change->GetInstrument())
            GetMidiOutputRouter().SetChannelProgram(change->GetProgram(), *change->GetInstrument());
    }
}

// Moves the scrub position and writes the events passed on the way. The window reaches from the
// old to the new position, whichever way the move goes.
void CMidiPlaybackFeeder::ScrubTo(std::int32_t tick)
{
    const std::int32_t a = std::max(tick, 0);
    if (!GetMidi() || !m_pIterator) {
        m_nScrubPosition = a;
        return;
    }
    const std::int32_t old = m_nScrubPosition;
    const bool forward = a >= old;
    // On a turn the buffer still holds records for the other way. It is emptied and the clock put
    // back at the old position before the buffer and the iterator change direction; the position
    // held for resuming belongs to the old direction and is given up.
    if (a != old && forward != m_pIterator->IsForward()) {
        ClearCircularBuffer16(m_nBuffer);
        m_pPlayer->GoToTime(old);
        CBufSetDir16(m_nBuffer, forward ? 1 : -1);
        m_pIterator->SetDirection(forward);
        m_bResume = false;
    }
    // A move from 960 to 1200 gives the window 960 to 1200; going back to 1000 then gives 1000 to
    // 1200.
    m_nScrubLow = forward ? old : a;
    m_nScrubHigh = forward ? a : old;
    m_nScrubPosition = a;
    ScrubFill();
}

// Writes the events inside the scrub window in the iterator's direction. True means that something
// was written or that the buffer is full.
bool CMidiPlaybackFeeder::ScrubFill()
{
    if (!GetMidi() || !m_pIterator || m_pIterator->IsAtEnd())
        return false;
    if (BufferFull())
        return true;
    m_bEnded = false;
    const bool forward = m_pIterator->IsForward();
    const CMidiTrack* tempoTrack = m_pPlayer->GetTempoTrack();
    bool wrote = false;
    for (;;) {
        MidiPosition& position = m_pIterator->GetPosition();
        // The current position is used again if it was held back or if its event is partly
        // written. The index is negative when moving backward, hence the absolute value.
        const bool resume = m_bResume || (m_pIterator->IsValid() && position.event && position.messageIndex != 0 &&
                                          std::abs(position.messageIndex) > 1);
        if (!resume && !m_pIterator->Next())
            return wrote;
        m_bResume = false;
        if (!position.event)
            continue;
        const std::int64_t t = m_pIterator->GetTime();
        if (t < m_nScrubLow || t > m_nScrubHigh) {
            // Only an event beyond the far edge is held for the next move. One on the near side
            // lies behind the movement and is passed over.
            if (forward ? t > m_nScrubHigh : t < m_nScrubLow) {
                // Not played yet: the next move starts here.
                m_bResume = true;
                return wrote;
            }
            continue;
        }
        CMidiTrackEvent& event = *position.event;
        // IsPlayableEvent lets tempo changes through, but while scrubbing they are left out with
        // the other meta events.
        if (event.GetStatusValue() == midiMeta || !IsPlayableEvent(event, tempoTrack))
            continue;
        // A tie continuation is not struck again, wherever the note it continues was played.
        if (event.GetStatusValue() == midiNoteOn)
            if (const auto* note = dynamic_cast<const CMidiNote*>(&event); note && note->GetTiedFrom())
                continue;
        for (std::int32_t i = std::max(std::abs(position.messageIndex), 1); i <= event.GetMessageCount(); ++i) {
            if (BufferFull()) {
                position.messageIndex = forward ? i : -i;
                m_bResume = true;
                return true;
            }
            // Both directions' messages are written, but with number 0: scrubbing leaves no nodes,
            // so these records bring no highlights.
            Put(t, event.GetShortMessage(i), event.GetShortMessage(-i), 0, 0);
            wrote = true;
        }
        position.messageIndex = 0;
    }
}

// Lets go of an event that is leaving the model. It has to be called while the event still exists,
// since a note is asked for its end event and the first note of its chain.
void CMidiPlaybackFeeder::OnEventRemoved(CMidiTrackEvent* event)
{
    if (!event)
        return;
    auto* note = dynamic_cast<CMidiNote*>(event);
    const CMidiTrackEvent* end = note ? note->GetEndEvent() : nullptr;
    // A note's end event is dropped along with it, or its node would be left pointing at an event
    // without its note.
    std::erase_if(m_pending, [event, end](const PendingNode& node) {
        return node.position.event == event || (end && node.position.event == end);
    });
    std::erase_if(m_highlighted, [event](const MidiPosition& position) { return position.event == event; });
    // The lists hold first notes of chains, so removing a note from the middle of a chain must
    // take out its first note as well.
    if (note) {
        CMidiNote* head = note->GetFirstTied();
        for (std::vector<CMidiNote*>& notes : m_sounding)
            std::erase_if(notes, [note, head](const CMidiNote* sounding) { return sounding == note || sounding == head; });
    }
    if (m_pIterator) {
        // Asked before ForgetEvent, which may move the iterator. If it then stands on a valid
        // position, that one has not been written yet and the next fill must not step over it.
        const bool standsOn = m_pIterator->GetPosition().event == event;
        m_pIterator->ForgetEvent(event);
        if (standsOn)
            m_bResume = m_pIterator->IsValid();
    }
}

void CMidiPlaybackFeeder::OnTrackAdded(CMidiTrack* track)
{
    if (m_pIterator && track)
        m_pIterator->AddTrack(track);
}

// Lets go of all events of a track. They are asked for their track here, so they must still exist
// during the call.
void CMidiPlaybackFeeder::OnTrackRemoved(CMidiTrack* track)
{
    if (!track)
        return;
    // Markers have no event and stay in the list.
    std::erase_if(m_pending, [track](const PendingNode& node) {
        return node.position.event && node.position.event->GetTrack() == track;
    });
    // No test for null is needed: ProcessTaken adds only positions that have an event.
    std::erase_if(m_highlighted,
                  [track](const MidiPosition& position) { return position.event->GetTrack() == track; });
    for (std::vector<CMidiNote*>& notes : m_sounding)
        std::erase_if(notes, [track](const CMidiNote* note) { return note->GetTrack() == track; });
    if (m_pIterator) {
        const CMidiTrackEvent* current = m_pIterator->GetPosition().event;
        const bool standsOn = current && current->GetTrack() == track;
        m_pIterator->RemoveTrack(track);
        // The position held for resuming went with the track, so the next fill steps on with Next.
        if (standsOn)
            m_bResume = false;
    }
}

} // namespace jx
