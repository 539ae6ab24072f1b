/*
 * Finds the bounding box of the connected pixels that share the seed pixel's value, and searches
 * rectangles for a black pixel, value 0. The component grows by whole horizontal runs: m_runs is
 * both the record of what was found and the queue still to be expanded, while m_rowRuns holds the
 * same runs by row to tell which pixels are already taken. Both are reset at the start of each
 * component search.
 */
#include "Locator/ComponentFinder.h"

#include "vantor/Image.h"

#include <algorithm>

namespace jx {

CComponentFinder::CComponentFinder(const vantor::Image* image) : m_pImage(image)
{
    m_rowRuns.resize(image != nullptr ? static_cast<std::size_t>(std::max(image->Height(), 0)) : 0);
}

int CComponentFinder::Pixel(int x, int y) const { return m_pImage->At(x, y); }

bool CComponentFinder::IsInk(int x, int y) const
{
    return m_pImage != nullptr && x >= 0 && y >= 0 && x < m_pImage->Width() && y < m_pImage->Height()
           && Pixel(x, y) == 0;
}

bool CComponentFinder::IsCovered(int y, int x) const
{
    const auto& runs = m_rowRuns[static_cast<std::size_t>(y)];
    // Both ends of a run are inclusive.
    return std::any_of(runs.begin(), runs.end(), [&](const TRun& r) { return r.x0 <= x && x <= r.x1; });
}

CComponentFinder::TRun CComponentFinder::ExtendRun(int x, int y, int value, const TXYWHRect& window) const
{
    // The caller has checked that the starting pixel has this value and lies in the window, which
    // bounds the growth.
    TRun run{y, x, x};
    while (run.x0 - 1 >= window.x && Pixel(run.x0 - 1, y) == value)
        --run.x0;
    while (run.x1 + 1 < window.x + window.width && Pixel(run.x1 + 1, y) == value)
        ++run.x1;
    return run;
}

void CComponentFinder::Store(const TRun& run)
{
    auto& row = m_rowRuns[static_cast<std::size_t>(run.y)];
    // A row is noted at its first run only, so the next search clears just the rows that were
    // used.
    if (row.empty())
        m_touchedRows.push_back(run.y);
    row.push_back(run);
    m_runs.push_back(run);
}

TXYWHRect CComponentFinder::FindComponent(int x, int y, const TXYWHRect* window)
{
    for (const int row : m_touchedRows)
        m_rowRuns[static_cast<std::size_t>(row)].clear();
    m_touchedRows.clear();
    m_runs.clear();
    if (m_pImage == nullptr)
        return {};
    TXYWHRect W{0, 0, m_pImage->Width(), m_pImage->Height()};
    if (window != nullptr) {
        const int left = std::max(window->x, 0), top = std::max(window->y, 0);
        const int right = std::min(window->x + window->width, W.width);
        const int bottom = std::min(window->y + window->height, W.height);
        W = {left, top, right - left, bottom - top};
    }
    // This also turns away a window left empty by the clipping.
    if (x < W.x || y < W.y || x >= W.x + W.width || y >= W.y + W.height)
        return {};
    // Setting either limit puts both in force, so the other one left at zero rejects every
    // component.
    const bool limited = m_limitWidth != 0 || m_limitHeight != 0;
    const int value = Pixel(x, y);
    const TRun seed = ExtendRun(x, y, value, W);
    if (limited && (seed.x1 - seed.x0 + 1 > m_limitWidth || m_limitHeight <= 0))
        return {};
    Store(seed);
    int left = seed.x0, right = seed.x1, top = y, bottom = y;
    // Breadth first over the runs in the order they were found: the row
    // above, then the row below.
    for (std::size_t k = 0; k < m_runs.size(); ++k) {
        // Copied, because Store may reallocate m_runs while this run is still in use.
        const TRun run = m_runs[k];
        for (const int dy : {-1, 1}) {
            const int row = run.y + dy;
            if (row < W.y || row >= W.y + W.height)
                continue;
            // One column more on each side lets diagonal neighbours connect: a run over 5 to 9
            // looks at 4 to 10 in the next row.
            const int from = std::max(run.x0 - 1, W.x), to = std::min(run.x1 + 1, W.x + W.width - 1);
            for (int c = from; c <= to; ++c) {
                if (Pixel(c, row) != value || IsCovered(row, c))
                    continue;
                const TRun found = ExtendRun(c, row, value, W);
                Store(found);
                left = std::min(left, found.x0);
                right = std::max(right, found.x1);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                // Continues past the new run, whose pixels are all covered now.
                c = found.x1;
            }
            // Gives up as soon as the box outgrows a limit, without tracing the rest of the
            // component.
            if (limited && (right - left + 1 > m_limitWidth || bottom - top + 1 > m_limitHeight))
                return {};
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

CPoint CComponentFinder::FindTopmostBlack(const TXYWHRect& rect) const
{
    // Within the first row that has ink, the leftmost pixel wins.
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            if (IsInk(x, y))
                return {x, y};
    return {-1, -1};
}

CPoint CComponentFinder::FindLowestBlack(const TXYWHRect& rect) const
{
    // Rows go from the bottom up, but columns still from the left, so ties again go to the
    // leftmost pixel.
    for (int y = rect.y + rect.height - 1; y >= rect.y; --y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            if (IsInk(x, y))
                return {x, y};
    return {-1, -1};
}

CPoint CComponentFinder::FindBlackNearCentre(const TXYWHRect& rect) const
{
    // With an even size the centre is the lower of the two middle pixels: x = 10 and width 4 give
    // 11.
    const int cx = (2 * rect.x + rect.width - 1) / 2, cy = (2 * rect.y + rect.height - 1) / 2;
    const auto inside = [&](int x, int y) {
        return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
    };
    if (!inside(cx, cy))
        return {-1, -1};
    if (IsInk(cx, cy))
        return {cx, cy};
    // 1 right, 1 down, 2 left, 2 up, 3 right, 3 down, ...
    int x = cx, y = cy;
    const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
    for (int length = 1, leg = 0;; ++leg) {
        for (int step = 0; step < length; ++step) {
            x += dx[leg % 4];
            y += dy[leg % 4];
            // The spiral ends at its first step outside, so the far ends of a long rectangle are
            // not searched: at 9 wide and 3 high, the outermost columns are never reached.
            if (!inside(x, y))
                return {-1, -1};
            if (IsInk(x, y))
                return {x, y};
        }
        // Two legs share each length, which keeps the rings from overlapping.
        if (leg % 2 == 1)
            ++length;
    }
}

} // namespace jx
