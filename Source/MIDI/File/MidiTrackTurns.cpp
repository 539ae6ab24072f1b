#include "MidiTrackTurns.h"

#include <algorithm>

namespace jx {

namespace {

// Ticks past the 32-bit range are dropped when their turn comes: they share
// one place at the end.
std::uint64_t ClampedTick(std::int64_t tick)
{
    return static_cast<std::uint64_t>(std::clamp<std::int64_t>(tick, 0, std::int64_t{0x80000000}));
}

} // namespace

MidiTrackTurns::MidiTrackTurns(std::size_t tracks) : m_below(tracks, -1) {}

bool MidiTrackTurns::HasEarlier(std::int64_t tick) const
{
    return !m_heap.empty() && m_groups[static_cast<std::size_t>(m_heap.front())].key >> 32 < ClampedTick(tick);
}

void MidiTrackTurns::Put(int track, std::int64_t tick)
{
    const std::uint64_t clamped = ClampedTick(tick);
    if (m_newest >= 0 && m_groups[static_cast<std::size_t>(m_newest)].key >> 32 == clamped) {
        Group& group = m_groups[static_cast<std::size_t>(m_newest)];
        m_below[static_cast<std::size_t>(track)] = group.top;
        group.top = track;
        return;
    }
    int slot = 0;
    if (m_freeGroups.empty()) {
        slot = static_cast<int>(m_groups.size());
        m_groups.emplace_back();
    } else {
        slot = m_freeGroups.back();
        m_freeGroups.pop_back();
    }
    // Each group counts down from 2^31 (a file holds fewer events than that)
    // so that a newer group comes before an older one of its tick.
    m_groups[static_cast<std::size_t>(slot)] = Group{clamped << 32 | --m_order, track};
    m_below[static_cast<std::size_t>(track)] = -1;
    m_heap.push_back(slot);
    std::push_heap(m_heap.begin(), m_heap.end(), [this](int a, int b) { return Later(a, b); });
    m_newest = slot;
}

int MidiTrackTurns::Take()
{
    const int slot = m_heap.front();
    Group& group = m_groups[static_cast<std::size_t>(slot)];
    const int track = group.top;
    group.top = m_below[static_cast<std::size_t>(track)];
    if (group.top < 0) {
        std::pop_heap(m_heap.begin(), m_heap.end(), [this](int a, int b) { return Later(a, b); });
        m_heap.pop_back();
        m_freeGroups.push_back(slot);
        if (slot == m_newest)
            m_newest = -1;
    }
    return track;
}

} // namespace jx
