#include "Glyphs/GlyphGrid.h"

#include "Glyphs/GlyphPicture.h"

namespace jx {

void CGlyphGrid::Copy(const CPictureInterface& picture)
{
    m_width = picture.GetWidth();
    m_height = picture.GetHeight();
    m_cells.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    std::size_t i = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x, ++i)
            m_cells[i] = static_cast<std::int8_t>(picture.GetPixel(x, y));
    }
}

} // namespace jx
