// Barlines inside one stave: whether a run of the stave band's column
// profile is a barline, how wide it is, and whether it is thin or thick.
// One classifier serves staves that stand alone, one staves joined to
// others in their system (their barlines may run on into the gaps).
#include "Barlines/BarlineLists.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The column nearest the middle of [0, n) whose value reaches the level,
// right side first; only the middle column when n < 3; -1 when none. The
// search goes no further than `reach` columns from the middle.
int InStaveNearestColumn(const std::int16_t* profile, int n, int level, int reach)
{
    const int middle = n / 2;
    if (n < 3)
        return n > 0 && profile[middle] >= level ? middle : -1;
    for (int d = 0; d <= reach; ++d) {
        if (middle + d < n && profile[middle + d] >= level)
            return middle + d;
        if (middle - d >= 0 && profile[middle - d] >= level)
            return middle - d;
        if (middle + d >= n - 1 && middle - d <= 0)
            break;
    }
    return -1;
}

// Stretch around column c whose values reach the level: [from, to).
void InStaveStretch(const std::int16_t* profile, int n, int c, int level, int& from, int& to)
{
    from = c;
    while (from > 0 && profile[from - 1] >= level)
        --from;
    to = c + 1;
    while (to < n && profile[to] >= level)
        ++to;
}

} // namespace

int CPageRecognizer::FindStrokeJoined(const TBarProfile& window, int threshold, int bandHeight, int& start,
                                      int& width, const std::int16_t* profile) const
{
    const int t = m_tolerance;
    const int n = window.Width();
    const int M = window.maximum, A = window.average;
    const int c = InStaveNearestColumn(profile, n, threshold, n);
    if (c < 0)
        return -1;
    int from = 0, to = 0;
    InStaveStretch(profile, n, c, threshold, from, to);
    if (M < bandHeight / 2 + 4 * t) {
        // A low stroke among taller ink: not a barline, but say where it is.
        int high = 0, raised = 0;
        for (int i = 0; i < n; ++i) {
            high += profile[i] >= M - t / 2;
            raised += profile[i] >= A + t;
        }
        if (raised - high > t / 2) {
            start = window.left + from;
            width = raised;
            return 0;
        }
    }
    int g = threshold - threshold / 16;
    if (m_resolution <= 192) {
        // Low resolutions take in the stroke's grey flanks, but a column
        // holding the stave lines alone is no part of it: taken in, every
        // stroke ran over its whole window and was too wide for a barline.
        // Nor is one holding the lines and a tie or slur that crosses the
        // whole window: the flanks stand above the window's lowest column.
        const int ink = m_barStaves->staves[static_cast<std::size_t>(m_barStaves->current)].lineInk;
        g = std::max(g / 16, std::max(ink, window.minimum) + m_tolerance);
    }
    while (from > 0 && profile[from - 1] >= g)
        --from;
    while (to < n && profile[to] >= g)
        ++to;
    start = window.left + from;
    width = to - from;
    if (width < 2 * t)
        return kBarlineThin;
    if (width >= 4 * t)
        return 0;
    int full = 0;
    for (int i = from; i < to; ++i)
        full += profile[i] >= bandHeight - 3 * t;
    return std::abs(full - width) <= t && 2 * full > 3 * t ? kBarlineThick : 0;
}

int CPageRecognizer::FindStroke(const TBarProfile& window, int threshold, int bandHeight, int& start, int& width,
                                const std::int16_t* profile) const
{
    return std::max(0, FindStrokeJoined(window, threshold, bandHeight, start, width, profile));
}

bool CPageRecognizer::BarQuarterTest(int left, int right, int top, int bottom) const
{
    const int t = m_tolerance;
    const int quarter = (bottom - top) / 4;
    int total = 0;
    for (const int y0 : {bottom - quarter, top}) {
        const TBarProfile q = BarColumnProfile(left, y0, right, y0 + quarter, nullptr);
        if (q.IsEmpty())
            continue;
        if (q.Height() - q.maximum <= 2 * t) {
            const int spread = q.maximum - q.minimum;
            if (spread < t)
                return false;
            total += spread;
        } else {
            total += q.Height();
        }
    }
    return total >= t;
}

bool CPageRecognizer::HasHeadAtStrokeEnd(int left, int right, int top, int bottom, int spacing, int ends) const
{
    const int s = spacing, t = m_tolerance;
    if (s < 6)
        return false;
    const TShortRect window{static_cast<std::int16_t>(std::max(0, left - t)),
                            static_cast<std::int16_t>(std::max(0, top - 3 * s)),
                            static_cast<std::int16_t>(std::min<int>(m_header.width, right + t)),
                            static_cast<std::int16_t>(std::min<int>(m_header.height, bottom + 3 * s))};
    std::int16_t topEnd[2] = {0, 0}, bottomEnd[2] = {0, 0};
    m_image.TraceVerticalLine(window, static_cast<std::int16_t>(s / 2), topEnd, bottomEnd);
    // The stroke spans the lines from top to bottom. A trace shorter than a
    // spacing took a piece of other ink (a stroke running on far past the
    // window, through a system's gaps, is passed over), and the box at an
    // end of it inside the stave takes in two stave lines, which look like
    // a hollow head's rim: the stroke ends at the outer lines.
    if (bottomEnd[1] - topEnd[1] < s) {
        if (topEnd[1] > top + s)
            topEnd[1] = static_cast<std::int16_t>(top);
        if (bottomEnd[1] < bottom - s)
            bottomEnd[1] = static_cast<std::int16_t>(bottom + 1);
    }
    const std::int16_t* columns = m_image.ColumnData();
    const int height = m_header.height;
    // Whether some black run of column x, cut to [from, to), satisfies
    // test(first row, end row).
    const auto anyInkRun = [&](int x, int from, int to, const auto& test) {
        const std::int16_t* record = m_image.GetColumnRecord(x, columns);
        for (int y = from; record && y < to;) {
            int start = y, end = 0;
            const bool white = CRleImage::FindRunInRecord(start, end, record, height) != 0;
            start = std::max(start, y);
            if (end <= start)
                break;
            if (!white && test(start, std::min(end, to)))
                return true;
            y = end;
        }
        return false;
    };
    // How many rows of [from, to) the column's ink spans, first black row
    // to last.
    const auto span = [&](int x, int from, int to) {
        int first = -1, last = -1;
        anyInkRun(x, from, to, [&](int a, int b) {
            first = first < 0 ? a : first;
            last = b;
            return false;
        });
        return first < 0 ? 0 : last - first;
    };
    // A tie or slur crossing the stroke in the outer space of the stave,
    // next to the line it ends on, spans with that line a head's height
    // too; but it runs on as a thin arc on both sides of the stroke, where
    // a head stands on one side and is no thin run. The arc is looked for
    // beside the stroke and half a spacing further out on each side (a
    // speck is no arc), a little higher or lower there; it may reach the
    // line but not run into it. Ledger lines and the other stave lines lie
    // outside that space.
    const auto crossedByArc = [&](int from, int to, bool atTop) {
        const int g = std::max(1, t / 2);
        const int xl = left - 1 - g, xr = right + g;
        if (xl - s / 2 < 0 || xr + s / 2 >= m_header.width)
            return false;
        const int spaceFrom = atTop ? top + 1 : bottom - s + t + 1;
        const int spaceTo = atTop ? top + s - t : bottom;
        const auto thinInSpace = [&](int a, int b) { return 3 * (b - a) <= s && a >= spaceFrom && b <= spaceTo; };
        const auto thinNear = [&](int x, int a, int b, int slack) {
            return anyInkRun(x, from, to, [&](int c, int d) { return thinInSpace(c, d) && d + slack > a && c < b + slack; });
        };
        const int slack = t + s / 4;
        return anyInkRun(xl, from, to, [&](int a, int b) {
            return thinInSpace(a, b) && thinNear(xr, a, b, t) && thinNear(xl - s / 2, a, b, slack)
                   && thinNear(xr + s / 2, a, b, t + slack);
        });
    };
    // A note head hangs on a stem at one of its ends, touching it: beside
    // the end, column after column holds ink over most of a head's height
    // (a filled head, or the rim of a hollow one above and below); stave
    // lines alone cross such a box as one thin row.
    // The box reaches further inwards than outwards: where the trace
    // climbed on through a hollow head's rim, its end is the head's outer
    // edge and the head lies inside of it.
    // A stroke that ends on the stave's outer line carries a head only
    // when the head reaches into the stave beside it: a dynamic mark or a
    // letter right under a barline's foot, at a low resolution nearly
    // touching it, lies wholly outside the lines.
    const int width = (4 * s) / 5, rows = (4 * s) / 5;
    for (const bool atTop : {true, false}) {
        if (!(ends & (atTop ? 1 : 2)))
            continue;
        const int end = atTop ? topEnd[1] : bottomEnd[1] - 1;
        const int from = std::max(0, end - (atTop ? rows / 2 : rows));
        const int to = std::min(height, end + (atTop ? rows : rows / 2) + 1);
        const bool onLine = std::abs(end - (atTop ? top : bottom)) <= t;
        const int innerFrom = atTop ? top + t : bottom - s / 2, innerTo = atTop ? top + s / 2 + 1 : bottom - t + 1;
        for (const int side : {-1, 1}) {
            int tall = 0;
            bool touching = false;
            for (int i = 0; i < width; ++i) {
                const int x = side > 0 ? right + i : left - 1 - i;
                if (x < 0 || x >= m_header.width)
                    break;
                const bool head = 2 * span(x, from, to) >= s && (!onLine || span(x, innerFrom, innerTo) > 0);
                tall += head;
                if (i < std::max(2, t / 2))
                    touching = touching || head;
            }
            if (touching && 10 * tall >= 7 * width && !(onLine && crossedByArc(from, to, atTop)))
                return true;
        }
    }
    return false;
}

int CPageRecognizer::ClassifyBarlineSingle(int k, int index, int a, TBarlineEntry& entry)
{
    return ClassifyBarlineRun(k, index, a, entry, false, false, false);
}

int CPageRecognizer::ClassifyBarlineJoined(int k, int index, int a, TBarlineEntry& entry, bool relaxAbove,
                                           bool relaxBelow)
{
    return ClassifyBarlineRun(k, index, a, entry, true, relaxAbove, relaxBelow);
}

// A stroke that spans the lines exactly and stops there: measured without
// the end tests. -1 when the run does not qualify.
int CPageRecognizer::ClassifyBarlineFast(int k, int index, int a, TBarlineEntry& entry, bool joined, int left,
                                         int right)
{
    const TStaveList& staves = *m_barStaves;
    const int i = staves.current;
    const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(i)];
    const int t = m_tolerance, ink = stave.lineInk;
    const TStaveLines lines = BarLinesAt(i, m_barlineRuns.Start(k));
    const int y1 = lines.y[0], yn = lines.y[static_cast<std::size_t>(std::max(1, lines.lineCount) - 1)];
    const int bandTop = std::max(0, y1 - t), bandBottom = std::min<int>(m_header.height, yn + t);
    const int hb = bandBottom - bandTop;
    const int J = BarColumnProfile(left, y1, right, yn, nullptr).maximum;
    std::int16_t* profile = m_barProfile.data();
    const TBarProfile p = BarColumnProfile(left, y1 - a, right, yn + a, profile);
    if (p.IsEmpty())
        return -1;
    const int u = p.maximum;
    if (2 * std::abs(u - hb) > 3 * t || std::abs(J - (hb - 2 * t)) > t)
        return -1;
    const int n = p.Width();
    const int c = InStaveNearestColumn(profile, n, u - 2 * t, n / 4);
    if (c < 0)
        return -1;
    int from = 0, to = 0;
    InStaveStretch(profile, n, c, u - 2 * t, from, to);
    const int level = joined ? std::max(p.average, (5 * ink) / 4) : (5 * ink) / 4;
    int wideFrom = from, wideTo = to;
    while (wideFrom > 0 && profile[wideFrom - 1] >= level)
        --wideFrom;
    while (wideTo < n && profile[wideTo] >= level)
        ++wideTo;
    const int core = to - from, extended = wideTo - wideFrom;
    if (2 * (extended - core) >= 3 * t)
        return -1;
    const int width = (extended + core) / 2;
    // A stem that happens to span the lines from its beam to its head.
    if (HasHeadAtStrokeEnd(p.left + from, p.left + from + width, y1, yn, stave.spacing))
        return -1;
    int kind;
    if (width < 2 * t)
        kind = kBarlineThin;
    else if (width < 4 * t)
        kind = kBarlineThick;
    else
        return -1;
    entry.left = static_cast<std::int16_t>(p.left + from);
    entry.right = static_cast<std::int16_t>(p.left + from + width);
    entry.top = static_cast<std::int16_t>(bandTop);
    entry.bottom = static_cast<std::int16_t>(bandBottom);
    const TBarlineEntry* slot = m_barLines.Slot(i);
    if (index > 1 && std::abs(entry.left - slot[index - 1].left) <= t)
        kind = 0;   // the same stroke once more
    entry.kind = static_cast<std::int16_t>(kind);
    return kind;
}

int CPageRecognizer::ClassifyBarlineRun(int k, int index, int a, TBarlineEntry& entry, bool joined,
                                        bool relaxAbove, bool relaxBelow)
{
    const TStaveList& staves = *m_barStaves;
    const int i = staves.current;
    const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(i)];
    const int t = m_tolerance, s = stave.spacing, ink = stave.lineInk;
    const bool high = m_resolution > 192;
    const int x0 = m_barlineRuns.Start(k);
    int left = 0, right = 0;
    BarRunWindow(k, a / 2, left, right);
    const auto reject = [&entry] {
        entry.kind = 0;
        return 0;
    };

    if (x0 > stave.leftX + 4 * a) {
        const int fast = ClassifyBarlineFast(k, index, a, entry, joined, left, right);
        if (fast >= 0)
            return fast;
    }
    m_barStaves->current = i;

    // General path.
    if (right - left >= 2000)
        return reject();
    const TStaveLines lines = BarLinesAt(i, x0);
    const int y1 = lines.y[0], yn = lines.y[static_cast<std::size_t>(std::max(1, lines.lineCount) - 1)];
    const int bandTop = std::max(0, y1 - t), bandBottom = std::min<int>(m_header.height, yn + t);
    const int hb = bandBottom - bandTop;
    std::int16_t* profile = m_barProfile.data();
    const TBarProfile p = BarColumnProfile(left, bandTop, right, bandBottom, profile);
    if (p.IsEmpty())
        return reject();
    const int M = p.maximum;
    int d = 2 * ink - ink / 4 + (s < ink ? t / 2 : 0);
    if (high)
        d = std::max(d, 2 * s);
    int u = 0, w = 0;
    int kind = joined ? FindStrokeJoined(p, d, hb, u, w, profile) : FindStroke(p, d, hb, u, w, profile);
    if (kind < 0)
        return reject();
    entry.left = static_cast<std::int16_t>(u);
    entry.right = static_cast<std::int16_t>(u + w);
    entry.top = static_cast<std::int16_t>(p.top);
    entry.bottom = static_cast<std::int16_t>(p.top + M);
    const int r = u + w;

    if (!joined) {
        const TShortRect traceWindow{static_cast<std::int16_t>(std::max(0, u - t)), static_cast<std::int16_t>(bandTop),
                                     static_cast<std::int16_t>(std::min<int>(m_header.width, r + t)),
                                     static_cast<std::int16_t>(bandBottom)};
        std::int16_t topEnd[2] = {0, 0}, bottomEnd[2] = {0, 0};
        m_image.TraceVerticalLine(traceWindow, static_cast<std::int16_t>(s / 2), topEnd, bottomEnd);
        if (bottomEnd[1] - topEnd[1] < 4 * s - s / 2)
            kind = 0;
    }
    const bool atStart = u - 2 * t < stave.leftX;
    if (!joined && atStart && w >= 4 * t)
        kind = kBarlineThick;
    else if (joined && u - 4 * t < stave.leftX)
        kind = w < std::max(2 * t, ink / 2) ? kBarlineThin : kBarlineThick;
    else if (kind == 0)
        return reject();
    if (atStart) {
        entry.kind = static_cast<std::int16_t>(M >= ink + 2 * s ? kind : kBarlineWeak);
        return entry.kind;
    }
    // A stem with its head, or an accidental's stroke, is no barline: a
    // barline fills the stave from its top line to its bottom line, and no
    // note head hangs at either end.
    if (BarColumnProfile(u, y1, r, yn, nullptr).maximum < yn - y1 - s / 2 || HasHeadAtStrokeEnd(u, r, y1, yn, s))
        return reject();
    if (2 * M < 2 * ink + 3 * s) {
        if (kind != kBarlineThin)
            return reject();
        kind = kBarlineWeak;
    }

    // Ends: the stroke stops near the stave on both sides.
    if (8 * M < 3 * hb || (u >= stave.leftX + s / 2 && u < stave.leftX + 2 * s))
        return reject();
    const int rowRight = r + std::max(2, t / 2);
    if (!relaxAbove && BarRowProfile(u - t, y1 - 8 * t, rowRight, y1 + t, nullptr).minimum != 0)
        return reject();
    if (!relaxBelow && BarRowProfile(u - t, yn - t, rowRight, yn + 8 * t, nullptr).minimum != 0)
        return reject();
    if (!high) {
        entry.kind = static_cast<std::int16_t>(kind);
        return kind;
    }
    if (!joined || (!relaxAbove && !relaxBelow)) {
        const TBarProfile above = BarColumnProfile(u, y1 - t - s, r, y1, nullptr);
        const TBarProfile below = BarColumnProfile(u, yn, r, yn + t + s, nullptr);
        if (above.Height() - above.maximum <= t || below.Height() - below.maximum <= t)
            return reject();
    }

    // Sides: a barline stands clear of other ink.
    const int sideTop = joined ? y1 - (t + 1) / 2 : y1 + t;
    const int sideBottom = joined ? yn + (t + 1) / 2 : yn - t;
    const TBarProfile leftSide = BarColumnProfile(u - 2 * t, sideTop, u, sideBottom, nullptr);
    const TBarProfile rightSide = BarColumnProfile(r, sideTop, r + 2 * t, sideBottom, nullptr);
    const int mL = leftSide.minimum, mR = rightSide.minimum;
    const int D = std::abs(mL - mR);
    const int staveHeight = yn - y1;
    const bool endsAtRight = std::abs(r - stave.rightX) <= 2 * t;
    const auto rightEndRule = [&]() {
        return BarColumnProfile(u - t / 2, y1, r + t / 2, yn, nullptr).maximum > s + (3 * ink) / 2;
    };
    const bool lowSides = 2 * leftSide.maximum < staveHeight && 2 * rightSide.maximum < staveHeight;
    // The side rules of both kinds of stave: the answer, or -1 to go on.
    const auto sideRules = [&]() -> int {
        if (D >= t && endsAtRight) {
            if (!rightEndRule())
                return reject();
            entry.kind = static_cast<std::int16_t>(kind);
            return kind;
        }
        if (2 * D > 3 * t && std::max(mL, mR) > ink - D / 4 - t)
            return reject();
        if (D >= t && 2 * D <= 3 * t && lowSides)
            kind = kBarlineWeak;
        return -1;
    };
    if (!joined) {
        if (2 * mL > 3 * ink || 2 * mR > 3 * ink)
            return reject();
        if (const int answer = sideRules(); answer >= 0)
            return answer;
    } else {
        const int closeGap = t + (t + 1) / 2;
        const bool closeBefore = k > 2 && x0 - m_barlineRuns.Right(k - 2) < closeGap;
        const bool closeAfter
            = k + 2 <= m_barlineRuns.End() && m_barlineRuns.Start(k + 2) - m_barlineRuns.Right(k) < closeGap;
        const int loose = std::max(s, ink);
        if (mL > (closeBefore ? loose : std::max((4 * s + 3) / 5, (6 * ink + 3) / 5)))
            return reject();
        if (closeAfter && mR > loose)
            return reject();
        if (!closeBefore && !closeAfter) {
            const int Q = ink < 1 || ink > (s + 1) / 2 ? 2 * t : (ink + 3) / 5;
            if (D >= std::max(Q, (3 * t) / 2) && std::abs(x0 - stave.rightX) > t && std::abs(r - stave.rightX) > t)
                return reject();
            if (const int answer = sideRules(); answer >= 0)
                return answer;
        } else if (closeBefore != closeAfter) {
            const int near = closeBefore ? mL : mR, far = closeBefore ? mR : mL;
            if (far - near >= t && far - near < s)
                return reject();
        }
    }

    // Halves: the stroke's two sides look alike above and below the middle.
    const int middle = (y1 + yn) / 2;
    const auto sideMinima = [&](int y0, int yEnd, int& a0, int& b0) {
        a0 = BarColumnProfile(u - t, y0, u, yEnd, nullptr).minimum;
        b0 = BarColumnProfile(r, y0, r + t, yEnd, nullptr).minimum;
    };
    const auto emptyRow = [&](int y0, int yEnd) { return BarRowProfile(u - t, y0, r + t, yEnd, nullptr).minimum == 0; };
    int eL = 0, eR = 0;
    sideMinima(y1 - s, middle + s / 2, eL, eR);
    if (2 * std::abs(eL - eR) > ink && !emptyRow(y1 - s / 2, y1 + t))
        return reject();
    if (!joined) {
        sideMinima(middle + s / 2, yn + s, eL, eR);
        if (std::abs(eL - eR) > t) {
            // A dynamic mark or text right under the barline puts ink
            // beside it below the stave only; the stroke itself stops at
            // the stave (tested above).
            sideMinima(middle + s / 2, yn + (t + 1) / 2, eL, eR);
            if (std::abs(eL - eR) > t)
                return reject();
        }
    } else {
        sideMinima(middle - s / 2, yn + s, eL, eR);
        if (2 * std::abs(eL - eR) > ink && !emptyRow(yn - t, yn + s / 2))
            return reject();
    }
    // The last stroke at the stave's right end has no lines on its right:
    // its two sides differ by the lines' ink, a stave standing alone or not.
    const bool lastAtEnd = k == m_barlineRuns.End() && std::abs(r - stave.rightX) <= t;
    if (!lastAtEnd) {
        sideMinima(y1, middle, eL, eR);
        if (std::abs(eL - eR) > t || BarColumnProfile(u, y1, r, middle, nullptr).maximum < std::max(eL, eR) + 2 * t)
            return reject();
        sideMinima(middle, yn, eL, eR);
        const bool lowerHolds = 2 * std::abs(eL - eR) <= ink
                                && 2 * (BarColumnProfile(u, middle, r, yn, nullptr).maximum - std::max(eL, eR)) > ink;
        if (!lowerHolds) {
            if (!joined)
                return reject();
            sideMinima((middle + yn) / 2, yn, eL, eR);
            if (2 * std::abs(eL - eR) > ink)
                return reject();
        }
    }
    if (!BarQuarterTest(u - t / 2, r + t / 2, y1, yn))
        return reject();
    entry.kind = static_cast<std::int16_t>(kind);
    return kind;
}

} // namespace jx
