#include "Glyphs/GlyphGrid.h"

#include "Glyphs/GlyphPicture.h"
#include "Glyphs/PixelRun.h"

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

int CGlyphGrid::GetRun(CPoint point, CPoint step, CPoint& first, CPoint& after, int& length) const
{
    return PixelRun(*this, point, step, first, after, length);
}

int CGlyphGrid::GetRunX(CPoint point, CPoint& first, CPoint& after, int& length) const
{
    return GetRun(point, CPoint(1, 0), first, after, length);
}

int CGlyphGrid::GetRunY(CPoint point, CPoint& first, CPoint& after, int& length) const
{
    return GetRun(point, CPoint(0, 1), first, after, length);
}

int CGlyphGrid::GetRunDiagonal(CPoint point, CPoint& first, CPoint& after, int& length) const
{
    return GetRun(point, CPoint(1, 1), first, after, length);
}

int CGlyphGrid::GetRunAntiDiagonal(CPoint point, CPoint& first, CPoint& after, int& length) const
{
    return GetRun(point, CPoint(1, -1), first, after, length);
}

} // namespace jx
