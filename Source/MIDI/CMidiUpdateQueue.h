// A part's measures waiting to be rendered again: the queue, each measure
// once, sorted by column and, within a column, by the track's global index
// from the highest; and the work list of measures queued since the last
// pass of a flush. Membership is hashed and the place of a measure found by
// binary search, so that queueing or dropping thousands of measures stays
// close to linear.
#pragma once

#include <deque>
#include <unordered_set>

namespace jx {

class CMidiMeasure;

class CMidiUpdateQueue {
public:
    // Nothing for a measure already queued.
    void Add(CMidiMeasure* measure);
    void Remove(CMidiMeasure* measure);
    bool IsEmpty() const { return m_queue.empty(); }
    bool Contains(const CMidiMeasure* measure) const { return m_queued.count(measure) != 0; }
    const std::deque<CMidiMeasure*>& GetQueue() const { return m_queue; }
    void Flush(bool renderGroups);
    // Both lists emptied, nothing rendered.
    void Clear()
    {
        m_queue.clear();
        m_queued.clear();
        m_work.clear();
        m_inWork.clear();
    }

    // Whether a sorts before b.
    static bool Before(const CMidiMeasure& a, const CMidiMeasure& b);

private:
    // The first queued measure that does not sort before the given one.
    std::deque<CMidiMeasure*>::iterator PlaceOf(const CMidiMeasure& measure);

    std::deque<CMidiMeasure*> m_queue;
    std::unordered_set<const CMidiMeasure*> m_queued; // what m_queue holds
    // A removed measure leaves m_work only at the next pass (it is never
    // touched there): m_inWork says which entries still count.
    std::deque<CMidiMeasure*> m_work;
    std::unordered_set<const CMidiMeasure*> m_inWork;
};

} // namespace jx
