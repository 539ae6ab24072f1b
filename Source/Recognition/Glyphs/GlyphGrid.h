// A picture's grid copied once into plain memory, so that the feature maps,
// which ask every cell many times over, read it without a virtual call per
// pixel. It reads as the picture did: 1 ink, 0 paper, -1 outside.
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

class CPictureInterface;

class CGlyphGrid {
public:
    // Copies the cells of the picture's size. The picture must read -1
    // everywhere outside that size, as a picture in grid mode does.
    void Copy(const CPictureInterface& picture);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetPixel(int x, int y) const
    {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(m_width)
            || static_cast<unsigned>(y) >= static_cast<unsigned>(m_height))
            return -1;
        return m_cells[static_cast<std::size_t>(y * m_width + x)];
    }
    // The cells row by row, GetWidth() to a row, for walks that step through
    // them without a bounds test per cell.
    const std::int8_t* Cells() const { return m_cells.data(); }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::int8_t> m_cells;  // row by row
};

} // namespace jx
