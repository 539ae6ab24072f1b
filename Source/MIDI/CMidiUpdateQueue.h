// A part's measures waiting to be rendered again: the queue, each measure
// once, sorted by column and, within a column, by the track's global index
// from the highest; and the work list of measures queued since the last
// pass of a flush.
#pragma once

#include <deque>

namespace jx {

class CMidiMeasure;

class CMidiUpdateQueue {
public:
    // Nothing for a measure already queued.
    void Add(CMidiMeasure* measure);
    void Remove(CMidiMeasure* measure);
    bool IsEmpty() const { return m_queue.empty(); }
    bool Contains(const CMidiMeasure* measure) const;
    const std::deque<CMidiMeasure*>& GetQueue() const { return m_queue; }
    void Flush(bool renderGroups);
    // Both lists emptied, nothing rendered.
    void Clear()
    {
        m_queue.clear();
        m_work.clear();
    }

    // Whether a sorts before b.
    static bool Before(const CMidiMeasure& a, const CMidiMeasure& b);

private:
    std::deque<CMidiMeasure*> m_queue;
    std::deque<CMidiMeasure*> m_work;
};

} // namespace jx
