/*
 * Looks up a column's black count by row band in the selected group's table and, on a miss, counts
 * a short stretch of columns to the right and stores them all. The band picks one slot per column,
 * and the full band kept in the entry tells a hit from a collision.
 */
#include "Locator/ColumnInkCache.h"

#include "Locator/RleImage.h"

#include <algorithm>
#include <array>

namespace jx {

void CColumnInkCache::SelectGroup(int group)
{
    const auto index = static_cast<std::size_t>(std::max(group, 0));
    if (index >= m_groups.size())
        m_groups.resize(index + 1);
    // Resizing may move the groups, so the pointer is taken again after it.
    m_slots = &m_groups[index];
}

int CColumnInkCache::Count(int x, int top, int bottom)
{
    if (x < 0 || top < 0 || bottom <= top || x >= m_image.GetWidth() || bottom > m_image.GetHeight())
        return 0;
    if (m_slots == nullptr)
        SelectGroup(0);
    // A group's table is allocated at its first count, so groups merely selected cost little.
    if (m_slots->empty())
        m_slots->assign(static_cast<std::size_t>(m_image.GetWidth()) * kSlotsPerColumn, 0);
    // Rows of a page image fit 15 bits each.
    const std::uint64_t band = (static_cast<std::uint64_t>(top) << 15) | static_cast<std::uint64_t>(bottom);
    // The top four bits of the product give a slot from 0 to 15.
    const std::size_t slot = static_cast<std::size_t>(((band * 0x9E3779B97F4A7C15ULL) >> 60) % kSlotsPerColumn);
    const auto entry = [&](int column) -> std::uint64_t& {
        return (*m_slots)[static_cast<std::size_t>(column) * kSlotsPerColumn + slot];
    };
    if (entry(x) >> 16 == band)
        return static_cast<int>(entry(x) & 0xFFFF);
    // The scans walk right along a band: the columns after this one are
    // counted with it, in one walk of their records.
    const int end = std::min(x + kColumnsPerCount, m_image.GetWidth());
    std::array<std::int16_t, kColumnsPerCount> black{};
    int minimum = 0, maximum = 0, average = 0;
    m_image.GetColumnProfile({static_cast<std::int16_t>(x), static_cast<std::int16_t>(top),
                              static_cast<std::int16_t>(end), static_cast<std::int16_t>(bottom)},
                             minimum, maximum, average, black.data(), m_image.ColumnData());
    // Overwrites whatever band held the slot before.
    for (int c = x; c < end; ++c)
        entry(c) = (band << 16) | static_cast<std::uint16_t>(black[static_cast<std::size_t>(c - x)]);
    return black[0];
}

} // namespace jx
