// The ends of the assembled staves measured again: the line rows at every
// measurement column, a leading brace or bracket stroke, and the right end
// against end barlines and solid end blocks.
#include "Staves/StaveRecords.h"

#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

TShortRect StaveEndRect(int left, int top, int right, int bottom)
{
    const auto clip = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    return {clip(left), clip(top), clip(right), clip(bottom)};
}

} // namespace

void CPageRecognizer::AdjustColumnLines(const TShortRect& window, int maximum, int spacing, TStaveLines& column,
                                        const std::vector<std::int16_t>& profile) const
{
    const int t = m_tolerance;
    const int level = maximum - 4 * t;
    const int rows = window.bottom - window.top;
    const auto strong = [&](int row) { return row >= 0 && row < rows && profile[row] >= level; };
    int expected = column.y[0] - window.top;
    const int lines = std::min(5, column.lineCount);
    for (int k = 0; k < lines; ++k) {
        if (k > 0)
            expected = column.y[k - 1] - window.top + spacing;
        if (spacing < 4)
            continue;
        int hit = -1;
        for (int step = 0; step < spacing / 2 && hit < 0; ++step) {
            if (strong(expected - step))
                hit = expected - step;
            else if (strong(expected + step))
                hit = expected + step;
        }
        if (hit < 0)
            continue;
        int top = hit, bottom = hit;
        while (strong(top - 1))
            --top;
        while (strong(bottom + 1))
            ++bottom;
        if (bottom - top + 1 < 2 * t)
            column.y[k] = window.top + (top + bottom) / 2;
    }
}

int CPageRecognizer::CutRightEndAtStroke(const TShortRect& window, int maximum, TStaveInfo& stave,
                                         const std::vector<std::int16_t>& profile) const
{
    const int t = m_tolerance, s = stave.spacing;
    const int q = maximum + (t + 2) / 4 - t;
    const int left = window.left, right = window.right;
    const auto at = [&](int x) { return profile[x - left]; };
    int f = right - 1;
    while (f >= left && at(f) < q)
        --f;
    if (f < left)
        return 0;
    int e = f - 1;
    while (e - 3 >= left && !(at(e) < q && at(e - 1) < q && at(e - 2) < q && at(e - 3) < q))
        --e;
    // The gap before the stroke: two empty columns in a row, as one column
    // where a thin scan's broken lines all happen to break at once is none.
    int gap = e;
    while (gap >= left && !(at(gap) == 0 && gap > left && at(gap - 1) == 0))
        --gap;
    TStaveLines& last = stave.columns[stave.columnCount - 1];
    // Lines that carry on past the stroke by more than half a spacing (a
    // stem near the end of a stave that closes without a barline): the
    // stroke is no close.
    if (2 * (last.x - f) > s) {
        const int lineLevel = (last.lineCount + 1) / 2;
        int lined = 0;
        for (int x = f + 1; x < last.x && x < right; ++x)
            lined += at(x) >= lineLevel;
        if (4 * lined >= 3 * (last.x - f - 1))
            return 0;
    }
    if (gap >= left) {
        const int inkLevel = std::max(1, (t + 1) / 2);
        int n = gap, ink = 0;
        while (n > left && ink <= 2 * t) {
            --n;
            if (at(n) > inkLevel)
                ink += at(n);
        }
        if (left < n && n < gap && gap <= e && e < f) {
            last.x = stave.rightX = n;
            return n;
        }
        return 0;
    }
    if (left < e && e < f) {
        const int quiet = std::max(t, (s + 2) / 4);
        int run = 0, start = -1;
        for (int x = left; x < right && run < 2; ++x) {
            if (at(x) <= quiet) {
                if (run++ == 0)
                    start = x;
            } else {
                run = 0;
            }
        }
        last.x = stave.rightX = run == 2 && start >= f ? start : f;
        return run;
    }
    return 0;
}

int CPageRecognizer::ExtendEndAlongLines(TStaveInfo& stave, int side) const
{
    const int n = stave.columnCount, s = stave.spacing, t = m_tolerance;
    if (n < 2 || s < 4)
        return 0;
    const bool left = side == 0;
    TStaveLines& outer = stave.columns[left ? 0 : n - 1];
    const TStaveLines& inner = stave.columns[left ? 1 : n - 2];
    const int lines = std::min(outer.lineCount, TStaveLines::kMaxLines);
    const int dx = outer.x - inner.x;
    if (lines < 1 || dx == 0 || (dx < 0) != left)
        return 0;
    // A line counts in a block of one spacing when enough of its columns
    // hold ink within a row or two of its course; a block counts when
    // enough of the lines do. Rightwards a quarter of the columns on all
    // but two lines (all of them on staves of up to two lines), for a few
    // blocks. Leftwards part names and brackets stand close to the lines,
    // so half the columns on all but one line, but as far as the lines go:
    // a broken scan can cut a stave's run short by half its length.
    const int need = lines >= 3 ? lines - (left ? 1 : 2) : lines;
    const int share = left ? 2 : 4;
    const int reach = std::max(1, (t + 2) / 4);
    const int step = left ? -s : s;
    const int limit = left ? 0 : std::min<int>(m_header.width, outer.x + 6 * m_sixth);
    std::vector<std::uint8_t> inked(static_cast<std::size_t>(s));
    std::vector<std::uint8_t> linesAt(static_cast<std::size_t>(s));
    int end = outer.x, empty = 0;
    // Each block's first column: rightwards from the end, leftwards ending
    // at it.
    for (int from = left ? outer.x - s : outer.x; (left ? from >= limit : from + s <= limit) && empty < 2;
         from += step) {
        std::fill(linesAt.begin(), linesAt.end(), 0);
        int lined = 0;
        for (int k = 0; k < lines; ++k) {
            const int middle = from + s / 2;
            const int row
                = outer.y[k] + static_cast<int>(std::lround(double(outer.y[k] - inner.y[k]) * (middle - outer.x) / dx));
            std::fill(inked.begin(), inked.end(), 0);
            for (int y = row - reach; y <= row + reach; ++y) {
                for (int x = from; x < from + s;) {
                    int a = x, b = x;
                    if (m_image.GetRowRun(a, b, y) == 0 && b > a) {
                        for (int c = std::max(a, from); c < std::min(b, from + s); ++c)
                            inked[static_cast<std::size_t>(c - from)] = 1;
                    }
                    x = std::max(x + 1, b);
                }
            }
            int covered = 0;
            for (int c = 0; c < s; ++c) {
                covered += inked[static_cast<std::size_t>(c)];
                linesAt[static_cast<std::size_t>(c)] += inked[static_cast<std::size_t>(c)];
            }
            lined += share * covered >= s;
        }
        empty = lined < need ? empty + 1 : 0;
        // The lines may stop inside the block after the last one that
        // carries them: its columns that still do reach the end.
        for (int c = 0; c < s; ++c) {
            if (linesAt[static_cast<std::size_t>(c)] < need)
                continue;
            if (left && (empty == 0 || end <= from + 2 * s))
                end = std::min(end, from + c);
            else if (!left && (empty == 0 || end >= from - s))
                end = std::max(end, from + c + 1);
        }
    }
    if (std::abs(end - outer.x) <= t)
        return 0;
    for (int k = 0; k < lines; ++k)
        outer.y[k] += static_cast<int>(std::lround(double(outer.y[k] - inner.y[k]) * (end - outer.x) / dx));
    outer.x = end;
    (left ? stave.leftX : stave.rightX) = end;
    return 1;
}

int CPageRecognizer::FindStaveRightEnd(TStaveInfo& stave, std::vector<std::int16_t>& buffer, int extra) const
{
    const int s = stave.spacing, sixth = m_sixth;
    TStaveLines& last = stave.columns[stave.columnCount - 1];
    const int xl = last.x, y0 = last.y[0], yl = last.y[std::max(0, last.lineCount - 1)];
    TShortRect window = StaveEndRect(std::max(0, xl) - 4 * sixth, y0 - 2 * s, xl, yl + 2 * s);
    m_image.ClampShortRect(window);
    int minimum = 0, maximum = 0, average = 0;
    for (int widen = 0; widen < 2; ++widen) {
        m_image.GetRowProfile(window, minimum, maximum, average, buffer.data(), m_image.RowData());
        if ((window.right - window.left) - average >= (s + 1) / 2)
            break;
        window.left = static_cast<std::int16_t>(std::max(0, window.left - 4 * sixth));
    }
    window.right = static_cast<std::int16_t>(std::min<int>(m_header.width, xl + extra));
    stave.reserved15 = stave.reserved16 = stave.endOuterX = stave.endInnerX = 0;
    if (window.right <= window.left || window.bottom <= window.top)
        return 0;
    m_image.GetColumnProfile(window, minimum, maximum, average, buffer.data(), m_image.ColumnData());
    const int height = window.bottom - window.top;
    const int need = std::min(3, (m_tolerance + 1) / 2);
    int i = window.right - 1, open = 0;
    for (; i >= window.left; --i) {
        if (buffer[i - window.left] < height - 1 && ++open >= need)
            break;
    }
    if (window.right - i > 2 * s) {
        stave.endOuterX = i;
        int x = i;
        while (x - 1 >= window.left) {
            const int beside = std::max<int>({buffer[x - window.left], x + 1 < window.right ? buffer[x + 1 - window.left] : 0,
                                              x + 2 < window.right ? buffer[x + 2 - window.left] : 0});
            if (buffer[x - 1 - window.left] > beside)
                break;
            --x;
        }
        last.x = stave.endInnerX = stave.rightX = x;
        return 1;
    }
    if (extra != 0) {
        stave.endInnerX = stave.rightX;
        stave.endOuterX = window.right;
        return 1;
    }
    m_image.GetRowProfile(window, minimum, maximum, average, buffer.data(), m_image.RowData());
    if (minimum <= 2 * s && average <= 4 * s)
        return 0;
    const int right = window.right;
    TShortRect tail = StaveEndRect(right - average, window.top, right, window.bottom);
    m_image.ClampShortRect(tail);
    int m0 = 0, a0 = 0;
    m_image.GetRowProfile(tail, m0, maximum, a0, buffer.data(), m_image.RowData());
    TShortRect inner = StaveEndRect(tail.left - std::max(0, (right - average - window.left) - s), window.top, right - s,
                                    window.bottom);
    m_image.ClampShortRect(inner);
    int m1 = 0, big = 0, a1 = 0;
    m_image.GetRowProfile(inner, m1, big, a1, buffer.data(), m_image.RowData());
    const int innerWidth = inner.right - inner.left;
    if (innerWidth - (innerWidth + 4) / 8 >= a1)
        return 0;
    stave.endOuterX = right - (m1 + a1 + 1) / 2;
    stave.endInnerX = right - (big + a1 + 1) / 2;
    last.x = stave.rightX = std::max(stave.leftX, std::min(stave.endInnerX - 2 * s, stave.rightX));
    return 1;
}

void CPageRecognizer::RefineStaveEnds(TStaveList& staves) const
{
    const int t = m_tolerance, sixth = m_sixth;
    std::vector<std::int16_t> buffer(std::max<int>(m_header.height, 4 * sixth) + 8);
    int minimum = 0, maximum = 0, average = 0;
    for (int k = 0; k < staves.count; ++k) {
        TStaveInfo& stave = staves.staves[k];
        const int n = stave.columnCount;
        if (n < 1)
            continue;
        TStaveLines& first = stave.columns[0];
        const int lines = std::max(1, first.lineCount);
        const auto rows = [&](TShortRect rect) {
            m_image.ClampShortRect(rect);
            return rect;
        };
        const auto rowWindow = [&](const TStaveLines& column, int left, int right) {
            return rows(StaveEndRect(left, column.y[0] - 4 * t, right, column.y[lines - 1] + 4 * t));
        };
        ExtendEndAlongLines(stave, 0);
        // 1. The rows of the first column.
        TShortRect window = rowWindow(first, first.x, first.x + 2 * sixth);
        if (m_image.GetRowProfile(window, minimum, maximum, average, buffer.data(), m_image.RowData()) || maximum)
            AdjustColumnLines(window, maximum, stave.spacing, first, buffer);
        // 2. A stroke, a gap and then ink: the lines begin after the gap.
        window = rowWindow(first, first.x - 8 * t, first.x + 2 * sixth);
        if (m_image.GetColumnProfile(window, minimum, maximum, average, buffer.data(), m_image.ColumnData()) || maximum) {
            const int level = maximum - (t + 1) / 2;
            const int left = window.left, right = window.right;
            const auto at = [&](int x) { return x < right ? buffer[x - left] : 0; };
            int x = left;
            while (x < right && at(x) < level)
                ++x;
            const int strokeStart = x;
            while (x < right && !(at(x) < level && at(x + 1) < level && at(x + 2) < level))
                ++x;
            const int strokeEnd = x;
            while (x < right && at(x) > 0)
                ++x;
            int ink = x;
            while (ink < right && at(ink) == 0)
                ++ink;
            if (x < right && ink < right - 1 && x > left)
                first.x = stave.leftX = ink;
            // A stroke across the whole stave right at its left end with the
            // lines running on out of it (a system's opening barline): the
            // lines begin after the stroke.
            else if (x >= right && std::abs(strokeStart - first.x) <= t && strokeEnd < right
                     && maximum >= (window.bottom - window.top) * 3 / 4)
                first.x = stave.leftX = strokeEnd;
        }
        // 3. Interior columns.
        for (int c = 1; c + 1 < n; ++c) {
            TStaveLines& column = stave.columns[c];
            window = rowWindow(column, column.x - sixth, column.x + sixth);
            m_image.GetRowProfile(window, minimum, maximum, average, buffer.data(), m_image.RowData());
            if (maximum > (window.right - window.left) / 2)
                AdjustColumnLines(window, maximum, stave.spacing, column, buffer);
        }
        // 4 and 5. The last column's rows, then its x against a closing stroke.
        TStaveLines& last = stave.columns[n - 1];
        // A short stave whose right end was only guessed can reach well past
        // where its lines stop: bring the last column back to the end of the
        // ink first, so that the searches below see the stave's close.
        if (n >= 2) {
            window = rowWindow(last, stave.columns[n - 2].x, last.x);
            if (window.right > window.left
                && (m_image.GetColumnProfile(window, minimum, maximum, average, buffer.data(), m_image.ColumnData())
                    || maximum)) {
                int x = window.right - 1;
                while (x >= window.left && buffer[x - window.left] < lines)
                    --x;
                if (x >= window.left && window.right - 1 - x > stave.spacing)
                    last.x = stave.rightX = x + 1;
            }
        }
        ExtendEndAlongLines(stave, 1);
        window = rowWindow(last, last.x - 2 * sixth, last.x);
        if (m_image.GetRowProfile(window, minimum, maximum, average, buffer.data(), m_image.RowData()) || maximum)
            AdjustColumnLines(window, maximum, stave.spacing, last, buffer);
        const int g = t > 4 ? (t + 1) / 2 : 2;
        window = rows(StaveEndRect(last.x - 2 * sixth, last.y[0] - g, last.x + 8 * t, last.y[lines - 1] + g));
        if (window.right > window.left && window.bottom > window.top) {
            m_image.GetColumnProfile(window, minimum, maximum, average, buffer.data(), m_image.ColumnData());
            CutRightEndAtStroke(window, maximum, stave, buffer);
        }
    }
    // 6. End zones: when one stave shows one, the others are searched wider.
    int withZone = 0;
    for (int k = 0; k < staves.count; ++k)
        withZone += FindStaveRightEnd(staves.staves[k], buffer, 0);
    if (withZone > 0) {
        for (int k = 0; k < staves.count; ++k) {
            if (staves.staves[k].endOuterX == 0)
                FindStaveRightEnd(staves.staves[k], buffer, 2 * sixth);
        }
    }
}

} // namespace jx
