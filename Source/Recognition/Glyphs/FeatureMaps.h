// The work maps the glyph feature extractor measures on a picture's grid.
// Each keeps its arrays from one glyph to the next and reallocates them only
// when the picture's size changes.
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

class CGlyphGrid;

// Ink per column (or row), summed over blocks of 4 and divided by 4.
class CBlockProjection {
public:
    void Compute(const CGlyphGrid& picture, bool columns);
    int GetBlocks() const { return m_blocks; }
    int GetCell(int block) const { return m_cells[static_cast<std::size_t>(block)]; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_blocks = 0;
    std::vector<int> m_cells;
    std::vector<int> m_lineInk;   // ink of every column (or row)
};

// Paper from one edge to the first ink, the smallest over blocks of 8 lines.
class CEdgeProfile {
public:
    enum Edge { Top, Bottom, Left, Right };
    void Compute(const CGlyphGrid& picture, Edge edge);
    int GetBlocks() const { return m_blocks; }
    int GetCell(int block) const { return m_cells[static_cast<std::size_t>(block)]; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_blocks = 0;
    std::vector<int> m_cells;
};

// Run lengths of ink in four directions and each ink pixel's dominant
// direction: 1 vertical, 2 horizontal, 3 diagonal, 4 anti-diagonal.
class CDirectionRunMaps {
public:
    void Compute(const CGlyphGrid& picture);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The maps row by row, GetWidth() to a row: the directions, and the run
    // lengths along direction k (0 V, 1 H, 2 D, 3 A).
    const int* Directions() const { return m_direction.data(); }
    const int* Runs(int k) const { return m_runs[k].data(); }
    int Maximum(int k) const { return m_maxima[k]; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<int> m_direction;
    std::vector<int> m_runs[4];
    std::vector<int> m_noRow;   // zeros, one a column
    int m_maxima[4] = {};
};

// Ink runs per column (vertical) or per row (horizontal) and their total.
class CRunCounter {
public:
    void Compute(const CGlyphGrid& picture, bool columns);
    int GetTotal() const { return m_total; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::int8_t> m_above;   // each column's cell above, -1 once ended
    int m_total = 0;
};

// Share of ink in each of 4 x 4 zones, stored row by row.
class CZoneDensity {
public:
    void Compute(const CGlyphGrid& picture, int zonesPerSide);
    double GetCell(int i) const { return m_cells[static_cast<std::size_t>(i)]; }

private:
    int m_cellCount = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<double> m_cells;
};

} // namespace jx
