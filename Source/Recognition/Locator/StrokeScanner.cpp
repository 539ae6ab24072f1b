#include "Locator/StrokeScanner.h"

#include "Locator/LocPage.h"
#include "Locator/MeasureZones.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Managers/LocMgr.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// Within the outer stroke's columns and, but for a gap of up to slack rows,
// its rows.
bool ScannerInside(const TShortRect& inner, const TShortRect& outer, int slack)
{
    return outer.bottom + slack >= inner.bottom && inner.top + slack >= outer.top && inner.left >= outer.left
           && outer.right >= inner.right;
}

bool ScannerBefore(const TShortRect& a, const TShortRect& b)
{
    return a.left > b.left || (a.left == b.left && a.top > b.top);
}

} // namespace

int CStrokeScanner::WidthLimit(int lineWeight)
{
    return std::max(6, static_cast<int>((lineWeight / 5 + 2) * 1.3));
}

void CStrokeScanner::Clear()
{
    m_nCount = 0;
    m_pProfile = m_pScratch = nullptr;
    m_pPrev = m_pCur = m_pNext = nullptr;
}

void CStrokeScanner::SetStave(int stave)
{
    if (stave == m_nStave)
        return;
    m_nStave = stave;
    Clear();
}

int CStrokeScanner::Scan(const TStaveNeighbours& staves, const TMeasureLists& lists, const TMeasureZones& zones,
                         int limit)
{
    m_pRle = &m_pPage->GetImage();
    m_pPrev = staves.prev;
    m_pCur = staves.cur;
    m_pNext = staves.next;
    m_pProfile = lists.profile;
    m_pScratch = lists.scratch;
    m_pZones = &zones;
    m_nExtraColumns = 4;
    const int S = m_pCur->spacing;
    m_nMaxGap = static_cast<int>(S * 0.3);
    m_nMinRise = static_cast<int>(S * 0.4);
    m_nMaxWidth = limit == -1 ? WidthLimit(m_pCur->lineInk) : limit;
    ScanZone(zones.upper);
    ScanZone(zones.stave);
    ScanZone(zones.lower);
    return 1;
}

int CStrokeScanner::JogColumn(int x, int end, int past) const
{
    // A stem on a turned scan jogs sideways now and then: the row past its
    // end is the end row's run moved by a column (or by up to its width),
    // and the columns on both sides of the jog run on as a stem's do,
    // longer than the gap a walk may bridge (even in the walk that bridges
    // none). The outline of a head or the curve of a slur or flag meeting
    // the stroke there moves a column every few rows.
    const int least = static_cast<int>(m_pCur->spacing * 0.3);
    int left = x, right = x, top = end, bottom = end;
    if (m_pRle->GetRowRun(left, right, end) != 0 || !StemRowAbove(x, left, right, end)
        || m_pRle->GetColumnRun(x, top, bottom) != 0 || bottom - top <= least)
        return x;
    // On a page fine enough the steps of a jog may fall on one row, or
    // inside a line's rows: the stem then comes out moved by as much as
    // its width, its columns touching only at a corner. On a coarser page
    // a column aside is already the next symbol.
    const int reach = m_pCur->spacing >= CStaveParams::kFineSpacing ? std::max(1, right - left) : 1;
    for (const int side : {x + 1, x - 1, x + reach, x - reach}) {
        int l = side, r = side;
        if (side < 0 || side >= m_pRle->GetWidth() || m_pRle->GetRowRun(l, r, past) != 0)
            continue;
        const int dl = l - left, dr = r - right;
        if (dl * dr <= 0 || std::abs(dl) > reach || std::abs(dr) > reach)
            continue;
        int from = past, to = past;
        if (m_pRle->GetColumnRun(side, from, to) != 0 || (past > end ? to - past : past + 1 - from) <= least)
            continue;
        // A stem's foot may run on into a beam, wider than two spacings;
        // a row within half a spacing past the jog as wide as a head is
        // the head the stem ends at, which stops the walk if it is a grace
        // head.
        int headRow = -1;
        const int step = past > end ? 1 : -1;
        for (int k = 0; k <= m_pCur->spacing / 2 && headRow < 0; ++k) {
            int hl = side, hr = side;
            const int row = past + k * step;
            if (row < 0 || row >= m_pRle->GetHeight() || m_pRle->GetRowRun(hl, hr, row) != 0)
                break;
            if (hr - hl >= m_nMaxWidth && hr - hl < 2 * m_pCur->spacing)
                headRow = row;
        }
        if (headRow < 0 || IsFullSizeHead(side, headRow, step))
            return side;
    }
    return x;
}

bool CStrokeScanner::StemRowAbove(int x, int& left, int& right, int end) const
{
    // A stem that jogs while it crosses a stave line ends in the line's
    // rows, which are far wider than the stem: the jog is told from the
    // last row above the line, which is the stem's own. The line is no
    // thicker than the stave's line ink shared among its lines.
    if (right - left < m_nMaxWidth)
        return true;
    const int count = std::clamp(StaveLinesAt(*m_pCur, x).lineCount, 1, TStaveLines::kMaxLines);
    const int weight = (m_pCur->lineInk + count - 1) / count;
    for (int y = end - 1; y >= 0 && y >= end - weight; --y) {
        int l = x, r = x;
        if (m_pRle->GetRowRun(l, r, y) != 0)
            return false;
        if (r - l < m_nMaxWidth) {
            left = l;
            right = r;
            return true;
        }
    }
    return false;
}

bool CStrokeScanner::IsFullSizeHead(int x, int row, int step) const
{
    // A grace head is narrower than a line spacing; an ordinary head is
    // wider at its middle, and a stem jogging into it is the note's own,
    // which runs on through it as it does on a straight scan. The rows of
    // a stave line crossing the head are wider than any head. A head ends
    // within a spacing; the wedge of ink where beams meet a stem runs on.
    const int S = m_pCur->spacing;
    int widest = 0;
    for (int k = 0; k <= S; ++k) {
        int l = x, r = x;
        const int y = row + k * step;
        if (y < 0 || y >= m_pRle->GetHeight() || m_pRle->GetRowRun(l, r, y) != 0)
            return widest >= S;
        if (r - l < 2 * S)
            widest = std::max(widest, r - l);
    }
    return false;
}

int CStrokeScanner::WalkUp(int x, int from) const
{
    for (;;) {
        int y = from - 1, to = 0;
        const int white = m_pRle->GetColumnRun(x, y, to);
        if (y == to)
            return to + 2;   // left the image
        if (white != 0 && to - y > m_nMaxGap)
            return to;
        from = y;
    }
}

int CStrokeScanner::WalkDown(int x, int from) const
{
    for (;;) {
        int y = from, to = 0;
        const int white = m_pRle->GetColumnRun(x, y, to);
        if (y == to)
            return y - 2;   // left the image
        if (white != 0 && to - y > m_nMaxGap) {
            const int side = y > 0 ? JogColumn(x, y - 1, y) : x;
            if (side == x)
                return y;
            x = side;
            continue;
        }
        from = to;
    }
}

int CStrokeScanner::FindRun(int x, int y, int& top, int& bottom) const
{
    int from = y, to = 0;
    const int white = m_pRle->GetColumnRun(x, from, to);
    if (white != 0 && to - from > m_nMaxGap) {
        top = from;
        bottom = to;
        return 1;
    }
    top = WalkUp(x, from);
    bottom = WalkDown(x, top);
    return 0;
}

int CStrokeScanner::PlainEnd(int x, int from) const
{
    for (;;) {
        int y = from, to = 0;
        const int white = m_pRle->GetColumnRun(x, y, to);
        if (y == to || (white != 0 && to - y > m_nMaxGap))
            return y;
        from = to;
    }
}

int CStrokeScanner::RaiseOverJog(int left, int top, int bottom) const
{
    // On a turned scan a stem may jog by its whole width (at a stave line
    // crossing it, for one), so that none of the columns it was measured
    // in runs on past its top. A column beside them whose rows right above
    // the top are as narrow as a stem's for longer than a bridged gap, and
    // that walks down from its own top to the stroke's foot (over the jog),
    // is the same stem. The outline of a head or beam at a stem's end
    // widens within a few rows.
    const int least = static_cast<int>(m_pCur->spacing * 0.3);
    for (int j = -2; j <= m_nExtraColumns; ++j) {
        const int x = left + j;
        if (j == 0 || x < 0 || x >= m_pRle->GetWidth())
            continue;
        int narrow = 0;
        for (int y = top - 1; y >= 0 && narrow <= least; --y, ++narrow) {
            int l = x, r = x;
            if (m_pRle->GetRowRun(l, r, y) != 0 || r - l >= m_nMaxWidth)
                break;
        }
        if (narrow <= least)
            continue;
        // Its own column ends short of the foot: a column running on to it
        // is a stroke of its own (or the stem's own column past a head).
        const int raised = WalkUp(x, top);
        if (top - raised > least && PlainEnd(x, raised) < bottom - m_nMaxGap
            && WalkDown(x, raised) >= bottom - m_nMaxGap)
            return raised;
    }
    return top;
}

bool CStrokeScanner::MeasureHeight(TShortRect& s) const
{
    int t = 0, b = 0;
    FindRun(s.left, s.top, t, b);
    for (int j = 0; j <= m_nExtraColumns; ++j) {
        const int x = s.left + j;
        int from = (t + b) / 2, to = 0;
        const int white = m_pRle->GetColumnRun(x, from, to);
        if (white != 0 && to - from > m_nMaxGap)
            continue;
        const int top = WalkUp(x, from);
        t = std::min(t, top);
        b = std::max(b, WalkDown(x, top));
    }
    t = RaiseOverJog(s.left, t, b);
    s.top = static_cast<std::int16_t>(t);
    s.bottom = static_cast<std::int16_t>(b);
    return m_pCur->spacing < b - t;
}

bool CStrokeScanner::FindRightEdge(TShortRect& s) const
{
    // A stroke reaching maxWidth is refused whatever lies beyond, so the
    // profile need not run further.
    const int zoneRight = m_pZones->stave.right;
    s.right = static_cast<std::int16_t>(std::min(zoneRight, s.left + m_nMaxWidth + m_nEdgeSpan + 1));
    int minimum = 0, maximum = 0, average = 0;
    bool found = false;
    // A profile outside the page comes back all zero: no edge is found.
    m_pRle->GetColumnProfile(s, minimum, maximum, average, m_pScratch, m_pRle->ColumnData());
    if (s.right > s.left && maximum > 0) {
        for (int i = 0; s.right - m_nEdgeSpan - s.left > i; ++i)
            if (m_pScratch[i] >= m_nMinRise + m_pScratch[i + 1]) {
                s.right = static_cast<std::int16_t>(s.left + i + 1);
                found = true;
                break;
            }
    }
    if (!found)
        s.right = static_cast<std::int16_t>(zoneRight);
    for (;;) {
        int from = s.top, to = 0;
        const int white = m_pRle->GetColumnRun(s.left - 1, from, to);
        if (s.left <= 0 || white != 0 || from == to || from > s.top || to < s.bottom)
            break;
        --s.left;
    }
    return s.left < s.right && s.right - s.left < m_nMaxWidth && !IsLeaningCurve(s);
}

bool CStrokeScanner::IsLeaningCurve(const TShortRect& s) const
{
    // A stem is about an eighth of a line spacing wide. A stroke of half
    // that or less with ink beside it on both sides over more than a third
    // of its rows is a stem worn ragged, a stem on a turned scan moving a
    // column sideways, or a slur or tie standing steeply through the
    // column. The curve's ink beside the column is solid, on each side
    // mostly one run (a ragged stem's is broken); it leans, its ink passing
    // from one side to the other (the ink left of it lies lower or higher
    // than the ink right of it by more than a fifth of its height); and it
    // is wider than the column where it passes: over more than a quarter
    // of the rows there is ink on both sides at once. A turned stem leans
    // too but stays as wide as it is.
    const int height = s.bottom - s.top;
    if ((s.right - s.left) * 16 > m_pCur->spacing || s.left <= 0 || height <= 0)
        return false;
    const TInk left = InkBeside(s.left - 1, s.top, s.bottom);
    const TInk right = InkBeside(s.right, s.top, s.bottom);
    if (left.count * 3 <= height || right.count * 3 <= height || left.longest * 4 <= left.count * 3
        || right.longest * 4 <= right.count * 3)
        return false;
    // Mean rows compared without division: |l / left - r / right| * 5 > height.
    // A stave line crossing the curve inks both sides in the same rows and
    // draws the two means together, the more so on a worn page whose lines
    // print thicker: the lean is measured off the lines.
    const TInk leftOff = InkBesideOffLines(s.left - 1, s.top, s.bottom);
    const TInk rightOff = InkBesideOffLines(s.right, s.top, s.bottom);
    const long long lean = leftOff.rowSum * rightOff.count - rightOff.rowSum * leftOff.count;
    if (std::llabs(lean) * 5 <= static_cast<long long>(height) * leftOff.count * rightOff.count)
        return false;
    int both = 0;
    for (int y = s.top; y < s.bottom;) {
        int from = y, to = 0;
        const int white = m_pRle->GetColumnRun(s.left - 1, from, to);
        if (to <= y)
            break;
        if (white == 0)
            both += InkBeside(s.right, std::max(from, static_cast<int>(s.top)),
                              std::min(to, static_cast<int>(s.bottom)))
                        .count;
        y = to;
    }
    return both * 4 > height;
}

CStrokeScanner::TInk CStrokeScanner::InkBeside(int x, int top, int bottom) const
{
    TInk ink;
    for (int y = top; y < bottom;) {
        int from = y, to = 0;
        const int white = m_pRle->GetColumnRun(x, from, to);
        if (to <= y)
            break;
        const int a = std::max(from, top), b = std::min(to, bottom);
        if (white == 0 && b > a) {
            ink.count += b - a;
            ink.rowSum += static_cast<long long>(a + b - 1) * (b - a) / 2;
            ink.longest = std::max(ink.longest, b - a);
        }
        y = to;
    }
    return ink;
}

CStrokeScanner::TInk CStrokeScanner::InkBesideOffLines(int x, int top, int bottom) const
{
    // A line's rows lie within half its weight of its row; the weight is
    // the stave's line ink shared among its lines.
    const TStaveLines lines = StaveLinesAt(*m_pCur, x);
    const int count = std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines);
    const int half = (m_pCur->lineInk + count - 1) / count / 2;
    TInk ink;
    int from = top;
    for (int k = 0; k <= count && from < bottom; ++k) {
        const int line = k < count ? lines.y[static_cast<std::size_t>(k)] : bottom + half + 1;
        const int to = std::min(bottom, line - half);
        if (to > from) {
            const TInk part = InkBeside(x, from, to);
            ink.count += part.count;
            ink.rowSum += part.rowSum;
            ink.longest = std::max(ink.longest, part.longest);
        }
        from = std::max(from, line + half + 1);
    }
    return ink;
}

bool CStrokeScanner::IsNearestStave(const TShortRect& s) const
{
    const int x = (s.left + s.right) / 2;
    int T = 0, B = 0;
    GetStaveEdgesAt(*m_pCur, x, T, B);
    int d = 0;
    if (s.bottom < T) {
        d = T - s.bottom;
    } else if (s.bottom > B) {
        d = s.top >= T ? s.top - B : std::min(s.bottom - B, T - s.top);
    } else {
        if (s.top >= T)
            return true;
        d = T - s.bottom;
    }
    int above = 1000, below = 1000;
    if (m_pPrev != nullptr) {
        int t = 0, b = 0;
        GetStaveEdgesAt(*m_pPrev, x, t, b);
        above = t < s.top ? s.top - b : t - s.top;
    }
    if (m_pNext != nullptr) {
        int t = 0, b = 0;
        GetStaveEdgesAt(*m_pNext, x, t, b);
        below = s.bottom < b ? t - s.bottom : s.bottom - b;
    }
    return std::min(above, below) >= d;
}

bool CStrokeScanner::Clip(TShortRect& s, const CLocMgr* manager) const
{
    for (int k = 0; manager != nullptr && k < manager->GetCount(); ++k) {
        const CRect& E = manager->GetAt(k)->rect;
        if (E.bottom >= s.bottom && s.top >= E.top && s.left >= E.left && E.right >= s.right)
            return false;
        const bool leftIn = E.left <= s.left && s.left <= E.right;
        const bool rightIn = E.left <= s.right && s.right <= E.right;
        if (!leftIn && !rightIn)
            continue;
        if (E.top <= s.bottom && s.bottom <= E.bottom)
            s.bottom = static_cast<std::int16_t>(E.top);
        else if (E.top <= s.top && s.top <= E.bottom)
            s.top = static_cast<std::int16_t>(E.bottom);
        else if (s.top < E.top && s.bottom > E.bottom) {
            if (s.bottom - E.bottom >= E.top - s.top)
                s.top = static_cast<std::int16_t>(E.bottom);
            else
                s.bottom = static_cast<std::int16_t>(E.top);
        } else
            continue;
        break;
    }
    return m_pCur->spacing < s.bottom - s.top;
}

void CStrokeScanner::TryAdd(TShortRect s)
{
    if (Clip(s, m_pKeepOutB) && Clip(s, m_pKeepOutA))
        AddStroke(s);
}

void CStrokeScanner::ScanZone(const TShortRect& zone)
{
    const int width = zone.right - zone.left;
    int minimum = 0, maximum = 0, average = 0;
    m_pRle->GetColumnProfile(zone, minimum, maximum, average, m_pProfile, m_pRle->ColumnData());
    if (width <= 0 || maximum < m_nMinRise)
        return;
    const auto profile = [&](int n) { return n < width ? static_cast<int>(m_pProfile[n]) : 0; };
    for (int n = width - m_nEdgeSpan; n >= 0; --n) {
        const bool edge = profile(n + 1) - profile(n) > m_nMinRise || (n <= m_nEdgeSpan && profile(n) > m_nMinRise);
        if (!edge)
            continue;
        int x = zone.left + n + 1;
        int y = zone.top;
        while (y < zone.bottom) {
            int t = 0, b = 0;
            const int gap = FindRun(x, y, t, b);
            if (t == b)
                ++b;
            int next = y;
            if (gap == 1) {
                next = b;
            } else {
                TShortRect s{static_cast<std::int16_t>(x), static_cast<std::int16_t>(t), static_cast<std::int16_t>(x),
                             static_cast<std::int16_t>(b)};
                TShortRect c = s;
                if (MeasureHeight(s)) {
                    if (FindRightEdge(s)) {
                        if (IsNearestStave(s))
                            TryAdd(s);
                    } else {
                        // A stroke touching ink on its right is tried once
                        // more without bridging gaps.
                        const int maxGap = m_nMaxGap;
                        m_nMaxGap = 0;
                        if (MeasureHeight(c) && FindRightEdge(c) && IsNearestStave(c))
                            TryAdd(c);
                        m_nMaxGap = maxGap;
                    }
                }
                next = s.bottom + 2;
                x = s.left;
            }
            y = std::max(next, y + 1);
        }
    }
}

bool CStrokeScanner::MergeStroke(int i, const TShortRect& s)
{
    TShortRect& item = m_items[static_cast<std::size_t>(i)];
    if (std::min(item.right, s.right) < std::max(item.left, s.left)
        || std::min(item.bottom, s.bottom) < std::max(item.top, s.top))
        return false;
    const double h = std::max(item.bottom - item.top, s.bottom - s.top);
    if (h > 0 && std::abs(item.bottom - s.bottom) / h < 0.2 && std::abs(item.top - s.top) / h < 0.2) {
        const std::int16_t left = item.left;
        item = {std::min(item.left, s.left), std::min(item.top, s.top), std::max(item.right, s.right),
                std::max(item.bottom, s.bottom)};
        if (item.left != left)
            Reposition(i);
        return true;
    }
    // A stem on a turned scan jogs a column sideways now and then; its
    // pieces above and below the jog are measured a column wider or
    // narrower as well, so both edges move one way by up to two columns.
    // A piece that starts where the other ends continues it past the jog
    // even when the head or flag it meets widens it on one side only.
    const int dl = s.left - item.left, dr = s.right - item.right;
    const bool continues = std::abs(s.top - item.bottom) <= 1 || std::abs(item.top - s.bottom) <= 1;
    const bool jog = (dl * dr > 0 || continues) && std::abs(dl) <= 2 && std::abs(dr) <= 2;
    if ((std::abs(dl) <= 1 && std::abs(dr) <= 1) || jog) {
        item.top = std::min(item.top, s.top);
        item.bottom = std::max(item.bottom, s.bottom);
        return true;
    }
    return false;
}

void CStrokeScanner::Reposition(int i)
{
    const TShortRect moved = m_items[static_cast<std::size_t>(i)];
    auto* begin = m_items.data();
    std::copy(begin + i + 1, begin + m_nCount, begin + i);
    auto* at = std::find_if(begin, begin + m_nCount - 1, [&](const TShortRect& r) { return ScannerBefore(moved, r); });
    std::copy_backward(at, begin + m_nCount - 1, begin + m_nCount);
    *at = moved;
}

bool CStrokeScanner::AddStroke(const TShortRect& s)
{
    if (m_nCount >= kMaxStrokes)
        return false;
    int at = 0;
    for (int i = m_nCount - 1; i >= 0; --i) {
        if (MergeStroke(i, s))
            return true;
        if (ScannerBefore(m_items[static_cast<std::size_t>(i)], s)) {
            at = i + 1;
            break;
        }
    }
    auto* begin = m_items.data();
    std::copy_backward(begin + at, begin + m_nCount, begin + m_nCount + 1);
    m_items[static_cast<std::size_t>(at)] = s;
    ++m_nCount;
    return true;
}

void CStrokeScanner::RemoveNested()
{
    for (int i = 0; i + 1 < m_nCount; ++i) {
        const TShortRect& b = m_items[static_cast<std::size_t>(i)];
        const TShortRect& a = m_items[static_cast<std::size_t>(i + 1)];
        // A stem followed through its jogs is measured wider than a piece
        // of one of its columns alone, which may start a row higher: a
        // piece within its columns and, but for a bridged gap, its rows is
        // its own.
        int drop = -1;
        if (ScannerInside(b, a, m_nMaxGap))
            drop = i;
        else if (ScannerInside(a, b, m_nMaxGap))
            drop = i + 1;
        if (drop < 0)
            continue;
        std::copy(m_items.begin() + drop + 1, m_items.begin() + m_nCount, m_items.begin() + drop);
        --m_nCount;
    }
}

} // namespace jx
