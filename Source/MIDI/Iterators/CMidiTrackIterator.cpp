/*
 * Walks the events of one track column by column, either along the part or through a play order
 * that may repeat or skip columns. StepColumn picks the next column and its start time,
 * EnterColumn passes over columns with nothing to deliver, and Next moves m_node through the
 * measure until it runs out. Seeking only prepares: it places m_node so that the first Next yields
 * the wanted event. Where the play order jumps, a marker, which is a position without an event, is
 * delivered first.
 */
#include "Iterators/CMidiTrackIterator.h"

#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"
#include "Skeleton/CSystemSequence.h"

#include <algorithm>

namespace jx {

CMidiTrackIterator::CMidiTrackIterator(bool forward, CMidiTrack* track, CSystemSequence* playOrder,
                                       bool ownsPlayOrder)
    : m_pTrack(track), m_pPlayOrder(playOrder), m_bOwnsPlayOrder(ownsPlayOrder), m_bForward(forward)
{
}

CMidiTrackIterator::~CMidiTrackIterator()
{
    if (m_bOwnsPlayOrder)
        delete m_pPlayOrder;
}

// ---- Columns of the walk ---------------------------------------------------------------------------

int CMidiTrackIterator::EntryCount() const
{
    return m_pPlayOrder ? static_cast<int>(m_pPlayOrder->GetCount()) : 0;
}

CMidiSystem* CMidiTrackIterator::EntryColumn(int index) const
{
    return dynamic_cast<CMidiSystem*>(m_pPlayOrder->GetMidiSystem(index));
}

std::int64_t CMidiTrackIterator::EntryLength(int index) const
{
    const CMidiSystem* column = EntryColumn(index);
    return column ? column->GetLength() : 0;
}

// Finds the measure whose events are walked: if measure 3 repeats 2 and 2 repeats 1, they come
// from 1. A chain that runs off the start falls back to the measure itself.
CMidiMeasure* CMidiTrackIterator::WalkedMeasure(CMidiMeasure* own) const
{
    CMidiMeasure* measure = own;
    while (measure && measure->IsRepeatPrevious())
        measure = measure->GetPrev();
    return measure ? measure : own;
}

// Leaves m_pColumn alone, so the old column is still at hand for its length and neighbours. With a
// play order the time is a running sum: after entries of 1920 and 960 ticks the third starts at
// 2880. Without one it is the column's own start.
CMidiSystem* CMidiTrackIterator::StepColumn(bool forward)
{
    CMidiSystem* const old = m_pColumn;
    CMidiSystem* next = nullptr;
    if (m_pPlayOrder) {
        const int count = EntryCount();
        if (forward) {
            if (old) {
                m_nColumnTime += old->GetLength();
                ++m_nPlayOrderIndex;
            } else {
                m_nPlayOrderIndex = 0;
                m_nColumnTime = 0;
            }
            // Entries whose system has no MIDI column add no time.
            while (m_nPlayOrderIndex < count && !(next = EntryColumn(m_nPlayOrderIndex)))
                ++m_nPlayOrderIndex;
        } else {
            if (old) {
                --m_nPlayOrderIndex;
            } else {
                m_nPlayOrderIndex = count - 1;
                m_nColumnTime = 0;
                for (int k = 0; k < m_nPlayOrderIndex; ++k)
                    m_nColumnTime += EntryLength(k);
            }
            while (m_nPlayOrderIndex >= 0 && !(next = EntryColumn(m_nPlayOrderIndex)))
                --m_nPlayOrderIndex;
            if (next && old)
                m_nColumnTime -= next->GetLength();
        }
        // A jump means that the column played next is not the neighbour in the part: with columns
        // played 0, 1, 0, the second step sets the flag.
        if (old && next && (forward ? old->GetNext() : old->GetPrev()) != next)
            m_bJumped = true;
    } else {
        CMidiPart* part = m_pTrack->GetPart();
        if (old)
            next = forward ? old->GetNext() : old->GetPrev();
        else if (part)
            next = forward ? part->GetFirstSystem() : part->GetLastSystem();
        if (next)
            m_nColumnTime = next->GetStart();
    }
    return next;
}

bool CMidiTrackIterator::EnterColumn(bool forward)
{
    if (!m_pColumn && !m_bBeforeStart)
        return false;
    // Cleared before the loop and not inside it, so a jump into a column where the track has no
    // measure still counts for the next column entered.
    m_bJumped = false;
    for (;;) {
        CMidiSystem* next = StepColumn(forward);
        m_bBeforeStart = false;
        if (!next) {
            SetAtEnd();
            return false;
        }
        m_pColumn = next;
        CMidiMeasure* own = next->GetTrackMeasure(*m_pTrack);
        m_pMeasure = own ? WalkedMeasure(own) : nullptr;
        if (!m_pMeasure || (!m_bJumped && m_pMeasure->GetEvents().empty()))
            continue;
        const CMidiMeasure::EventList& events = m_pMeasure->GetEvents();
        const std::int32_t index = forward ? 1 : -1;
        // After a jump the node waits at the edge of the list while the marker goes out, even for
        // an empty measure. Otherwise the list has events, so stepping down from the end is valid.
        m_node = forward ? events.begin() : events.end();
        if (m_bJumped) {
            m_position.Set(nullptr, own, index);
        } else {
            if (!forward)
                --m_node;
            m_position.Set(*m_node, own, index);
        }
        return true;
    }
}

void CMidiTrackIterator::SetAtEnd()
{
    ClearColumn();
    m_bBeforeStart = false;
    m_position.Clear();
}

void CMidiTrackIterator::ClearColumn()
{
    m_pColumn = nullptr;
    m_pMeasure = nullptr;
    m_node = Node();
    m_nColumnTime = 0;
    m_nPlayOrderIndex = -1;
    m_bJumped = false;
}

void CMidiTrackIterator::StoreEventPosition(std::int32_t index)
{
    // m_pMeasure may be the measure being repeated, so the column is asked for the track's own
    // one.
    m_position.Set(*m_node, m_pColumn->GetTrackMeasure(*m_pTrack), index);
}

// ---- Stepping ------------------------------------------------------------------------------------------

bool CMidiTrackIterator::Next()
{
    if (!m_pMeasure) {
        if (m_bBeforeStart || m_pColumn)
            return EnterColumn(m_bForward);
        return false;
    }
    m_bBeforeStart = false;
    const CMidiMeasure::EventList& events = m_pMeasure->GetEvents();
    if (m_bForward) {
        if (m_node == events.end())
            return EnterColumn(true);
        // The flag means that the event at m_node is not delivered yet, after a marker or a seek
        // with nothing before it, so the node is taken as it is.
        if (!m_bJumped)
            ++m_node;
        m_bJumped = false;
        if (m_node == events.end())
            return EnterColumn(true);
        StoreEventPosition(1);
        return true;
    }
    m_bJumped = false;
    if (m_node == events.begin())
        return EnterColumn(false);
    --m_node;
    StoreEventPosition(-1);
    return true;
}

// Before the start and after the end the time is an extreme, which a merge can sort. A marker has
// the time at which the column is entered: with a start of 3840 and a length of 1920, that is 3840
// forward and 5760 backward.
std::int64_t CMidiTrackIterator::GetTime(int mode) const
{
    if (m_bBeforeStart)
        return m_bForward ? kTimeLowest : kTimeHighest;
    if (!m_pColumn)
        return m_bForward ? kTimeHighest : kTimeLowest;
    if (m_position.event)
        return m_nColumnTime + m_position.event->GetOffset(mode);
    return m_bForward ? m_nColumnTime : m_nColumnTime + m_pColumn->GetLength();
}

// ---- Seeking -----------------------------------------------------------------------------------------------

void CMidiTrackIterator::Seek(int mode, std::int64_t tick)
{
    ClearColumn();
    m_position.Clear();
    m_bBeforeStart = true;
    // Going backward nothing lies before the start.
    if (!m_bForward && tick <= 0) {
        m_bBeforeStart = false;
        return;
    }
    // Going backward the column wanted holds the tick just before. With columns of 1920, a seek to
    // 1920 takes the second column forward, but the first one, at offset 1920, backward.
    const std::int64_t target = m_bForward ? tick : tick - 1;
    if (target < 0)
        return;
    if (m_pPlayOrder) {
        const int count = EntryCount();
        if (count == 0)
            return;
        std::int64_t before = 0;
        int index = 0;
        // The last entry is not tested and takes whatever lies beyond. With lengths 4, 4, 4 a
        // target of 9 stops at index 2 with before at 8.
        for (; index < count - 1; ++index) {
            const std::int64_t length = EntryLength(index);
            if (target < before + length)
                break;
            before += length;
        }
        m_nPlayOrderIndex = index;
        m_nColumnTime = before;
        m_pColumn = EntryColumn(index);
    } else if (CMidiPart* part = m_pTrack->GetPart()) {
        m_pColumn = part->FindSystem(target, 0);
        if (m_pColumn)
            m_nColumnTime = m_pColumn->GetStart();
    }
    if (!m_pColumn) {
        ClearColumn();
        return;
    }
    SeekInColumn(mode, tick - m_nColumnTime);
}

void CMidiTrackIterator::SeekDirection(bool forward, int mode, std::int64_t tick)
{
    SetDirection(forward);
    Seek(mode, tick);
}

// Takes the tick in the part's own time, not in played time. With columns A and B of 1920 ticks
// played A, A, B, tick 2000 lies 80 into B, whose entry starts at 3840.
void CMidiTrackIterator::SeekColumn(int mode, std::int64_t tick)
{
    if (!m_pPlayOrder) {
        Seek(mode, tick);
        return;
    }
    ClearColumn();
    m_position.Clear();
    m_bBeforeStart = true;
    if (!m_bForward && tick <= 0) {
        m_bBeforeStart = false;
        return;
    }
    const std::int64_t target = m_bForward ? tick : tick - 1;
    CMidiPart* part = m_pTrack->GetPart();
    CMidiSystem* column = part && target >= 0 ? part->FindSystem(target, 0) : nullptr;
    const int index = column ? m_pPlayOrder->FindSystem(column->GetScoreSystem(), m_bForward, !m_bForward) : -1;
    m_pColumn = index >= 0 ? EntryColumn(index) : nullptr;
    if (!m_pColumn) {
        ClearColumn();
        return;
    }
    m_nPlayOrderIndex = index;
    for (int k = 0; k < index; ++k)
        m_nColumnTime += EntryLength(k);
    // A column left out of the play order gives way to the nearest one
    // played, from its start (forward) or its end (backward).
    std::int64_t offset = tick - column->GetStart();
    // For a length of 1920 the backward offset is 1921, so an event at offset 1920 still lies
    // before it.
    if (m_pColumn != column)
        offset = m_bForward ? 0 : m_pColumn->GetLength() + 1;
    SeekInColumn(mode, offset);
}

void CMidiTrackIterator::SeekColumnDirection(bool forward, int mode, std::int64_t tick)
{
    SetDirection(forward);
    SeekColumn(mode, tick);
}

// Rests m_node one step short of the wanted event. With events at 0, 480 and 960 and an offset of
// 480, it rests on 0 going forward and Next yields 480; going backward it rests on 480 and Next
// yields 0.
void CMidiTrackIterator::SeekInColumn(int mode, std::int64_t offset)
{
    CMidiMeasure* own = m_pColumn->GetTrackMeasure(*m_pTrack);
    m_pMeasure = own ? WalkedMeasure(own) : nullptr;
    if (!m_pMeasure)
        return;
    const CMidiMeasure::EventList& events = m_pMeasure->GetEvents();
    if (m_bForward) {
        // The last event before the offset; the first Next takes the one after.
        Node found = events.end();
        for (Node it = events.begin(); it != events.end(); ++it)
            if ((*it)->GetOffset(mode) < offset)
                found = it;
        if (found != events.end()) {
            m_node = found;
            m_position.Set(*found, own, 1);
        } else {
            // Nothing before the offset: the first event is still to come.
            m_node = events.begin();
            // Without the flag Next would step past this first event.
            m_bJumped = !events.empty();
        }
        return;
    }
    // The first event not before the offset; the first Next takes the one before.
    m_node = std::find_if(events.begin(), events.end(),
                          [&](const CMidiTrackEvent* event) { return event->GetOffset(mode) >= offset; });
    if (m_node != events.end())
        m_position.Set(*m_node, own, -1);
}

// ---- Direction and removals ----------------------------------------------------------------------------------

void CMidiTrackIterator::SetDirection(bool forward)
{
    if (forward == m_bForward)
        return;
    m_bForward = forward;
    // The two ends trade places: a walk before its start is finished in the new direction, and a
    // finished one can start again. Inside a column the node stays, so Next moves away from the
    // event last delivered.
    if (m_bBeforeStart) {
        ClearColumn();
        m_bBeforeStart = false;
        m_position.Clear();
    } else if (!m_pColumn) {
        ClearColumn();
        m_bBeforeStart = true;
        m_position.Clear();
    }
}

CMidiSystem* CMidiTrackIterator::GetAdjacentColumn() const
{
    if (!m_pColumn)
        return nullptr;
    // The column wanted lies behind the walk, so going forward it has the lower index.
    if (m_pPlayOrder)
        return EntryColumn(m_bForward ? m_nPlayOrderIndex - 1 : m_nPlayOrderIndex + 1);
    return m_bForward ? m_pColumn->GetPrev() : m_pColumn->GetNext();
}

// Has to run while the event is still in its measure, because leaving it means stepping from its
// node.
void CMidiTrackIterator::ForgetEvent(const CMidiTrackEvent* event)
{
    if (!event)
        return;
    if (m_position.event == event)
        Next();
    // A marker or a seek may wait just before the event's node.
    if (m_pMeasure && m_node != m_pMeasure->GetEvents().end() && *m_node == event) {
        ++m_node;
        // Going forward the node now rests on an event not yet delivered, and the flag keeps Next
        // from skipping it.
        m_bJumped = m_bForward;
    }
}

} // namespace jx
