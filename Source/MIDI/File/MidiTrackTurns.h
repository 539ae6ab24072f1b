// The track chunks of a file waiting for their turn to read, by the tick of
// their next event. Among equal ticks the track put back last goes first, so
// a track reads all its events of one tick before another track's. Tracks
// waiting at one tick form a group (a stack), and the heap orders groups,
// not tracks: tracks that move in step, as most files' tracks do on every
// beat, cost the heap one entry per tick rather than one per event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jx {

class MidiTrackTurns {
public:
    explicit MidiTrackTurns(std::size_t tracks);

    bool IsEmpty() const { return m_heap.empty(); }
    // Whether a waiting track comes at a tick before this one.
    bool HasEarlier(std::int64_t tick) const;
    // The track waits at the tick, in front of every track at that tick.
    void Put(int track, std::int64_t tick);
    // The first waiting track, which stops waiting.
    int Take();

private:
    struct Group {
        // The tick above the group's order among groups of its tick, newer
        // groups first.
        std::uint64_t key = 0;
        int top = -1;
    };

    bool Later(int a, int b) const { return m_groups[static_cast<std::size_t>(a)].key > m_groups[static_cast<std::size_t>(b)].key; }

    // Under each waiting track, the track that waits after it in its group.
    std::vector<int> m_below;
    std::vector<Group> m_groups;
    std::vector<int> m_freeGroups;
    std::vector<int> m_heap;
    // The group made last while it still waits: the only one a track can
    // join, since its tracks come first at its tick.
    int m_newest = -1;
    std::uint64_t m_order = std::uint64_t{1} << 31;
};

} // namespace jx
