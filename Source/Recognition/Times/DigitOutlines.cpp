// The outlines the digit reader follows: the hole of a digit's upper or
// lower half (closed, or open to the left or right), the loops of 3, 6, 8
// and 9 from the two halves, and the slanted stroke of a 4.
#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

constexpr int kNoHole = 0xFFFF;
constexpr int kOpenLeft = 0x300;
constexpr int kOpenRight = 3;

// The ink on both sides of one row of a hole.
struct THoleRow {
    int leftStart, leftEnd, rightStart, rightEnd;
};

} // namespace

int CPageRecognizer::TraceDigitHalf(const TShortRect& half, int lastRow, int side) const
{
    const int l = half.left, r = half.right, t = half.top, b = half.bottom;
    const int hh = b - t;
    if (hh <= 0 || r <= l)
        return kNoHole;
    const auto run = [&](int x, int y, int& from, int& to) {
        from = x;
        to = x;
        return m_image.GetRowRun(from, to, y);
    };
    const auto white = [&](int x, int y) {
        int from, to;
        return y >= 0 && run(x, y, from, to) == 1;
    };

    // 1. A start column inside the hole on the half's middle row.
    const int ym = lastRow - hh / 2;
    int x0 = (l + r) / 2;
    int from = 0, to = 0;
    if (run(x0, ym, from, to) == 0) {
        const int bs = from, be = to;
        if (bs <= l + 1 && be >= r - 1)
            return kNoHole;
        int ws = 0, we = 0;
        if (bs > l + 1 && run(bs - 1, ym, ws, we) == 1 && ws > l) {
            x0 = (ws + we) / 2;
        } else {
            run(be, ym, ws, we);
            if (we >= r)
                return kNoHole;
            x0 = (ws + we) / 2;
        }
    }

    // 2. Up from the last row to the ink below the hole, then through it.
    int y = lastRow;
    int climbed = 0;
    while (climbed < hh / 4 && y >= 0 && white(x0, y))
        --y, ++climbed;
    if (!(climbed < hh / 4 && y >= 0 && !white(x0, y)))
        y = lastRow;
    while (y > 0 && !white(x0, y))
        --y;

    // 3. The hole followed up to its top.
    int x = x0;
    int top = y;
    while (y >= 0 && run(x, y, from, to) == 1) {
        if (from < l)
            return kOpenLeft;
        if (to > r)
            return kOpenRight;
        top = y;
        x = (from + to) / 2;
        --y;
    }
    if (top >= b)
        return kNoHole;

    // 4. Down from the top, the ink bounding the hole on each side.
    std::vector<THoleRow> records;
    int clipped = 0;
    run(x, top, from, to);
    x = from;
    for (y = top; y < b && static_cast<int>(records.size()) < 128; ++y) {
        if (run(x, y, from, to) != 1)
            break;
        if (from <= l)
            return kOpenLeft;
        if (to >= r)
            return kOpenRight;
        const int ws = from, we = to;
        int ls = 0, le = 0, gs = 0, ge = 0;
        run(ws - 1, y, ls, le);
        int leftStart = ls;
        if (ls - 1 >= 0 && run(ls - 1, y, gs, ge) == 1 && gs > l) {
            int bs = 0, be = 0;
            run(gs - 1, y, bs, be);
            leftStart = bs;
        }
        int rs = 0, re = 0;
        run(we, y, rs, re);
        int rightEnd = re;
        if (run(re, y, gs, ge) == 1 && ge < r) {
            int bs = 0, be = 0;
            run(ge, y, bs, be);
            rightEnd = be;
        }
        if (leftStart < l) {
            leftStart = l;
            ++clipped;
        }
        rightEnd = std::min(rightEnd, r);
        records.push_back({leftStart, ws, we, rightEnd});
        x = (ws + we) / 2;
    }

    // 5. Which side of the hole's ink is thinner.
    const int m = static_cast<int>(records.size());
    if (m <= 3 || clipped >= m)
        return kNoHole;
    const int first = side == 1 ? m / 2 - 1 : 0;
    const int last = side == 1 ? m - 1 : std::min(m / 2 + 1, m - 1);
    int sumLeft = 0, sumRight = 0, A = 1 << 30, V = 1 << 30;
    for (int i = first; i <= last; ++i) {
        const THoleRow& row = records[static_cast<std::size_t>(i)];
        sumLeft += row.leftEnd - row.leftStart;
        sumRight += row.rightEnd - row.rightStart;
        A = std::min(A, row.leftEnd - row.leftStart);
        V = std::min(V, row.rightEnd - row.rightStart);
        if (i > 0) {
            const THoleRow& before = records[static_cast<std::size_t>(i - 1)];
            A = std::min(A, side == 1 ? before.leftEnd - row.leftStart : row.leftEnd - before.leftStart);
            V = std::min(V, side == 1 ? row.rightEnd - before.rightStart : before.rightEnd - row.rightStart);
        }
    }
    const int n = last - first + 1;
    const int D = (sumLeft + n / 2) / n, E = (sumRight + n / 2) / n;
    const int delta = std::max(2, ((D + E) / 2 + 1) / 3);
    int result = 0;
    if (A < V - delta || E - delta >= D)
        result = 0x200;
    else if (V < A - delta || D - delta >= E)
        result = 2;

    // 6. A hole widens towards its middle and narrows again.
    int expected = 0, unexpected = 0;
    const auto compare = [&](const THoleRow& upper, const THoleRow& lower, bool widening) {
        const int moves[4] = {lower.leftStart - upper.leftStart, lower.leftEnd - upper.leftEnd,
                              upper.rightStart - lower.rightStart, upper.rightEnd - lower.rightEnd};
        for (const int move : moves) {
            // Negative: the end moved outwards going down.
            if (move == 0)
                continue;
            if ((move < 0) == widening)
                ++expected;
            else
                ++unexpected;
        }
    };
    for (int i = m / 2 - 1; i >= 0; --i)
        compare(records[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(i + 1)], true);
    for (int i = m / 2; i <= m - 2; ++i)
        compare(records[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(i + 1)], false);
    return expected < unexpected ? kNoHole : result;
}

int CPageRecognizer::ClassifyLoops(const TShortRect& box, bool& flag) const
{
    flag = false;
    const int t = box.top, b = box.bottom;
    const int g = (t + b) / 2;
    const int u = TraceDigitHalf({box.left, box.top, box.right, static_cast<std::int16_t>(g)}, g - 1, 1);
    const int d = TraceDigitHalf({box.left, static_cast<std::int16_t>(g + 1), box.right, box.bottom}, b - 1, 0);
    if (u == kNoHole || d == kNoHole)
        return 0;
    const int uL = u >> 8, dL = d >> 8, uR = u & 3, dR = d & 3;
    if (uL != 0 && dL != 0 && uR == 0 && dR == 0) {
        flag = (uL & dL) == 3;
        return 3;
    }
    if (uL == 3 && dL == 0 && uR == 0 && dR == 0)
        return 3;
    if (u == 0 && d == 0) {
        flag = true;
        return 8;
    }
    if (uR == 2 && dL == 2 && uL == 0 && dR == 0)
        return 8;
    if (uR != 0 && uL != 3 && dR != 3 && dL != 3) {
        flag = uR == 3;
        return 6;
    }
    if (u == 0 && dL != 0 && dR == 0) {
        flag = dL == 3;
        return 9;
    }
    return 0;
}

int CPageRecognizer::TraceFourStroke(const TShortRect& box, int middleLine) const
{
    const int l = box.left, r = box.right, t = box.top, b = box.bottom;
    const int w = r - l, h = b - t;
    if (w <= 0 || h <= 0)
        return 0;
    const int yM = std::min(middleLine, b);
    const auto run = [&](int x, int y, int& from, int& to) {
        from = x;
        to = x;
        return m_image.GetRowRun(from, to, y);
    };
    int from = 0, to = 0;

    // 1. The row where the white right of the slanted stroke begins
    // furthest left in the box's top tenth.
    int start = t, best = r;
    for (int y = t; y < t + (h + 5) / 10; ++y) {
        if (run(r - 1, y, from, to) == 0)
            continue;
        if (from > best)
            break;
        if (from < best) {
            best = from;
            start = y;
        }
    }

    // 2. The first row whose white right of the stroke begins right of
    // three eighths of the box.
    const int limit = l + (3 * w + 4) / 8;
    int i = -1;
    for (int y = start; y < yM; ++y) {
        if (run(r - 1, y, from, to) == 0) {
            if (from <= limit)
                continue;
            if (to - r > (w + 2) / 4)
                continue;
            run(from - 1, y, from, to);
        }
        if (from > limit) {
            i = y;
            break;
        }
    }
    if (i < 0)
        return 0;

    // 3. Below it, the first row with ink at three quarters of the width.
    const int probe = l + (3 * w + 2) / 4;
    int j = -1;
    for (int y = i + 1; y < yM; ++y) {
        const int colour = run(probe, y, from, to);
        const bool whole = from <= l && to >= r;
        if (colour == 1 && whole)
            continue;
        if (colour == 0 && (whole || l - from >= w / 4 || to - r >= w / 4))
            continue;
        j = y;
        break;
    }
    if (j < 0)
        return 0;
    const int traceStart = j > i + 1 ? j : i;

    // 4. The stroke's left edge and the ink's left edge row by row.
    std::vector<int> strokes, edges;
    int x = r - 1;
    for (int y = traceStart; y < yM && static_cast<int>(strokes.size()) < 128; ++y) {
        if (run(x, y, from, to) == 0) {
            const int bs = from, be = to;
            if (x - bs >= (w + 2) / 4 && be - x >= (w + 2) / 4)
                break;
            if (x - bs <= be - x && bs > 0)
                run(bs - 1, y, from, to);
            else
                run(be, y, from, to);
        }
        if (from < l) {
            strokes.push_back(l);
        } else {
            strokes.push_back(from);
            x = from;
        }
        int ef = l, et = l;
        if (run(l, y, ef, et) == 0 || et >= r)
            edges.push_back(r);
        else
            edges.push_back(et);
    }

    // 5. A 4's stroke runs down to the left while the ink's left edge does
    // not follow it.
    const int k = static_cast<int>(strokes.size()), jj = static_cast<int>(edges.size());
    if (k <= 3)
        return 0;
    int p = 0, n = 0, lastNotL = -1;
    for (const int s : strokes) {
        if (s == l || (lastNotL >= 0 && s > lastNotL))
            ++p;
        else
            ++n;
        if (s != l)
            lastNotL = s;
    }
    for (int e = 1; e < jj; ++e) {
        if (edges[static_cast<std::size_t>(e)] > edges[static_cast<std::size_t>(e - 1)])
            ++p;
        else if (edges[static_cast<std::size_t>(e)] < edges[static_cast<std::size_t>(e - 1)])
            ++n;
    }
    const int total = k + jj;
    return n > (total + 4) / 8 && p < (total + 2) / 4 && n >= p + std::max(2, (total + 8) / 16) ? 4 : 0;
}

} // namespace jx
