// Merges the track iterators of several tracks into one walk ordered by
// time, part and track. The iterator to deliver next is the first of the
// ordered array going forward and the last going backward; after each step
// only that one is put back in its place. A marker makes every other track
// of its part cross the same jump.
#pragma once

#include "Iterators/IMidiIterator.h"

#include <memory>
#include <vector>

namespace jx {

class CMidi;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;
class CMidiTrackIterator;
class CSystemSequence;

class CMidiFlatIterator : public IMidiIterator {
public:
    // Every track of the document, each part with its play order when asked.
    CMidiFlatIterator(bool forward, CMidi& midi, bool usePlayOrder);
    // The tracks of one part with the given play order.
    CMidiFlatIterator(bool forward, CMidiPart& part, CSystemSequence* playOrder, bool ownsPlayOrder);
    // The listed tracks in list order, each with its part's play order when
    // asked (built once per part).
    CMidiFlatIterator(bool forward, std::vector<CMidiTrack*> tracks, bool usePlayOrder);
    ~CMidiFlatIterator() override;
    CMidiFlatIterator(const CMidiFlatIterator&) = delete;
    CMidiFlatIterator& operator=(const CMidiFlatIterator&) = delete;

    void Seek(int mode, std::int64_t tick) override;
    void SeekDirection(bool forward, int mode, std::int64_t tick) override;
    void SeekColumn(int mode, std::int64_t tick);
    bool Next() override;
    CMidiSystem* GetColumn() const override;
    std::int64_t GetTime(int mode) const override;
    using IMidiIterator::GetTime;
    bool IsBeforeStart() const override;
    bool IsAtEnd() const override;
    bool IsForward() const override { return m_bForward; }

    // The track iterator to deliver next; null without tracks.
    CMidiTrackIterator* GetCurrent() const;
    CSystemSequence* GetPlayOrder(int partIndex) const;
    void AddTrack(CMidiTrack* track);
    void RemoveTrack(CMidiTrack* track);
    // Called before the event is freed: no iterator stays on it.
    void ForgetEvent(const CMidiTrackEvent* event);
    void SetDirection(bool forward);

private:
    void AddIterator(CMidiTrack* track);
    CSystemSequence* PlayOrderFor(CMidiPart* part);
    void SortAll();
    // Puts the iterator at the current end back in its place.
    void Reinsert();
    void StepCurrent();
    void CopyPosition();

    std::vector<CMidiTrackIterator*> m_iterators;
    int m_nMode = 0;
    std::vector<CSystemSequence*> m_playOrders;
    bool m_bOwnsPlayOrders;
    bool m_bUsePlayOrder;
    bool m_bForward;
};

} // namespace jx
