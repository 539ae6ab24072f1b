#include "Locator/ColumnInkCache.h"

#include "Locator/RleImage.h"

#include <algorithm>

namespace jx {

void CColumnInkCache::SelectGroup(int group)
{
    const auto index = static_cast<std::size_t>(std::max(group, 0));
    if (index >= m_groups.size())
        m_groups.resize(index + 1);
    m_slots = &m_groups[index];
}

int CColumnInkCache::Count(int x, int top, int bottom)
{
    if (x < 0 || top < 0 || bottom <= top || x >= m_image.GetWidth() || bottom > m_image.GetHeight())
        return 0;
    if (m_slots == nullptr)
        SelectGroup(0);
    if (m_slots->empty())
        m_slots->assign(static_cast<std::size_t>(m_image.GetWidth()) * kSlotsPerColumn, 0);
    // Rows of a page image fit 15 bits each.
    const std::uint64_t band = (static_cast<std::uint64_t>(top) << 15) | static_cast<std::uint64_t>(bottom);
    const std::size_t slot = static_cast<std::size_t>(x) * kSlotsPerColumn
                             + static_cast<std::size_t>(((band * 0x9E3779B97F4A7C15ULL) >> 60) % kSlotsPerColumn);
    std::uint64_t& entry = (*m_slots)[slot];
    if (entry >> 16 == band)
        return static_cast<int>(entry & 0xFFFF);
    const int black = m_image.CountColumnsBlack(x, top, 1, bottom - top, nullptr);
    entry = (band << 16) | static_cast<std::uint64_t>(black);
    return black;
}

} // namespace jx
