// Walks the events of one track column by column: along the chain of
// measure columns, or along the part's play order (the score's systems as
// they sound, repeats and jumps unfolded). Entering a column through a jump
// delivers a marker first; a repeat-previous measure plays the events of
// the nearest earlier measure of the track without that flag.
#pragma once

#include "CMidiMeasure.h"
#include "Iterators/IMidiIterator.h"

#include <cstdint>
#include <limits>

namespace jx {

class CMidiSystem;
class CMidiTrack;
class CSystemSequence;

class CMidiTrackIterator : public IMidiIterator {
public:
    static constexpr std::int64_t kTimeLowest = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int64_t kTimeHighest = std::numeric_limits<std::int64_t>::max();

    // playOrder: the part's play order, or null for the chain of columns.
    CMidiTrackIterator(bool forward, CMidiTrack* track, CSystemSequence* playOrder, bool ownsPlayOrder);
    ~CMidiTrackIterator() override;
    CMidiTrackIterator(const CMidiTrackIterator&) = delete;
    CMidiTrackIterator& operator=(const CMidiTrackIterator&) = delete;

    void Seek(int mode, std::int64_t tick) override;
    void SeekDirection(bool forward, int mode, std::int64_t tick) override;
    bool Next() override;
    CMidiSystem* GetColumn() const override { return m_pColumn; }
    std::int64_t GetTime(int mode) const override;
    using IMidiIterator::GetTime;
    bool IsBeforeStart() const override { return m_bBeforeStart; }
    bool IsAtEnd() const override { return !m_bBeforeStart && !m_pColumn; }
    bool IsForward() const override { return m_bForward; }

    // Seek for a tick of the column chain: with a play order, the first
    // entry that plays that column (or the nearest one that is played).
    void SeekColumn(int mode, std::int64_t tick);
    void SeekColumnDirection(bool forward, int mode, std::int64_t tick);
    // Before the start it becomes at its end in the new direction and the
    // other way round; a valid position stays.
    void SetDirection(bool forward);
    // The column played just before the current one in the walk's direction.
    CMidiSystem* GetAdjacentColumn() const;
    // Steps off the event before it is freed; nothing when it does not stand
    // on it.
    void ForgetEvent(const CMidiTrackEvent* event);

    CMidiTrack* GetTrack() const { return m_pTrack; }
    CSystemSequence* GetPlayOrder() const { return m_pPlayOrder; }
    // The play-order entry of the current column, -1 without play order.
    int GetPlayOrderIndex() const { return m_pPlayOrder ? m_nPlayOrderIndex : -1; }

private:
    using Node = CMidiMeasure::EventList::const_iterator;

    CMidiSystem* EntryColumn(int index) const;
    std::int64_t EntryLength(int index) const;
    int EntryCount() const;
    // The measure whose events the column plays (repeat-previous rule).
    CMidiMeasure* WalkedMeasure(CMidiMeasure* own) const;
    // The following (or preceding) column of the walk; updates the
    // play-order index, the column time and the jumped flag.
    CMidiSystem* StepColumn(bool forward);
    bool EnterColumn(bool forward);
    void SetAtEnd();
    // Places the iterator in a column at an offset of the mode.
    void SeekInColumn(int mode, std::int64_t offset);
    void StoreEventPosition(std::int32_t index);
    void ClearColumn();

    CMidiTrack* m_pTrack;
    CSystemSequence* m_pPlayOrder;
    bool m_bOwnsPlayOrder;
    // The last column change was a jump (or a seek left the first event
    // undelivered): the next step takes the node without advancing.
    bool m_bJumped = false;
    int m_nPlayOrderIndex = -1;
    CMidiSystem* m_pColumn = nullptr;
    CMidiMeasure* m_pMeasure = nullptr;
    Node m_node;
    bool m_bBeforeStart = true;
    bool m_bForward;
    std::int64_t m_nColumnTime = 0;
};

} // namespace jx
