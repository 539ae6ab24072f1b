#include "Locator/ColumnInkCache.h"

#include "Locator/RleImage.h"

namespace jx {

CColumnInkCache::CColumnInkCache(const CRleImage& image) : m_image(image), m_slots(std::size_t{1} << kSlotBits, 0) {}

int CColumnInkCache::Count(int x, int top, int bottom)
{
    if (x < 0 || top < 0 || bottom <= top || x >= m_image.GetWidth() || bottom > m_image.GetHeight())
        return 0;
    // Positions and counts of a page image fit 15 bits each.
    const std::uint64_t key = (static_cast<std::uint64_t>(x) << 30) | (static_cast<std::uint64_t>(top) << 15)
                              | static_cast<std::uint64_t>(bottom);
    std::uint64_t& slot = m_slots[(key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
    if (slot >> 16 == key)
        return static_cast<int>(slot & 0xFFFF);
    const int black = m_image.CountColumnsBlack(x, top, 1, bottom - top, nullptr);
    slot = (key << 16) | static_cast<std::uint64_t>(black);
    return black;
}

} // namespace jx
