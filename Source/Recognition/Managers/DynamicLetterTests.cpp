// The letter tests the dynamics checks share: they walk the runs of the
// page image to confirm the strokes that the moment features cannot tell
// apart (the legs of an m, the open bowl of a p, the hooked stroke of an f).
#include "Managers/SymbolManagers.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// Whether column i of the profile is at least each of its two neighbours on
// either side (entries past the ends count 0).
bool IsLocalPeak(const TInkProfile& p, int i)
{
    const int c = p.At(i);
    return c >= p.At(i - 1) && c >= p.At(i - 2) && c >= p.At(i + 1) && c >= p.At(i + 2);
}

} // namespace

bool CDynamicSymbol::TestM(const CRect& rect, int stave) const
{
    const double S = Spacing(stave);
    const int cx = (rect.left + rect.right) / 2;
    const TInkProfile p = ColumnProfile(rect.left, rect.top, cx + 1, rect.bottom);
    const int a = static_cast<int>(0.8 * S);
    const int half = rect.Width() / 2;
    if (half <= 2)
        return false;
    int legs = 0, previous = 0, b = 0;
    for (int i = 2; i < half; ++i) {
        if ((legs == 1 || legs == 2) && p.At(i) == 0)
            return false;
        if (!IsLocalPeak(p, i) || p.At(i) < a || (legs > 0 && i - previous <= 0.3 * S))
            continue;
        const int x = rect.left + i;
        int from = 0, to = 0;
        if (legs == 0) {
            b = ColumnRun(x, rect.top, from, to) == 0 ? rect.top : to;
        } else {
            // The arch joining this leg to the one before starts as high.
            const int middle = rect.left + (i + previous) / 2;
            const int y = ColumnRun(middle, b, from, to) == 0 ? b : to;
            if (std::abs(y - b) > 0.3 * S)
                return false;
        }
        if (++legs == 4)
            return false;
        previous = i;
    }
    return legs == 3;
}

bool CDynamicSymbol::TestPBowl(const CRect& rect, int stave) const
{
    const double S = Spacing(stave);
    CRect R = rect;
    // Entry j is column R.left + j; the first two columns are left out of
    // the search for an empty column, where a neighbouring letter's edge may
    // stand.
    TInkProfile p = ColumnProfile(R.left, R.top, R.right, R.bottom);
    for (int j = 2; j < p.Size(); ++j)
        if (p.At(j) == 0) {
            R.right = R.left + j;
            p.counts.resize(static_cast<std::size_t>(j));
            break;
        }
    int maximum = 0;
    for (int j = 2; j < p.Size(); ++j)
        maximum = std::max(maximum, p.At(j));

    // The stem is the highest column; the bowl's far side a lower peak
    // more than half a spacing right of it.
    const int width = R.Width();
    int a = static_cast<int>(0.8 * S);
    int P1 = -1, P2 = -1, previous = 0;
    for (int j = 2; j < width; ++j) {
        const int c = p.At(j);
        if (P1 < 0) {
            if (j <= width - 3 && c == maximum && c >= a) {
                P1 = previous = j;
                a = static_cast<int>(0.8 * a);
            }
            continue;
        }
        const bool peak = j <= width - 3 ? IsLocalPeak(p, j) : c >= p.At(j - 1) && c >= p.At(j - 2);
        if (!peak || c < a || j - previous <= 0.5 * S)
            continue;
        if (P2 >= 0 || c > p.At(P1))
            return false;
        P2 = previous = j;
    }
    if (P2 < 0)
        return false;

    // The far side ends above the descender, and the paper below it
    // reaches down to the bottom band: the bowl is open there.
    const int cy = (R.top + R.bottom) / 2;
    const int x2 = R.left + P2;
    int from = 0, to = 0;
    if (ColumnRun(x2, cy, from, to) != 0 && ColumnRun(x2, from - 1, from, to) != 0)
        return false;
    const int strokeEnd = to;
    if (strokeEnd > cy + R.Height() / 4)
        return false;
    if (ColumnRun(x2, strokeEnd, from, to) != 1 || to < R.bottom - 0.3 * S)
        return false;

    // The paper inside the bowl, between the two peaks.
    const int row = (R.top + strokeEnd) / 2;
    int x = R.left + (P1 + P2) / 2;
    if (RowRun(x, row, from, to) == 0) {
        const int middle = (from + to) / 2;
        x = std::abs(middle - (R.left + P1)) < std::abs(middle - x2) ? to : from - 1;
    }
    if (RowRun(x, row, from, to) != 1 || from <= R.left + P1 || to > R.right)
        return false;
    const int M = (from + to) / 2;

    // Upwards through the bowl: its inside neither leaks out to the left
    // nor widens suddenly, and it is not a widening funnel.
    if (R.top >= strokeEnd)
        return false;
    double mean = 0;
    int measured = 0, containing = 0, previousFrom = 0, previousTo = 0;
    for (int y = strokeEnd - 1; y >= R.top; --y) {
        if (RowRun(M, y, from, to) == 0) {
            if (measured > 2)
                break;
            measured = containing = 0;
            mean = 0;
            continue;
        }
        if (from < R.left)
            return false;
        if (measured > 0 && from <= previousFrom && to >= previousTo && ++containing > 0.6 * S)
            return false;
        const int runWidth = to - from;
        if (measured > 3 && runWidth > mean + 3.3)
            return false;
        mean = (mean * measured + runWidth) / (measured + 1);
        ++measured;
        previousFrom = from;
        previousTo = to;
        if (measured > 0.8 * S)
            break;
    }
    if (mean == 0 || measured <= 3)
        return false;

    // Below the middle the stem's left edge stays put.
    int moves = 0, last = -1;
    for (int y = cy; y < R.bottom; ++y) {
        const int first = RowRun(R.left, y, from, to) == 0 ? R.left : to;
        if (last >= 0 && first > last && ++moves > 0.2 * S)
            return false;
        last = first;
    }
    return true;
}

bool CDynamicSymbol::TestPRightHalf(const CRect& rect, int stave) const
{
    CRect half = rect;
    half.left = (rect.left + rect.right) / 2;
    return TestPBowl(half, stave);
}

bool CDynamicSymbol::TestF(const CRect& rect, int stave) const
{
    const double S = Spacing(stave);
    const int cx = (rect.left + rect.right) / 2;
    const CRect T((rect.left + cx) / 2, rect.top, rect.right, rect.bottom);
    const TInkProfile rows = RowProfile(T.left, T.top, T.right, T.bottom);
    if (rows.Size() == 0 || rows.minimum == 0)
        return false;

    // The top rows hold only the hook, right of the centre.
    int bad = 0;
    for (int j = rect.top; j < rect.top + 0.5 * S; ++j) {
        int f1 = 0, t1 = 0, f2 = 0, t2 = 0, f3 = 0, t3 = 0;
        const int c1 = RowRun(rect.left, j, f1, t1);
        const int c2 = RowRun(t1, j, f2, t2);
        bool good = false;
        if (c1 == 1 && t1 > cx)
            good = true;
        else if (c1 == 0 && t1 - f1 < 0.3 * S && c2 == 1 && t2 > cx)
            good = true;
        else if (c1 == 1 && c2 == 0 && t2 - f2 < 0.3 * S && RowRun(t2, j, f3, t3) == 1 && t3 > cx
                 && t3 < rect.right - 0.5 * S)
            good = true;
        if (!good && ++bad > 0.3 * S)
            return false;
    }
    if (rows.minimum >= 0.3 * S)
        return true;

    // Otherwise the stroke from the top right down must be thick enough.
    int from = 0, to = 0;
    if (RowRun(T.right, T.top, from, to) != 0 && RowRun(from - 1, T.top, from, to) != 0)
        return false;
    int n = 0, sum = 0, widest = 0;
    for (int y = T.top; y < T.bottom; ++y) {
        if (y > T.top) {
            const int start = from, middle = (from + to) / 2;
            if (RowRun(start, y, from, to) != 0 && RowRun(middle, y, from, to) != 0)
                break;
        }
        ++n;
        sum += to - from;
        widest = std::max(widest, to - from);
    }
    return n > 0 && static_cast<int>(0.3 * S) <= sum / n && static_cast<int>(0.4 * S) <= widest;
}

bool CDynamicSymbol::HoldsNoteHead(const CRect& rect, int stave) const
{
    const double S = Spacing(stave);
    int rows = 0;
    for (int y = rect.top; y <= rect.bottom; ++y) {
        int widest = 0;
        for (int x = rect.left; x <= rect.right;) {
            int from = 0, to = 0;
            const int colour = RowRun(x, y, from, to);
            if (to <= x)
                break;
            if (colour == 0)
                widest = std::max(widest, std::min(to, rect.right + 1) - std::max(from, rect.left));
            x = to;
        }
        rows = widest >= 0.7 * S ? rows + 1 : 0;
        if (rows >= 0.4 * S)
            return true;
    }
    return false;
}

} // namespace jx
