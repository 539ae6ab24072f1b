// A MIDI track's placement of events at absolute played ticks: moves across
// measures, notes longer than their measure as tie chains, the re-timing
// after a division change, the end-of-track event and the automatic drum
// track.
#include "CMidiTrack.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "IMidiDrumPlan.h"
#include "IMidiEditOperations.h"

#include <unordered_map>
#include <utility>

namespace jx {

namespace {

// The range is half open: a column from 480 with length 480 covers 480 to 959, and tick 960 counts
// only when the end is allowed.
bool Covers(const CMidiSystem& system, std::int64_t tick, bool endAllowed)
{
    const std::int64_t start = system.GetStart();
    return start <= tick && tick < start + system.GetLength() + (endAllowed ? 1 : 0);
}

} // namespace

// Gives null for a negative tick, a track without a part, or a column that does not cover the tick
// after all, so callers get an offset within the column when they subtract its start.
CMidiSystem* CMidiTrack::ColumnForPlacement(std::int64_t tick, bool endAllowed) const
{
    if (!m_pPart || tick < 0)
        return nullptr;
    // With the end allowance a tick at a column's end stays in that column.
    CMidiSystem* system = m_pPart->EnsureSystemAt(tick, endAllowed ? 1 : 0);
    return system && Covers(*system, tick, endAllowed) ? system : nullptr;
}

// A note moves with the length of its whole tie chain, so its continuations are rebuilt at the new
// place. The end allowance has no effect on notes, as MoveNote places them without it.
bool CMidiTrack::PlaceEvent(CMidiTrackEvent* event, std::int64_t tick, bool endAllowed)
{
    if (!event)
        return false;
    if (auto* note = dynamic_cast<CMidiNote*>(event))
        return MoveNote(note, tick, note->GetTiedLength(0));
    return RelocateEvent(event, tick, endAllowed);
}

// Needs an event that already sits in a column. A note is shifted here as a single event, without
// the rebuild of its chain that PlaceEvent brings.
bool CMidiTrack::MoveEvent(CMidiTrackEvent* event, std::int64_t tick)
{
    if (!event || !event->GetMeasure() || !event->GetMeasure()->GetSystem())
        return false;
    return RelocateEvent(event, tick, false);
}

bool CMidiTrack::RelocateEvent(CMidiTrackEvent* event, std::int64_t tick, bool endAllowed)
{
    CMidiMeasure* const measure = event->GetMeasure();
    if (measure && measure->GetTrack() == this && event->GetTime() == tick)
        return true;
    if (measure && measure->GetSystem() && Covers(*measure->GetSystem(), tick, endAllowed)) {
        const int offset = static_cast<int>(tick - measure->GetSystem()->GetStart());
        if (event->GetOffset() == offset)
            return false;
        event->SetTimes(offset, offset);
        measure->PlaceEvent(event, nullptr);
        return true;
    }
    // The new measure is found before the event leaves its old one, so a failed search leaves the
    // event where it was.
    CMidiSystem* const system = ColumnForPlacement(tick, endAllowed);
    CMidiMeasure* const target = system ? system->GetTrackMeasure(*this) : nullptr;
    if (!target)
        return false;
    // False takes the event out without destroying it, as it goes on into the target measure.
    if (measure)
        measure->RemoveEvent(event, false);
    const int offset = static_cast<int>(tick - system->GetStart());
    event->SetTimes(offset, offset);
    target->AddEvent(event);
    return true;
}

bool CMidiTrack::MoveNote(CMidiNote* note, std::int64_t tick, int length)
{
    if (!note)
        return false;
    // A negative length keeps what the chain lasts now, read before anything moves.
    if (length < 0)
        length = note->GetTiedLength(0);
    CMidiMeasure* const measure = note->GetMeasure();
    if (measure && measure->GetTrack() == this && note->GetTime() == tick && note->GetTiedLength(0) == length)
        return true;
    // Within its own measure the note only changes its offset; another track or column sends it
    // through a removal and a new insertion.
    if (measure && measure->GetTrack() == this && measure->GetSystem() && Covers(*measure->GetSystem(), tick, false)) {
        const int offset = static_cast<int>(tick - measure->GetSystem()->GetStart());
        note->SetTimes(offset, offset);
        measure->PlaceEvent(note, nullptr);
    } else {
        CMidiSystem* const system = ColumnForPlacement(tick, false);
        CMidiMeasure* const target = system ? system->GetTrackMeasure(*this) : nullptr;
        if (!target)
            return false;
        if (measure)
            measure->RemoveEvent(note, false);
        const int offset = static_cast<int>(tick - system->GetStart());
        note->SetTimes(offset, offset);
        target->AddEvent(note);
    }
    // Comes last because it reads the note's new measure and offset to find how much of the length
    // fits before the barline.
    SetNoteLength(note, length);
    return true;
}

// Spreads the length over the measures from the note onwards: existing continuations are reused,
// lacking ones created and surplus ones deleted. An end event the chain already had is kept as the
// same object and ends up on the last piece.
void CMidiTrack::SetNoteLength(CMidiNote* note, int length)
{
    if (!note || !note->GetMeasure() || note->GetMeasure()->GetTrack() != this || !m_pPart)
        return;
    // The columns up to the note's end are asked for first, as the chain below grows only into
    // measures that exist.
    m_pPart->EnsureSystemAt(note->GetTime() + length, 1);

    // A note without continuation that stays within its measure keeps its
    // end event, which only moves: the rebuild below would make a new end
    // event and drop it again.
    if (!note->GetTiedTo() && length > 0 && length <= note->GetMeasure()->GetLength() - note->GetOffset()) {
        if (CMidiDurationEndEvent* end = note->GetEndEvent())
            end->SetAlternateStart(nullptr);
        note->SetDurations(length, length);
        return;
    }

    // The chain's end event waits outside while the chain is rebuilt.
    CMidiNote* const oldLast = note->GetLastTied();
    CMidiDurationEndEvent* const end = oldLast->ReleaseEndEvent();
    if (end) {
        if (CMidiMeasure* measure = end->GetMeasure())
            measure->RemoveEvent(end, false);
        end->SetAlternateStart(nullptr);
    }

    CMidi* const midi = m_pPart->GetMidi();
    CMidiNote* current = note;
    // Room is what is left of the measure. With a measure of 1920, offset 1440 and length 1000,
    // the first piece gets 480 and the second the remaining 520.
    int room = static_cast<int>(current->GetMeasure()->GetLength()) - current->GetOffset();
    // Each piece takes the instrument of the one before it; the channels are
    // shared out once at the end (a walk over the whole chain), not once per
    // piece.
    bool instrumentChanged = false;
    // Strictly less, so a note ending exactly on the barline gets no continuation of length zero.
    while (room < length) {
        CMidiMeasure* const nextMeasure = current->GetMeasure()->GetNext();
        // Without a usable next measure the chain stops here, and the current piece keeps all the
        // remaining length, even past its measure's end.
        if (!nextMeasure || nextMeasure->GetLength() <= 0)
            break;
        current->SetDurations(room, room);
        CMidiNote* next = current->GetTiedTo();
        const bool created = !next;
        if (created)
            next = new CMidiNote(midi ? midi->NewObjectId() : 0, *current);
        // A continuation starts at its measure's first tick, also when it is a reused note that
        // stood elsewhere.
        next->SetTimes(0, 0);
        // The call stands left of the or, so it still runs for later pieces once the flag is set.
        instrumentChanged = next->TakeInstrumentOf(*current) || instrumentChanged;
        if (created) {
            nextMeasure->AddEvent(next);
            current->SetTiedTo(next);
        } else if (next->GetMeasure() == nextMeasure) {
            nextMeasure->PlaceEvent(next, nullptr);
        } else {
            if (CMidiMeasure* old = next->GetMeasure())
                old->RemoveEvent(next, false);
            nextMeasure->AddEvent(next);
        }
        length -= room;
        room = static_cast<int>(nextMeasure->GetLength());
        current = next;
    }
    current->SetDurations(length, length);
    if (instrumentChanged)
        note->SetInstrument(note->GetInstrument());
    // Notes tied after the new end go.
    CMidiNote* tail = current->GetTiedTo();
    // The chain is cut before the surplus is deleted, so the last piece never points to a
    // destroyed note.
    current->SetTiedTo(nullptr);
    while (tail) {
        // Read before the removal, which destroys the tail together with its link to the next
        // note.
        CMidiNote* const after = tail->GetTiedTo();
        tail->SetTiedTo(nullptr);
        if (CMidiMeasure* measure = tail->GetMeasure())
            measure->RemoveEvent(tail, true);
        else
            delete tail;
        tail = after;
    }

    if (!end)
        return;
    CMidiNote* const last = note->GetLastTied();
    // An end event needs a last piece with a measure and a duration that is not negative;
    // otherwise the one held back has no place and is deleted.
    if (!last->GetMeasure() || last->GetDuration() < 0) {
        delete end;
        return;
    }
    // Drops the end event the last piece may have got during the rebuild, so that the old object
    // takes its place and there are not two.
    last->RemoveEndEvent();
    CMidiDurationEvent::SetEndEvent(*last, end);
    // The end of a real chain refers back to the first piece; for a single note the alternate
    // start stays null.
    if (last != note) {
        end->SetAlternateStart(note);
        end->SetWrittenTime(0);
    }
}

// Events keep their absolute ticks, which are not scaled to the new division, and go to whichever
// columns cover those ticks now.
void CMidiTrack::RetimeEvents(int oldDivision, int /*newDivision*/)
{
    // The events are placed anew only on a track without a staff, and in a part with a score part
    // only if it is neither the master nor a drum track. The others just have their measures
    // invalidated.
    const bool free = !GetStaff() && m_pPart &&
                      (!m_pPart->GetScorePart() || (!m_bMaster && !IsDrumTrack()));
    if (!free) {
        for (CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext())
            measure->Invalidate(false);
        return;
    }
    // Where each column started before the columns took the new lengths.
    std::unordered_map<const CMidiSystem*, std::int64_t> oldStarts;
    // Summed from the old lengths: columns of 1920 ticks each started at 0, 1920 and 3840.
    std::int64_t start = 0;
    for (const CMidiSystem* system = m_pPart->GetFirstSystem(); system; system = system->GetNext()) {
        oldStarts[system] = start;
        start += system->GetLengthAtDivision(oldDivision);
    }
    struct Placed {
        CMidiTrackEvent* event;
        std::int64_t tick;
        int length;
    };
    // Everything is recorded before the first move, since moving changes the measures' event lists
    // and the tie chains being read here.
    std::vector<Placed> events;
    for (CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext()) {
        const std::int64_t columnStart = measure->GetSystem() ? oldStarts[measure->GetSystem()] : 0;
        for (CMidiTrackEvent* event : measure->GetEvents()) {
            // Note-offs are not placed by themselves; SetNoteLength puts them where their notes
            // end.
            if (event->GetStatusValue() == midiNoteOff)
                continue;
            auto* note = dynamic_cast<CMidiNote*>(event);
            // Only the head of a chain is recorded, with the tied length, and MoveNote makes the
            // continuations again.
            if (note && note->GetTiedFrom())
                continue;
            events.push_back({event, columnStart + event->GetOffset(), note ? note->GetTiedLength(0) : 0});
        }
    }
    // The temporary offset is tick + 1, while a real offset is at most the tick itself, so the
    // shortcuts for an event already in place cannot apply.
    for (const Placed& placed : events) {
        // An offset no placement can find unchanged.
        placed.event->SetTime(static_cast<int>(placed.tick + 1));
        // The end of track is the one event here that may stay at a column's end instead of
        // opening the next column.
        if (auto* note = dynamic_cast<CMidiNote*>(placed.event))
            MoveNote(note, placed.tick, placed.length);
        else
            PlaceEvent(placed.event, placed.tick, dynamic_cast<CMidiMetaEOT*>(placed.event) != nullptr);
    }
}

// ---- End of track -------------------------------------------------------------------------------

void CMidiTrack::PlaceEndOfTrack()
{
    if (!m_pLastMeasure || !m_pLastMeasure->GetSystem())
        return;
    PlaceEndOfTrackAt(m_pLastMeasure->GetSystem()->GetEndTime());
}

// Works only for a part with a score part. The event is created on first use and moved from then
// on.
void CMidiTrack::PlaceEndOfTrackAt(std::int64_t tick)
{
    if (!m_pPart || !m_pPart->GetScorePart() || !m_pFirstMeasure)
        return;
    if (!m_pEndOfTrack) {
        CMidi* midi = m_pPart->GetMidi();
        m_pEndOfTrack = new CMidiMetaEOT(midi ? midi->NewObjectId() : 0);
    }
    // Only an end event that sits in no measure is deleted on failure; one placed earlier stays
    // where it is.
    if (!PlaceEvent(m_pEndOfTrack, tick, true) && !m_pEndOfTrack->GetMeasure()) {
        delete m_pEndOfTrack;
        m_pEndOfTrack = nullptr;
    }
}

// With a score part the end goes to the last column's end. Otherwise it follows the last other
// event, and its move or insertion goes through the transaction.
void CMidiTrack::UpdateEndOfTrack(CEditTransaction& transaction, bool toColumnEnd)
{
    if (!m_pPart)
        return;
    if (m_pPart->GetScorePart()) {
        PlaceEndOfTrack();
        return;
    }
    // The last event other than the end itself, or the end would never
    // move back.
    std::int64_t target = 0;
    bool found = false;
    for (CMidiMeasure* measure = m_pLastMeasure; measure && !found; measure = measure->GetPrev()) {
        const auto& events = measure->GetEvents();
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (*it != m_pEndOfTrack) {
                // The later of the played and the written time, so the end precedes neither. A
                // track without other events leaves the target at 0.
                target = std::max((*it)->GetTime(), (*it)->GetWrittenTime());
                found = true;
                break;
            }
    }
    CMidiSystem* const system = m_pPart->FindSystem(target, 0);
    CMidiMeasure* const measure = system ? system->GetTrackMeasure(*this) : nullptr;
    if (!measure)
        return;
    // If the last event is at 2100 in a column from 1920 with length 1920, the end moves from 2100
    // to 3840.
    if (toColumnEnd)
        target = system->GetStart() + system->GetLength();
    if (m_pEndOfTrack) {
        m_pEndOfTrack->ChangeTime(transaction, target);
        return;
    }
    CMidi* midi = m_pPart->GetMidi();
    auto* endOfTrack = new CMidiMetaEOT(midi ? midi->NewObjectId() : 0);
    const int offset = static_cast<int>(target - system->GetStart());
    endOfTrack->SetTimes(offset, offset);
    m_pEndOfTrack = endOfTrack;
    GetMidiEditOperations().InsertEvent(transaction, *measure, endOfTrack);
}

// Called with any other end event, this leaves the track's own pointer alone.
void CMidiTrack::ForgetEndOfTrack(const CMidiMetaEOT* event)
{
    if (m_pEndOfTrack == event)
        m_pEndOfTrack = nullptr;
}

// ---- Automatic drum track ---------------------------------------------------------------------------

void CMidiTrack::FillDrumTrack(CMidiSystem* system)
{
    // Fills from the given column to the track's last measure, or until the plan has no more
    // patterns.
    if (!IsDrumTrack() || !system)
        return;
    CMidi* midi = m_pPart->GetMidi();
    IMidiDrumPlan* plan = midi ? midi->GetDrumPlan() : nullptr;
    if (!plan)
        return;
    int index = system->GetIndex();
    if (!plan->Seek(index))
        return;
    // TakePattern sets this to the last column index its pattern serves. Starting at index 2 with
    // a last index of 3, two measures are filled before index 4 takes the next pattern.
    int lastMeasure = 0;
    IMidiDrumPattern* pattern = plan->TakePattern(lastMeasure);
    for (CMidiMeasure* measure = system->GetTrackMeasure(*this); measure && pattern; measure = measure->GetNext()) {
        measure->FillFromDrumPattern(pattern);
        if (++index > lastMeasure)
            pattern = plan->TakePattern(lastMeasure);
    }
}

} // namespace jx
