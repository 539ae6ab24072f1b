#include "Glyphs/FeatureMaps.h"

#include "Glyphs/GlyphGrid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numeric>

namespace jx {

namespace {

// A buffer is reallocated only when the size it needs changes.
template <typename T>
void FitBuffer(std::vector<T>& buffer, int size)
{
    if (buffer.size() != static_cast<std::size_t>(size))
        buffer.assign(static_cast<std::size_t>(size), T());
}

// A straight line of grid cells: count cells from first, step cells apart.
// The maps walk the grid's cells along such lines directly: each cell is
// known to lie inside, so no step asks for bounds, and a walk reads as the
// pixel runs (TPixelRuns) read, a cell of -1 ending the picture.
struct TCellLine {
    std::ptrdiff_t first;
    std::ptrdiff_t step;
    int count;

    std::ptrdiff_t At(int i) const { return first + i * step; }
};

// The number of cells from the line's start that hold value.
int LeadingRun(const std::int8_t* cells, const TCellLine& line, int value)
{
    int length = 0;
    while (length < line.count && cells[line.At(length)] == value)
        ++length;
    return length;
}

// The run maps are swept along each direction's lines, every cell after
// its predecessor on the line: forward, a cell holds the length of its ink
// run so far; backward, every cell of a run takes the length its last cell
// holds. A cell reading outside (-1) ends its line: from it on the line
// counts -1 forward and 0 in the end. The lines of a direction are
// independent, so the cells of a row are swept together.
int CountForward(int cell, int before)
{
    return cell == -1 || before < 0 ? -1 : cell == 1 ? before + 1 : 0;
}

// after is the run length of the cell's successor, 0 past the line's end.
int RunBackward(int count, int after)
{
    return count > 0 ? std::max(count, after) : 0;
}

} // namespace

void CBlockProjection::Compute(const CGlyphGrid& picture, bool columns)
{
    m_width = picture.GetWidth();
    m_height = picture.GetHeight();
    const int lines = columns ? m_width : m_height;
    m_blocks = lines / 4;
    FitBuffer(m_cells, m_blocks);
    // Each line's ink first, summed row by row; the sums are of whole
    // numbers, so their order changes no block.
    FitBuffer(m_lineInk, lines);
    std::fill(m_lineInk.begin(), m_lineInk.end(), 0);
    for (int y = 0; y < m_height; ++y) {
        const std::int8_t* row = picture.Cells() + static_cast<std::ptrdiff_t>(y) * m_width;
        if (columns) {
            for (int x = 0; x < m_width; ++x)
                m_lineInk[static_cast<std::size_t>(x)] += row[x];
        } else {
            m_lineInk[static_cast<std::size_t>(y)] = std::accumulate(row, row + m_width, 0);
        }
    }
    for (int b = 0; b < m_blocks; ++b) {
        const auto first = m_lineInk.begin() + 4 * b;
        m_cells[static_cast<std::size_t>(b)] = std::accumulate(first, first + 4, 0) / 4;
    }
}

void CEdgeProfile::Compute(const CGlyphGrid& picture, Edge edge)
{
    m_width = picture.GetWidth();
    m_height = picture.GetHeight();
    const bool columns = edge == Top || edge == Bottom;
    const int lines = columns ? m_width : m_height;
    m_blocks = lines / 8;
    FitBuffer(m_cells, m_blocks);
    const std::int8_t* cells = picture.Cells();
    const std::ptrdiff_t w = m_width;
    for (int line = 0; line < lines; ++line) {
        const int block = line / 8;
        if (block >= m_blocks)
            break;
        TCellLine from{};
        switch (edge) {
        case Top:
            from = {line, w, m_height};
            break;
        case Bottom:
            from = {(m_height - 1) * w + line, -w, m_height};
            break;
        case Left:
            from = {line * w, 1, m_width};
            break;
        case Right:
            from = {line * w + w - 1, -1, m_width};
            break;
        }
        const int value = from.count > 0 ? cells[from.first] : -1;
        const int length = value != -1 ? LeadingRun(cells, from, value) : 0;
        int& cell = m_cells[static_cast<std::size_t>(block)];
        if (value == 1) {
            // Ink at the edge: the block is 0, its other lines need no look.
            cell = 0;
            line = 8 * block + 7;
        } else if (line % 8 == 0) {
            cell = length;
        } else {
            cell = std::min(cell, length);
        }
    }
}

void CDirectionRunMaps::Compute(const CGlyphGrid& picture)
{
    m_width = picture.GetWidth();
    m_height = picture.GetHeight();
    const int w = m_width, h = m_height;
    const int cells = w * h;
    FitBuffer(m_direction, cells);
    for (auto& run : m_runs)
        FitBuffer(run, cells);
    // The row beyond the grid's top and bottom edges: no cell's predecessor
    // or successor.
    FitBuffer(m_noRow, w);
    const int* none = m_noRow.data();
    const auto row = [w](auto* map, int y) { return map + static_cast<std::ptrdiff_t>(y) * w; };
    const std::int8_t* grid = picture.Cells();

    // Vertical: the predecessor is the cell above.
    int* map = m_runs[0].data();
    for (int y = 0; y < h; ++y) {
        const std::int8_t* in = row(grid, y);
        const int* above = y > 0 ? row(map, y - 1) : none;
        int* out = row(map, y);
        for (int x = 0; x < w; ++x)
            out[x] = CountForward(in[x], above[x]);
    }
    for (int y = h - 1; y >= 0; --y) {
        const int* below = y + 1 < h ? row(map, y + 1) : none;
        int* out = row(map, y);
        for (int x = 0; x < w; ++x)
            out[x] = RunBackward(out[x], below[x]);
    }
    // Horizontal: along the row itself.
    map = m_runs[1].data();
    for (int y = 0; y < h; ++y) {
        const std::int8_t* in = row(grid, y);
        int* out = row(map, y);
        int before = 0;
        for (int x = 0; x < w; ++x)
            before = out[x] = CountForward(in[x], before);
        int after = 0;
        for (int x = w - 1; x >= 0; --x)
            after = out[x] = RunBackward(out[x], after);
    }
    // Diagonal: the predecessor is up and to the left.
    map = m_runs[2].data();
    for (int y = 0; y < h && w > 0; ++y) {
        const std::int8_t* in = row(grid, y);
        const int* above = y > 0 ? row(map, y - 1) : none;
        int* out = row(map, y);
        out[0] = CountForward(in[0], 0);
        for (int x = 1; x < w; ++x)
            out[x] = CountForward(in[x], above[x - 1]);
    }
    for (int y = h - 1; y >= 0 && w > 0; --y) {
        const int* below = y + 1 < h ? row(map, y + 1) : none;
        int* out = row(map, y);
        for (int x = 0; x + 1 < w; ++x)
            out[x] = RunBackward(out[x], below[x + 1]);
        out[w - 1] = RunBackward(out[w - 1], 0);
    }
    // Anti-diagonal: the predecessor is down and to the left.
    map = m_runs[3].data();
    for (int y = h - 1; y >= 0 && w > 0; --y) {
        const std::int8_t* in = row(grid, y);
        const int* below = y + 1 < h ? row(map, y + 1) : none;
        int* out = row(map, y);
        out[0] = CountForward(in[0], 0);
        for (int x = 1; x < w; ++x)
            out[x] = CountForward(in[x], below[x - 1]);
    }
    for (int y = 0; y < h && w > 0; ++y) {
        const int* above = y > 0 ? row(map, y - 1) : none;
        int* out = row(map, y);
        for (int x = 0; x + 1 < w; ++x)
            out[x] = RunBackward(out[x], above[x + 1]);
        out[w - 1] = RunBackward(out[w - 1], 0);
    }

    // Every ink pixel lies in a run of each direction and paper in none, so
    // paper's zeros change no maximum and a pixel is ink where its vertical
    // run is not empty. An ink pixel's direction is the first of its longest
    // runs.
    const int* runs[4] = {m_runs[0].data(), m_runs[1].data(), m_runs[2].data(), m_runs[3].data()};
    int* direction = m_direction.data();
    int maxima[4] = {};
    for (std::size_t i = 0; i < static_cast<std::size_t>(cells); ++i) {
        const int vertical = runs[0][i], horizontal = runs[1][i], diagonal = runs[2][i], anti = runs[3][i];
        const int most = std::max(std::max(vertical, horizontal), std::max(diagonal, anti));
        const int first = vertical == most ? 1 : horizontal == most ? 2 : diagonal == most ? 3 : 4;
        direction[i] = vertical > 0 ? first : 0;
        maxima[0] = std::max(maxima[0], vertical);
        maxima[1] = std::max(maxima[1], horizontal);
        maxima[2] = std::max(maxima[2], diagonal);
        maxima[3] = std::max(maxima[3], anti);
    }
    std::copy(std::begin(maxima), std::end(maxima), std::begin(m_maxima));
}

void CRunCounter::Compute(const CGlyphGrid& picture, bool columns)
{
    m_width = picture.GetWidth();
    m_height = picture.GetHeight();
    m_total = 0;
    // A run of ink starts at every ink cell whose predecessor on its line
    // holds another value; a cell reading outside ends its line. Columns
    // are swept a row at a time, each keeping the cell above.
    const int w = m_width;
    if (columns) {
        FitBuffer(m_above, w);
        std::fill(m_above.begin(), m_above.end(), 0);
        std::int8_t* above = m_above.data();
        int total = 0;
        for (int y = 0; y < m_height; ++y) {
            const std::int8_t* row = picture.Cells() + static_cast<std::ptrdiff_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                const int before = above[x], value = row[x];
                total += before != -1 && value == 1 && before != 1 ? 1 : 0;
                above[x] = static_cast<std::int8_t>(before == -1 ? -1 : value);
            }
        }
        m_total = total;
        return;
    }
    for (int y = 0; y < m_height; ++y) {
        const std::int8_t* row = picture.Cells() + static_cast<std::ptrdiff_t>(y) * w;
        int previous = 0;
        for (int x = 0; x < w && row[x] != -1; ++x) {
            m_total += row[x] == 1 && previous != 1 ? 1 : 0;
            previous = row[x];
        }
    }
}

void CZoneDensity::Compute(const CGlyphGrid& picture, int zonesPerSide)
{
    m_cellCount = zonesPerSide * zonesPerSide;
    m_width = picture.GetWidth();
    m_height = picture.GetHeight();
    FitBuffer(m_cells, m_cellCount);
    if (m_width * m_height < 2)
        return;
    const int zw = m_width / zonesPerSide;
    const int zh = m_height / zonesPerSide;
    for (int zy = 0; zy < zonesPerSide; ++zy) {
        for (int zx = 0; zx < zonesPerSide; ++zx) {
            int sum = 0;
            const int left = zx * m_width / zonesPerSide, right = (zx + 1) * m_width / zonesPerSide;
            for (int y = zy * m_height / zonesPerSide; y < (zy + 1) * m_height / zonesPerSide; ++y) {
                const std::int8_t* row = picture.Cells() + static_cast<std::ptrdiff_t>(y) * m_width;
                for (int x = left; x < right; ++x)
                    sum += row[x];
            }
            m_cells[static_cast<std::size_t>(zonesPerSide * zy + zx)] =
                zw * zh > 0 ? static_cast<double>(sum) / (zw * zh) : 0.0;
        }
    }
}

} // namespace jx
