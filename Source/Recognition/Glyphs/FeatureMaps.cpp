#include "Glyphs/FeatureMaps.h"

#include "Glyphs/GlyphGrid.h"

#include <algorithm>

namespace jx {

namespace {

// A buffer is reallocated only when the size it needs changes.
template <typename T>
void FitBuffer(std::vector<T>& buffer, int size)
{
    if (buffer.size() != static_cast<std::size_t>(size))
        buffer.assign(static_cast<std::size_t>(size), T());
}

int PictureRun(const CGlyphGrid& picture, int direction, CPoint point, CPoint& first, CPoint& after,
               int& length)
{
    switch (direction) {
    case 0:
        return picture.GetRunY(point, first, after, length);
    case 1:
        return picture.GetRunX(point, first, after, length);
    case 2:
        return picture.GetRunDiagonal(point, first, after, length);
    default:
        return picture.GetRunAntiDiagonal(point, first, after, length);
    }
}

constexpr CPoint kRunSteps[4] = {CPoint(0, 1), CPoint(1, 0), CPoint(1, 1), CPoint(1, -1)};

} // namespace

void CBlockProjection::Compute(const CGlyphGrid& picture, bool columns)
{
    m_width = picture.GetWidth();
    m_height = picture.GetHeight();
    const int lines = columns ? m_width : m_height;
    const int across = columns ? m_height : m_width;
    m_blocks = lines / 4;
    FitBuffer(m_cells, m_blocks);
    for (int b = 0; b < m_blocks; ++b) {
        int total = 0;
        for (int line = 4 * b; line < 4 * b + 4; ++line) {
            for (int i = 0; i < across; ++i)
                total += columns ? picture.GetPixel(line, i) : picture.GetPixel(i, line);
        }
        m_cells[static_cast<std::size_t>(b)] = total / 4;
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
    for (int line = 0; line < lines; ++line) {
        const int block = line / 8;
        if (block >= m_blocks)
            break;
        CPoint start;
        switch (edge) {
        case Top:
            start = CPoint(line, 0);
            break;
        case Bottom:
            start = CPoint(line, m_height - 1);
            break;
        case Left:
            start = CPoint(0, line);
            break;
        case Right:
            start = CPoint(m_width - 1, line);
            break;
        }
        CPoint first;
        CPoint after;
        int length = 0;
        const int value = columns ? picture.GetRunY(start, first, after, length)
                                  : picture.GetRunX(start, first, after, length);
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

void CDirectionRunMaps::WalkLine(int k, int x, int y)
{
    // Every cell of an ink run along the line holds the run's length; paper
    // is stepped over.
    const CPoint step = kRunSteps[k];
    std::vector<int>& runs = m_runs[k];
    for (int value; (value = m_picture->GetPixel(x, y)) != -1;) {
        if (value != 1) {
            x += step.x;
            y += step.y;
            continue;
        }
        int length = 1;
        while (m_picture->GetPixel(x + length * step.x, y + length * step.y) == 1)
            ++length;
        for (int i = 0; i < length; ++i, x += step.x, y += step.y)
            runs[Index(x, y)] = length;
    }
}

void CDirectionRunMaps::Compute(const CGlyphGrid& picture)
{
    m_picture = &picture;
    m_width = picture.GetWidth();
    m_height = picture.GetHeight();
    const int cells = m_width * m_height;
    FitBuffer(m_direction, cells);
    for (auto& run : m_runs) {
        FitBuffer(run, cells);
        std::fill(run.begin(), run.end(), 0);
    }
    for (int x = 0; x < m_width; ++x)
        WalkLine(0, x, 0);
    for (int y = 0; y < m_height; ++y)
        WalkLine(1, 0, y);
    for (int y0 = 1; y0 < m_height; ++y0)
        WalkLine(2, 0, y0);
    for (int x0 = 0; x0 < m_width; ++x0)
        WalkLine(2, x0, 0);
    for (int y0 = 0; y0 < m_height; ++y0)
        WalkLine(3, 0, y0);
    for (int x0 = 1; x0 < m_width; ++x0)
        WalkLine(3, x0, m_height - 1);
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
    m_lines = columns ? m_width : m_height;
    FitBuffer(m_counts, m_lines);
    m_total = 0;
    for (int line = 0; line < m_lines; ++line) {
        CPoint point = columns ? CPoint(line, 0) : CPoint(0, line);
        CPoint first;
        CPoint after;
        int length = 0;
        int count = 0;
        while (picture.GetPixelAt(point) != -1) {
            const int value = columns ? picture.GetRunY(point, first, after, length)
                                      : picture.GetRunX(point, first, after, length);
            if (value == 1)
                ++count;
            point = after;
        }
        m_counts[static_cast<std::size_t>(line)] = count;
        m_total += count;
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
            for (int y = zy * m_height / zonesPerSide; y < (zy + 1) * m_height / zonesPerSide; ++y) {
                for (int x = zx * m_width / zonesPerSide; x < (zx + 1) * m_width / zonesPerSide; ++x)
                    sum += picture.GetPixel(x, y);
            }
            m_cells[static_cast<std::size_t>(zonesPerSide * zy + zx)] =
                zw * zh > 0 ? static_cast<double>(sum) / (zw * zh) : 0.0;
        }
    }
}

} // namespace jx
