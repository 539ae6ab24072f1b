// The head box fitted to its ink (rows trimmed and extended, sides walked
// to where the ring ends) and the white hole inside it measured, split in
// two by the stave line when the head sits on one.
#include "Symbols/WholeNoteAnalyser.h"

#include "Locator/RleImage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace jx {

void CWholeNoteAnalyser::MeasureHole(const CRect& box)
{
    m_nHoleWidth = m_nHoleHeight = m_nMeanHoleWidth = 0;
    m_dRise = 0;
    if (m_bOnLine) {
        MeasureHoleOnLine(box);
        return;
    }
    m_nHoleWidth = MeasureHoleRows(box);
    m_nHoleHeight = MeasureHoleColumns(box, m_dRise);
    // A slit leaning inside a slanted oval is longer along its lean than
    // in any one column.
    const int cx = (box.left + box.right) / 2;
    int y = (box.top + box.bottom) / 2, top = 0, bottom = 0;
    while (y < box.bottom && RowRun(cx, y, top, bottom) == 0)
        ++y;
    if (y < box.bottom && ColumnRun(cx, y, top, bottom) == 1)
        m_nHoleHeight = std::max(m_nHoleHeight, MeasureSlantedHole(box, cx, top, bottom));
    // The ring must be closed: a long gap in its top or bottom row is a
    // head open there.
    for (const int y : {box.top + 1, box.bottom - 1}) {
        int from = 0, to = 0;
        if (RowRun(cx, y, from, to) == 1 && from > box.left && to < box.right && to - from > 0.4 * box.Width())
            m_nHoleWidth = -1;
    }
}

void CWholeNoteAnalyser::MeasureHoleOnLine(const CRect& box)
{
    const int W = m_stave.lineInk;
    const int G = W / 5 < 8 ? 9 : W / 5 + 2;
    const int cx = (box.left + box.right) / 2;
    for (int d = 0; cx - d >= box.left || cx + d < box.right; ++d) {
        for (const int x : {cx + d, cx - d}) {
            if (x < box.left || x >= box.right)
                continue;
            // The run through the line row; past a white one the run below
            // it, else the run above.
            int from = 0, to = 0;
            int white = ColumnRun(x, m_nLineRow, from, to);
            if (white != 0) {
                const int above = from - 1;
                white = ColumnRun(x, to, from, to);
                if (white != 0)
                    white = ColumnRun(x, above, from, to);
            }
            if (white != 0 || to - from > G || from <= box.top || to >= box.bottom)
                continue;
            // The line crosses the hole here: the white runs above and
            // below it are the two halves of the hole.
            const int thickness = to - from;
            CRect halves[2];
            int found = 0;
            int hf = 0, ht = 0;
            if (ColumnRun(x, from - 1, hf, ht) != 0 && hf > box.top)
                halves[found++] = CRect(box.left, hf, box.right, ht);
            if (ColumnRun(x, to, hf, ht) != 0 && ht < box.bottom)
                halves[found++] = CRect(box.left, hf, box.right, ht);
            double rise = 0;
            for (int k = 0; k < found; ++k) {
                CRect half = halves[k];
                // Symmetric about the column, its nearer side reflected.
                const int nearer = std::min(x - half.left, half.right - x);
                half.left = x - nearer;
                half.right = x + nearer;
                m_nHoleWidth = std::max(m_nHoleWidth, MeasureHoleRows(half));
                double halfRise = 0;
                const int w = MeasureHoleColumns(half, halfRise);
                if (w >= 0.3 * m_S)
                    rise = std::max(rise, halfRise);
                if (w > 0.8 * m_S || w == 0) {
                    m_nHoleHeight = 0;
                    m_dRise = rise;
                    return;
                }
                m_nHoleHeight += w;
            }
            if (found == 2) {
                m_nHoleHeight += thickness;
                m_nHoleHeight = std::max(m_nHoleHeight, MeasureSlantedHole(box, x, halves[0].top, halves[1].bottom));
            }
            m_dRise = rise;
            return;
        }
    }
}

int CWholeNoteAnalyser::MeasureHoleRows(const CRect& box)
{
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // The rows of the hole: the column runs through the middle row,
    // rightwards from the middle until one lies inside the rows seen.
    int low = INT_MAX, high = INT_MIN;
    for (int x = cx; x < box.right; ++x) {
        int from = 0, to = 0;
        ColumnRun(x, cy, from, to);
        from = std::max(from, box.top + 1);
        to = std::min(to, box.bottom - 1);
        if (x > cx && from > low && to < high)
            break;
        low = std::min(low, from);
        high = std::max(high, to);
    }
    int widest = 0, sum = 0, thinSides = 0;
    for (int y = low; y < high; ++y) {
        int from = 0, to = 0;
        if (RowRun(cx, y, from, to) != 1)
            continue;
        widest = std::max(widest, to - from);
        sum += to - from;
        int sideFrom = 0, sideTo = 0;
        if (RowRun(from - 1, y, sideFrom, sideTo) == 0 && sideTo - sideFrom < 5)
            ++thinSides;
    }
    m_nMeanHoleWidth = high > low ? sum / (high - low) : 0;
    return thinSides > 5 ? 0 : widest;
}

int CWholeNoteAnalyser::MeasureHoleColumns(const CRect& box, double& rise) const
{
    const int cx = (box.left + box.right) / 2;
    int y = (box.top + box.bottom) / 2;
    int from = 0, to = 0;
    while (y < box.bottom && RowRun(cx, y, from, to) == 0)
        ++y;
    rise = 1;
    if (y >= box.bottom)
        return 0;
    from = std::max(from, box.left);
    to = std::min(to, box.right);
    int tallest = 0, rising = 0, previousTop = 0;
    for (int x = from; x < to; ++x) {
        int top = 0, bottom = 0;
        ColumnRun(x, y, top, bottom);
        top = std::max(top, box.top);
        bottom = std::min(bottom, box.bottom);
        tallest = std::max(tallest, bottom - top);
        if (x > from && top < previousTop)
            ++rising;
        previousTop = top;
    }
    if (to > from)
        rise = static_cast<double>(rising) / (to - from);
    return tallest;
}

int CWholeNoteAnalyser::MeasureSlantedHole(const CRect& box, int x, int top, int bottom) const
{
    if (top <= box.top || bottom >= box.bottom || bottom - top < 2)
        return 0;
    // The lean: from the middle of the hole's lowest row at x to the middle
    // of its highest.
    const auto middleOfGap = [&](int y, double& middle) {
        int from = 0, to = 0;
        if (RowRun(x, y, from, to) != 1 || from <= box.left || to >= box.right)
            return false;
        middle = (from + to - 1) / 2.0;
        return true;
    };
    double upper = 0, lower = 0;
    if (!middleOfGap(top, upper) || !middleOfGap(bottom - 1, lower))
        return 0;
    const double lean = (upper - lower) / (bottom - 1 - top);
    const auto columnAt = [&](int y) { return static_cast<int>(std::lround(lower + lean * (bottom - 1 - y))); };
    const auto white = [&](int y) {
        const int c = columnAt(y);
        int from = 0, to = 0;
        return y > box.top && y < box.bottom - 1 && c > box.left && c < box.right - 1 && RowRun(c, y, from, to) == 1;
    };
    // Along the lean the hole may reach rows beyond the column's run.
    while (white(top - 1))
        --top;
    while (white(bottom))
        ++bottom;
    return static_cast<int>(std::lround((bottom - top) * std::sqrt(1 + lean * lean)));
}

void CWholeNoteAnalyser::TrimRows(CRect& box) const
{
    const int w = box.Width(), middle = (box.top + box.bottom) / 2;
    const auto gapFromLeft = [&](int y) {
        int from = 0, to = 0;
        return RowRun(box.left, y, from, to) == 1 && to - box.left > w / 2.0;
    };
    const auto gapFromRight = [&](int y) {
        int from = 0, to = 0;
        return RowRun(box.right - 1, y, from, to) == 1 && box.right - from > w / 2.0;
    };
    // The last such row walking inwards from an edge, tested from the left
    // and, failing that, from the right.
    const auto lastRow = [&](int from, int to, int step) {
        const auto scan = [&](const auto& gap) {
            int last = -1;
            for (int y = from; y != to; y += step)
                if (gap(y))
                    last = y;
            return last;
        };
        const int left = scan(gapFromLeft);
        return left >= 0 ? left : scan(gapFromRight);
    };
    const int top = lastRow(box.top, middle, 1);
    const int bottom = lastRow(box.bottom - 1, middle - 1, -1);
    if (top >= 0)
        box.top = top + 1;
    if (bottom >= 0)
        box.bottom = bottom;
}

void CWholeNoteAnalyser::FitSides(CRect& box) const
{
    if (box.Width() <= 0 || box.Height() <= 0)
        return;
    const int cy = (box.top + box.bottom) / 2;
    const auto run = [&](int x) { return BlackColumnRun(x, cy, INT_MIN, INT_MAX); };
    const auto clipped = [&](int x) { return BlackColumnRun(x, cy, box.top, box.bottom); };
    const double grow = std::max(2.0, 0.1 * m_S);
    // A column with a short run is the tail of the ring unless the next two
    // columns inwards grow fast, as the ring's own side does.
    const auto growing = [&](int x, int step) {
        const int a = run(x), b = run(x + step), c = run(x + 2 * step);
        return b - a > grow && c - b > grow;
    };

    // Left: outwards while the ink tapers.
    for (int previous = box.Width(); box.left > 0;) {
        const int length = run(box.left - 1);
        if (length == 0 || length > previous)
            break;
        if (length == previous && box.left > 1 && run(box.left - 2) >= length)
            break;
        --box.left;
        previous = length;
    }
    while (box.left < box.right && run(box.left) == 0)
        ++box.left;
    const int thin = static_cast<int>(std::ceil(0.4 * m_S));
    while (box.left + 1 < box.right && run(box.left) <= thin && !growing(box.left, 1))
        ++box.left;

    // Right: outwards while the run within the box does not grow; a flat
    // stretch lower than half a spacing is followed three columns at most.
    int last = box.right - 1;
    for (int previous = box.Height(), flat = 0; last + 1 < m_image.GetWidth();) {
        const int length = clipped(last + 1);
        if (length == 0 || length > previous)
            break;
        if (length == previous && length < 0.5 * m_S) {
            if (clipped(last + 2) > length)
                break;
            if (++flat == 4) {
                last -= 4;
                break;
            }
        } else {
            flat = 0;
        }
        ++last;
        previous = length;
    }
    box.right = std::max(last + 1, box.left + 1);
    while (box.right > box.left + 1 && run(box.right - 1) == 0)
        --box.right;
    while (box.right > box.left + 1 && run(box.right - 1) < 0.4 * m_S && !growing(box.right - 1, -1))
        --box.right;
}

void CWholeNoteAnalyser::ExtendRows(CRect& box) const
{
    if (static_cast<int>(box.Height() / m_S) != 0)
        return;
    const int height = m_image.GetHeight();
    const auto inside = [&](int from, int to) { return from > box.left && to < box.right; };
    // Down through the hole, then through the ring's lower arc.
    int middle = (box.left + box.right) / 2;
    for (int from = 0, to = 0;
         box.bottom < height && RowRun(middle, box.bottom - 1, from, to) == 1 && inside(from, to);) {
        middle = (from + to) / 2;
        ++box.bottom;
    }
    for (int from = 0, to = 0; box.bottom < height && RowRun(middle, box.bottom, from, to) == 0 && inside(from, to);)
        ++box.bottom;
    const int cx = (box.left + box.right) / 2;
    for (int from = 0, to = 0; box.top > 0 && RowRun(cx, box.top, from, to) == 1 && inside(from, to);)
        --box.top;
}

} // namespace jx
