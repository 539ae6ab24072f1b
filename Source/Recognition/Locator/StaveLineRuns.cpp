/*
 * Turns measured stave line rows into the black runs that draw the lines, at most one per column,
 * and finds those under a rectangle. Collect has TraceLine follow each line, which links
 * neighbouring measurement columns through TraceSegment. The runs land in m_runs by stave, line
 * and index; the next Collect replaces them, so ranges from RunsInRect hold only until then. That
 * query relies on the runs being sorted by x.
 */
#include "Locator/StaveLineRuns.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// A black run of column x reached from row y (inside the page); false for
// a white gap or a row outside the page.
bool LineRunBlackAt(const CRleImage& image, int x, int y, int& from, int& to)
{
    if (y < 0 || y >= image.GetHeight())
        return false;
    from = y;
    return image.GetColumnRun(x, from, to) == 0;
}

} // namespace

void CStaveLineRuns::TraceSegment(const CRleImage& image, int x0, int y0, int x1, int y1, int a,
                                  std::vector<TXYWHRect>& out)
{
    if (x1 <= x0)
        return;
    // A line piece may run a few rows off its measured row where the page
    // bends; a thin run that close is still the line.
    const int u = 2 * a / 3 >= 3 ? 2 * a / 3 : 2;
    // The added 1 gives the end rows a share of columns like the others, and the divisor keeps y
    // from passing y1. From (0, 20) to (10, 22) the rise is 3: columns 0 to 3 take row 20, 4 to 7
    // row 21, 8 and 9 row 22.
    const int rise = std::abs(y1 - y0) + 1;
    const int sign = y1 < y0 ? -1 : 1;
    for (int x = x0; x < x1; ++x) {
        const int y = y0 + sign * (rise * (x - x0) / (x1 - x0 + 1));
        int from = y, to = y;
        if (image.GetColumnRun(x, from, to) != 0) {
            // In a gap [from, to): the run just above it and the one below.
            int aboveFrom = 0, aboveTo = 0, belowFrom = 0, belowTo = 0;
            const bool above = LineRunBlackAt(image, x, from - 1, aboveFrom, aboveTo) && aboveTo - aboveFrom < a
                               && y - (aboveTo - 1) <= u;
            const bool below
                = LineRunBlackAt(image, x, to, belowFrom, belowTo) && belowTo - belowFrom < a && belowFrom - y <= u;
            // The nearer run wins and a tie goes to the one above. At a spacing of 20, a is 10 and
            // u is 6, so a neighbour counts if under 10 rows thick and at most 6 rows from y.
            if (above && below && belowFrom - y < y - (aboveTo - 1)) {
                from = belowFrom;
                to = belowTo;
            } else if (above) {
                from = aboveFrom;
                to = aboveTo;
            } else if (below) {
                from = belowFrom;
                to = belowTo;
            } else {
                continue;
            }
        }
        // A run thicker than half a spacing is more than the line alone, so the column gets no
        // entry and the list may skip columns.
        if (to - from <= a)
            out.push_back({x, from, 1, to - from});
    }
}

void CStaveLineRuns::TraceLine(const CRleImage& image, const TStaveInfo& stave, int line, std::vector<TXYWHRect>& out)
{
    const int a = stave.spacing / 2;
    const int n = std::clamp(stave.columnCount, 1, TStaveInfo::kMaxColumns);
    const int width = image.GetWidth(), height = image.GetHeight();
    int px = 0, py = 0;
    for (int c = 0; c < n; ++c) {
        const TStaveLines& column = stave.columns[static_cast<std::size_t>(c)];
        const int x = std::clamp(column.x, 0, width);
        const int y = std::clamp(column.GetLineY(line), 0, height);
        // A segment stops one column short of its end, where the next one starts, so no column is
        // traced twice while the measurement columns stand in increasing x. A single column gives
        // no runs.
        if (c > 0)
            TraceSegment(image, px, py, x, y, a, out);
        px = x;
        py = y;
    }
}

void CStaveLineRuns::Collect(const CRleImage& image)
{
    const int staveCount = m_pPage->GetStaveCount();
    // A stave without a record keeps an empty entry, so the first index stays the stave number.
    m_runs.assign(static_cast<std::size_t>(staveCount), {});
    for (int s = 0; s < staveCount; ++s) {
        const CLocStave* object = m_pPage->StaveAt(s);
        const TStaveInfo* stave = object != nullptr && object->Params().staveInfo != nullptr
                                      ? object->Params().staveInfo
                                      : m_pPage->GetStaveInfo(s);
        if (stave == nullptr)
            continue;
        const int lines = std::clamp(stave->columns[0].lineCount, 0, TStaveLines::kMaxLines);
        auto& perLine = m_runs[static_cast<std::size_t>(s)];
        perLine.resize(static_cast<std::size_t>(lines));
        for (int j = 0; j < lines; ++j)
            TraceLine(image, *stave, j, perLine[static_cast<std::size_t>(j)]);
    }
}

bool CStaveLineRuns::IsEmpty() const
{
    for (const auto& stave : m_runs)
        for (const auto& line : stave)
            if (!line.empty())
                return false;
    return true;
}

void CStaveLineRuns::RunsInRect(const TXYWHRect& rect, std::vector<TRange>& out) const
{
    out.clear();
    for (int s = 0; s < GetStaveCount(); ++s) {
        const auto& perLine = m_runs[static_cast<std::size_t>(s)];
        for (int j = 0; j < static_cast<int>(perLine.size()); ++j) {
            const auto& runs = perLine[static_cast<std::size_t>(j)];
            // The runs are one per column in increasing x.
            const auto start = std::lower_bound(runs.begin(), runs.end(), rect.x,
                                                [](const TXYWHRect& run, int x) { return run.x < x; });
            // A first of -1 means no range is open. Ranges count runs, not columns, so a column
            // without a run does not split one: if runs 3, 4 and 6 overlap and 5 does not, the
            // result is [3, 5) and [6, 7).
            TRange range{s, j, -1, -1};
            for (auto it = start; it != runs.end() && it->x < rect.x + rect.width; ++it) {
                const int i = static_cast<int>(it - runs.begin());
                if (it->VerticalOverlap(rect) > 0) {
                    if (range.first < 0)
                        range.first = i;
                    range.end = i + 1;
                } else if (range.first >= 0) {
                    out.push_back(range);
                    range.first = range.end = -1;
                }
            }
            if (range.first >= 0)
                out.push_back(range);
        }
    }
}

} // namespace jx
