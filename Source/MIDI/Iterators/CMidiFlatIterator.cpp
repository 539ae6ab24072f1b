/*
 * Walks several tracks as one sequence by merging their track iterators. A seek positions every
 * track iterator and sorts the array; Next then steps the one at the current end, puts it back in
 * order and copies its position into m_position. GetCurrent relies on that order, so a change that
 * moves several iterators sorts again before the position is copied. Play orders sit in slots by
 * part index and are only lent to the track iterators.
 */
#include "Iterators/CMidiFlatIterator.h"

#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "Iterators/CMidiTrackIterator.h"
#include "Iterators/MidiIteratorOrder.h"
#include "Skeleton/CSystemSequence.h"

#include <algorithm>

namespace jx {

CMidiFlatIterator::CMidiFlatIterator(bool forward, CMidi& midi, bool usePlayOrder)
    : m_bOwnsPlayOrders(true), m_bUsePlayOrder(usePlayOrder), m_bForward(forward)
{
    for (int p = 0; p < midi.GetPartCount(); ++p) {
        CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetTrackCount(false); ++t)
            AddIterator(part->GetTrack(t));
    }
}

// m_bUsePlayOrder stays false because the order is handed in. It fills the slot of this part, and
// a track of another part added later gets no play order.
CMidiFlatIterator::CMidiFlatIterator(bool forward, CMidiPart& part, CSystemSequence* playOrder, bool ownsPlayOrder)
    : m_bOwnsPlayOrders(ownsPlayOrder), m_bUsePlayOrder(false), m_bForward(forward)
{
    const auto index = static_cast<std::size_t>(std::max(part.GetPartIndex(), 0));
    m_playOrders.resize(index + 1, nullptr);
    m_playOrders[index] = playOrder;
    for (int t = 0; t < part.GetTrackCount(false); ++t)
        m_iterators.push_back(new CMidiTrackIterator(forward, part.GetTrack(t), playOrder, false));
}

CMidiFlatIterator::CMidiFlatIterator(bool forward, std::vector<CMidiTrack*> tracks, bool usePlayOrder)
    : m_bOwnsPlayOrders(true), m_bUsePlayOrder(usePlayOrder), m_bForward(forward)
{
    for (CMidiTrack* track : tracks)
        AddIterator(track);
}

CMidiFlatIterator::~CMidiFlatIterator()
{
    for (CMidiTrackIterator* iterator : m_iterators)
        delete iterator;
    if (m_bOwnsPlayOrders)
        for (CSystemSequence* order : m_playOrders)
            delete order;
}

// Lets all tracks of a part share one play order. Part index 3 grows an empty array to four slots,
// and a negative index uses slot 0. Building needs m_bOwnsPlayOrders as well, since the released
// object is freed only by the destructor, and only under that flag.
CSystemSequence* CMidiFlatIterator::PlayOrderFor(CMidiPart* part)
{
    if (!part)
        return nullptr;
    const auto index = static_cast<std::size_t>(std::max(part->GetPartIndex(), 0));
    if (m_playOrders.size() <= index)
        m_playOrders.resize(index + 1, nullptr);
    if (!m_playOrders[index] && m_bOwnsPlayOrders && m_bUsePlayOrder)
        m_playOrders[index] = part->BuildPlayOrder().release();
    return m_playOrders[index];
}

void CMidiFlatIterator::AddIterator(CMidiTrack* track)
{
    m_iterators.push_back(new CMidiTrackIterator(m_bForward, track, PlayOrderFor(track->GetPart()), false));
}

CSystemSequence* CMidiFlatIterator::GetPlayOrder(int partIndex) const
{
    if (partIndex < 0 || static_cast<std::size_t>(partIndex) >= m_playOrders.size())
        return nullptr;
    return m_playOrders[static_cast<std::size_t>(partIndex)];
}

CMidiTrackIterator* CMidiFlatIterator::GetCurrent() const
{
    if (m_iterators.empty())
        return nullptr;
    return m_bForward ? m_iterators.front() : m_iterators.back();
}

// ---- Order ------------------------------------------------------------------------------------------------

void CMidiFlatIterator::SortAll()
{
    std::stable_sort(m_iterators.begin(), m_iterators.end(),
                     [mode = m_nMode](const CMidiTrackIterator* a, const CMidiTrackIterator* b) {
                         return FlatIteratorLess(a, b, mode);
                     });
}

// Relies on only the iterator at the current end being out of place, and on there being at least
// one. Going forward with times 7, 4, 9, upper_bound finds the 9 and the rotation gives 4, 7, 9.
void CMidiFlatIterator::Reinsert()
{
    const auto less = [mode = m_nMode](const CMidiTrackIterator* a, const CMidiTrackIterator* b) {
        return FlatIteratorLess(a, b, mode);
    };
    if (m_bForward) {
        CMidiTrackIterator* moved = m_iterators.front();
        const auto place = std::upper_bound(m_iterators.begin() + 1, m_iterators.end(), moved, less);
        std::rotate(m_iterators.begin(), m_iterators.begin() + 1, place);
    } else {
        CMidiTrackIterator* moved = m_iterators.back();
        const auto place = std::upper_bound(m_iterators.begin(), m_iterators.end() - 1, moved, less);
        std::rotate(place, m_iterators.end() - 1, m_iterators.end());
    }
}

void CMidiFlatIterator::CopyPosition()
{
    const CMidiTrackIterator* current = GetCurrent();
    m_position = current ? current->GetPosition() : MidiPosition();
}

// Brings m_position up to date after tracks or events changed. A valid current iterator is only
// copied, not stepped, so its position is not passed over.
void CMidiFlatIterator::StepCurrent()
{
    if (CMidiTrackIterator* current = GetCurrent(); current && !current->IsValid())
        Next();
    else
        CopyPosition();
}

// ---- Seeking and stepping --------------------------------------------------------------------------------

void CMidiFlatIterator::Seek(int mode, std::int64_t tick)
{
    m_nMode = mode;
    for (CMidiTrackIterator* iterator : m_iterators)
        iterator->Seek(mode, tick);
    SortAll();
    CopyPosition();
}

void CMidiFlatIterator::SeekDirection(bool forward, int mode, std::int64_t tick)
{
    m_bForward = forward;
    m_nMode = mode;
    for (CMidiTrackIterator* iterator : m_iterators)
        iterator->SeekDirection(forward, mode, tick);
    SortAll();
    CopyPosition();
}

void CMidiFlatIterator::SeekColumn(int mode, std::int64_t tick)
{
    m_nMode = mode;
    for (CMidiTrackIterator* iterator : m_iterators)
        iterator->SeekColumn(mode, tick);
    SortAll();
    CopyPosition();
}

bool CMidiFlatIterator::Next()
{
    if (m_iterators.empty())
        return false;
    // After a seek every track iterator first steps onto its own first
    // position before the merge begins.
    do {
        // An iterator before its start reports the extreme time that keeps it at the current end,
        // so when a seek leaves three of them there, the loop runs three times.
        GetCurrent()->Next();
        Reinsert();
    } while (GetCurrent()->IsBeforeStart());
    CMidiTrackIterator* current = GetCurrent();
    CopyPosition();
    if (current->IsValid() && !m_position.event) {
        // The other tracks of the part cross the same jump: their own
        // markers for it are not delivered again.
        const CMidiPart* part = current->GetTrack()->GetPart();
        // Only a marker at the very same time is the same jump; a track standing on an event or on
        // a later marker keeps it.
        const std::int64_t time = current->GetTime(m_nMode);
        for (CMidiTrackIterator* other : m_iterators)
            if (other != current && other->GetTrack()->GetPart() == part && other->IsValid() &&
                !other->GetPosition().event && other->GetTime(m_nMode) == time)
                other->Next();
        const auto less = [mode = m_nMode](const CMidiTrackIterator* a, const CMidiTrackIterator* b) {
            return FlatIteratorLess(a, b, mode);
        };
        // The delivered iterator is left out of the sort, so GetCurrent still matches m_position.
        // Several others may have moved, which Reinsert cannot handle.
        if (m_bForward)
            std::stable_sort(m_iterators.begin() + 1, m_iterators.end(), less);
        else
            std::stable_sort(m_iterators.begin(), m_iterators.end() - 1, less);
    }
    return !current->IsAtEnd();
}

CMidiSystem* CMidiFlatIterator::GetColumn() const
{
    const CMidiTrackIterator* current = GetCurrent();
    return current ? current->GetColumn() : nullptr;
}

std::int64_t CMidiFlatIterator::GetTime(int mode) const
{
    if (const CMidiTrackIterator* current = GetCurrent())
        return current->GetTime(mode);
    return m_bForward ? CMidiTrackIterator::kTimeHighest : CMidiTrackIterator::kTimeLowest;
}

bool CMidiFlatIterator::IsBeforeStart() const
{
    const CMidiTrackIterator* current = GetCurrent();
    return current && current->IsBeforeStart();
}

bool CMidiFlatIterator::IsAtEnd() const
{
    const CMidiTrackIterator* current = GetCurrent();
    return !current || current->IsAtEnd();
}

// ---- Tracks and events ------------------------------------------------------------------------------------

void CMidiFlatIterator::AddTrack(CMidiTrack* track)
{
    if (!track)
        return;
    // The time is read first, because once the new iterator has joined, GetCurrent may pick it
    // before it has been sought.
    const std::int64_t time = GetTime();
    AddIterator(track);
    CMidiTrackIterator* added = m_iterators.back();
    added->Seek(m_nMode, time);
    SortAll();
    StepCurrent();
}

void CMidiFlatIterator::RemoveTrack(CMidiTrack* track)
{
    const auto found = std::find_if(m_iterators.begin(), m_iterators.end(),
                                    [track](const CMidiTrackIterator* iterator) { return iterator->GetTrack() == track; });
    if (found == m_iterators.end())
        return;
    delete *found;
    m_iterators.erase(found);
    // Erasing leaves the rest in order, so no sort is needed, but another iterator may now be
    // current and m_position must follow it.
    if (!m_iterators.empty())
        StepCurrent();
    else
        m_position.Clear();
}

void CMidiFlatIterator::ForgetEvent(const CMidiTrackEvent* event)
{
    for (CMidiTrackIterator* iterator : m_iterators)
        iterator->ForgetEvent(event);
    // More than one iterator may have stepped off the event, and m_position may still name it, so
    // both are renewed.
    SortAll();
    StepCurrent();
}

void CMidiFlatIterator::SetDirection(bool forward)
{
    if (forward == m_bForward)
        return;
    // The current iterator stands on the delivered position, the others on positions still to
    // come. Going forward with A on 10 and B on 12 after an event at 8, the turn steps B back to 8
    // and leaves A on 10.
    CMidiTrackIterator* former = GetCurrent();
    m_bForward = forward;
    for (CMidiTrackIterator* iterator : m_iterators) {
        iterator->SetDirection(forward);
        if (iterator != former)
            iterator->Next();
    }
    // The reversal brings the former current iterator to the end read in the new direction, and
    // the stable sort leaves it there among iterators that compare equal.
    std::reverse(m_iterators.begin(), m_iterators.end());
    std::stable_sort(m_iterators.begin(), m_iterators.end(), IteratorLess);
    CopyPosition();
}

} // namespace jx
