#include "Glyphs/GlyphGrid.h"

#include "Glyphs/GlyphPicture.h"

#include <algorithm>
#include <typeinfo>

namespace jx {

void CGlyphGrid::Copy(const CPictureInterface& picture)
{
    m_width = picture.GetWidth();
    m_height = picture.GetHeight();
    m_cells.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    // A normalised glyph in grid mode, the usual picture, hands its cells
    // over at once instead of through a virtual call per cell. Its exact
    // type only: a derived picture may read its pixels otherwise.
    if (typeid(picture) == typeid(CNormalizedPictureInterface)) {
        const auto& normalized = static_cast<const CNormalizedPictureInterface&>(picture);
        if (normalized.IsUsingGrid()) {
            const int* cells = normalized.GridCells();
            std::transform(cells, cells + m_cells.size(), m_cells.begin(),
                           [](int cell) { return static_cast<std::int8_t>(cell); });
            return;
        }
    }
    std::size_t i = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x, ++i)
            m_cells[i] = static_cast<std::int8_t>(picture.GetPixel(x, y));
    }
}

} // namespace jx
