// The C-clef shape scorer: a tall bar at the left followed by two arcs on
// the right, one above and one below the centre line, rated in ten
// features measured on the run-length image.
#include "Clefs/ClefMeasure.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace jx {

using namespace clefmeasure;

namespace {

// One followed arc's counts.
struct TCClefArc {
    int goodStart = 0, badStart = 0, goodEnd = 0, badEnd = 0, links = 0, hits = 0;
    bool found = false;
};

// Whether row y holds ink in the columns [from, to).
bool InkInColumns(const CRleImage& image, int y, int from, int to)
{
    int a = 0, e = 0;
    return RowRun(image, from, y, a, e) || e < to;
}

// A C clef's bars run its full height. Rows at one end of the ink's rows
// [top, bottom) with no ink in the bars' third of the box, among them one
// whose ink runs on out of the box's right edge, are a stroke touching an
// arc (a beam's end, an arpeggio) and not the clef's: the end moves back
// over them. A stave line the stroke crosses does not end them, though its
// rows (removed[y - et] set) hold ink in the bars' third. step is -1 for
// the bottom end, +1 for the top.
void CutStrokeTouchingArc(const CRleImage& image, int l, int r, int& top, int& bottom, int step,
                          const std::int16_t* removed, int et)
{
    const int barsEnd = l + (r - l) / 3;
    int y = step < 0 ? bottom - 1 : top;
    bool runsOut = false;
    for (; y >= top && y < bottom; y += step) {
        if (removed[y - et] != 0)
            continue;
        if (InkInColumns(image, y, l, barsEnd))
            break;
        runsOut = runsOut || IsBlack(image, r, y);
    }
    if (!runsOut || y < top || y >= bottom)
        return;
    if (step < 0)
        bottom = y + 1;
    else
        top = y;
}

// A note's stem standing against or through the bars runs on past the
// clef, and the ink found from the middle out then reaches an end of the
// widened box. That end moves back to the first row, from the centre out,
// whose only ink is a stem's few columns in the bars' third: a row of the
// clef holds the wider bars or the arcs.
void CutStemAgainstBar(const CRleImage& image, int l, int r, int centre, int& top, int& bottom,
                       const std::int16_t* removed, int et, int eb)
{
    const int barsEnd = l + (r - l) / 3, widest = std::max(2, (r - l) / 10);
    const auto stemOnly = [&](int y) {
        if (removed[y - et] != 0)
            return false;
        int first = -1, last = -1;
        for (int x = l; x < r; ++x)
            if (IsBlack(image, x, y)) {
                first = first < 0 ? x : first;
                last = x;
            }
        return first >= 0 && last < barsEnd && last - first < widest;
    };
    if (top == et)
        for (int y = centre; y > top; --y)
            if (stemOnly(y)) {
                top = y + 1;
                break;
            }
    if (bottom == eb)
        for (int y = centre; y < bottom; ++y)
            if (stemOnly(y)) {
                bottom = y;
                break;
            }
}

} // namespace

double CPageRecognizer::ScoreCClef(TShortRect& rect, TClefWork& work, int mode)
{
    if (work.scratch == nullptr)
        return 0;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const int Hc = b - t, w = r - l;
    if (Hc < 8 || w <= 0)
        return 0;
    const int et = t - Hc / 3, eb = b + Hc / 3;
    const int rows = eb - et;
    const int segment = work.capacity / 3;
    if (rows + 2 > segment)
        return 0;
    std::int16_t* A = work.scratch;
    std::int16_t* removed = work.scratch + segment;
    std::int16_t* band = work.scratch + 2 * segment;
    RowProfile(m_image, l, et, r, eb, A);
    std::fill(removed, removed + rows, 0);
    int lastLine = -10;
    for (int y = 0; y < rows; ++y) {
        if (A[y] < (7 * w + 4) / 8 + 1)
            continue;
        removed[y] = 1;
        if (y + 1 < rows)
            removed[y + 1] = 1;
        if (y >= 1 && !removed[y - 1] && A[y - 1] > 0 && !(y >= 2 && lastLine == y - 3))
            removed[y - 1] = 1;
        lastLine = y;
    }
    const auto kept = [&](int y) { return y >= 0 && y < rows && !removed[y]; };

    // Ink top and bottom from the middle outwards.
    const int middle = rows / 2;
    const int reach = (Hc + 4) / 8;
    int top = middle, bottom = middle;
    {
        int lastKept = middle;
        int y = middle;
        for (; y >= 0; --y) {
            if (kept(y)) {
                if (A[y] == 0)
                    break;
                lastKept = y;
            } else if (et + y < t && lastKept - y > reach) {
                break;
            }
        }
        top = lastKept - std::max(y, 0) < 2 ? std::max(y, 0) : lastKept;
        if (top < rows && (top < 0 || A[top] == 0))
            ++top;
        lastKept = middle;
        for (y = middle; y < rows; ++y) {
            if (kept(y)) {
                if (A[y] == 0)
                    break;
                lastKept = y;
            } else if (et + y > b && y - lastKept > reach) {
                break;
            }
        }
        bottom = y - lastKept < 2 ? std::min(y, rows) : lastKept + 1;
    }
    int topA = et + top, bottomA = et + bottom;
    // At a stave's start the tall stroke before the clef is the system's
    // barline, which the walkers pass over; stems stand only in measures.
    if (mode == 0)
        CutStemAgainstBar(m_image, l, r, et + middle, topA, bottomA, removed, et, eb);
    CutStrokeTouchingArc(m_image, l, r, topA, bottomA, -1, removed, et);
    CutStrokeTouchingArc(m_image, l, r, topA, bottomA, 1, removed, et);
    const int D = bottomA - topA;
    std::array<TFuzzyFeature, 11> f = {
        Feature(-0.625, -0.375, 0.375, 0.625, 1), Feature(0.6, 0.75, 1.2, 1.4, 1), Feature(1, 1.5, 2, 2.5, 1),
        Feature(0.8, 0.93, 1, 1, 1.5),            Feature(0.2, 0.4, 0.8, 1, 1.5),  Feature(0, 0.2, 1, 1, 1.25),
        Feature(0, 0.3, 1, 1, 1.25),              Feature(0, 0.2, 1, 1, 1.25),     Feature(0, 0.3, 1, 1, 1.25),
        Feature(0.25, 0.45, 0.7, 0.9, 1),         Feature(0, 0, 1, 1, 1)};
    RateHeightAtChangeSize(f[1], mode);
    f[0].value = static_cast<double>(topA - t) / Hc;
    f[1].value = static_cast<double>(D) / Hc;
    f[2].value = static_cast<double>(D) / w;
    if (f[1].value < 0.575 || (f[2].value >= 2.75 && w <= Hc / 2))
        return 0;

    // Features 3 and 4: the bar at the left.
    {
        const int centreRow = (topA + bottomA + 1) / 2;
        const int first = (w + 3) / 6;
        int tallest = 0, longest = 0, stretch = 0, stretchStart = -1;
        for (int k = 0; k <= w / 3; ++k) {
            int from = centreRow, to = 0;
            const bool black = m_image.GetColumnRun(l + k, from, to) == 0 && to > from;
            const int h = black ? std::min(to, bottomA) - std::max(from, topA) : 0;
            if (k < first)
                tallest = std::max(tallest, h);
            if (h > (3 * D + 2) / 4) {
                if (stretchStart < 0) {
                    if (k >= first)
                        break;
                    stretchStart = k;
                }
                stretch = k - stretchStart + 1;
                longest = std::max(longest, stretch);
            } else {
                stretchStart = -1;
            }
        }
        if (D > 0)
            f[3].value = static_cast<double>(tallest) / D;
        // Quarter and half heights are whole rows, as everywhere in the
        // scorer: the divisor is zero, and the feature undefined, below 4.
        const int quarter = std::min(D, Hc) / 4;
        if (quarter > 0)
            f[4].value = static_cast<double>(longest - 1) / quarter;
    }

    // Features 5 to 8: the two arcs right of the bar. The arc is followed
    // on rows as far apart as one row of a 300-dpi page, its counts weighed
    // by that step, and a stroke beyond a short gap links only when longer
    // than two such rows' pixels: row by row, a finer page shows an arc's
    // edge stepping on fewer rows than it has and its links on every row,
    // so its moves would count for less there.
    const int step = std::max(1, m_resolution / 300);
    const auto followArc = [&](int from, int to) {
        TCClefArc arc;
        const int minimum = (w + 8) / 16;
        const auto arcAt = [&](int row, int& a, int& e) {
            int x = r + 2, wa = 0, we = 0;
            if (RowRun(m_image, x, row, wa, we)) {
                a = wa;
                e = we;
                if (e - a < minimum) {
                    int pa = 0, pe = 0;
                    RowRun(m_image, a - 1, row, pa, pe);
                    RowRun(m_image, pa - 1, row, a, e);
                }
            } else if (!RowRun(m_image, wa - 1, row, a, e)) {
                return false;
            }
            return a > (l + r + 1) / 2 && e - 1 < r + w / 4 && e - a >= minimum;
        };
        const int mid = (from + to) / 2;
        int row = -1, a = 0, e = 0;
        for (int dist = 0; row < 0; ++dist) {
            const int above = mid - dist, below = mid + dist;
            if (above < from || below >= to)
                break;
            if (!kept(above - et))
                continue;
            if (arcAt(above, a, e))
                row = above;
            else if (kept(below - et) && arcAt(below, a, e))
                row = below;
        }
        if (row < 0)
            return arc;
        arc.found = true;
        int stops[2] = {row, row};
        for (int direction = -1; direction <= 1; direction += 2) {
            int start = std::max(a, r - w / 3), end = std::min(e, r + 2);
            int y = row + direction * step;
            for (; y >= from && y < to; y += direction * step) {
                if (!kept(y - et))
                    continue;
                const int probe = (start + end) / 2 + ((start + end) % 2 != 0);
                int ra = 0, re = 0;
                if (!RowRun(m_image, probe, y, ra, re)) {
                    ++arc.hits;
                    ++arc.links;
                    if (!RowRun(m_image, ra - 1, y, ra, re))
                        break;
                    if (ra < r - w / 3)
                        break;
                }
                int wa = 0, we = 0;
                RowRun(m_image, ra - 1, y, wa, we);
                if (we - wa < (w + 4) / 8) {
                    int ba = 0, be = 0;
                    if (RowRun(m_image, wa - 1, y, ba, be) && be - ba > 2 * step)
                        ++arc.links;
                } else if (wa < l + w / 4) {
                    ++arc.links;
                }
                const int newStart = std::max(ra, r - w / 3), newEnd = std::min(re, r + 2);
                arc.goodStart += newStart < start;
                arc.badStart += newStart > start;
                arc.goodEnd += newEnd < end;
                arc.badEnd += newEnd > end;
                start = newStart;
                end = newEnd;
            }
            stops[direction < 0 ? 0 : 1] = y;
        }
        for (int* count : {&arc.goodStart, &arc.badStart, &arc.goodEnd, &arc.badEnd, &arc.links, &arc.hits})
            *count *= step;
        if (arc.goodStart > arc.badStart && arc.goodEnd > arc.badEnd) {
            arc.goodStart += (stops[1] - stops[0] + 3) / 6;
            arc.goodEnd += (stops[1] - stops[0] + 3) / 6;
        }
        return arc;
    };
    if (D > 1) {
        const int half = D / 2;
        const int split = topA + half;
        const TCClefArc arcs[2] = {followArc(topA, split), followArc(split, bottomA)};
        for (int k = 0; k < 2; ++k) {
            const TCClefArc& arc = arcs[k];
            TFuzzyFeature& starts = f[static_cast<std::size_t>(5 + 2 * k)];
            TFuzzyFeature& ends = f[static_cast<std::size_t>(6 + 2 * k)];
            if (!arc.found) {
                starts.value = ends.value = 0;
                continue;
            }
            starts.value = static_cast<double>(arc.goodStart - (arc.links - 1) - arc.badStart) / half;
            ends.value = static_cast<double>(arc.goodEnd - (arc.hits - 1) - arc.badEnd) / half;
        }
    }

    // Feature 9: the density of the arcs' region.
    {
        const int from = l + w / 3, to = r - w / 3;
        if (to > from && D > 0) {
            RowProfile(m_image, from, topA, to, bottomA, band);
            f[9].value = static_cast<double>(RoundedMean(band, 0, D - 1)) / (to - from);
        }
    }

    rect = {static_cast<std::int16_t>(l), static_cast<std::int16_t>(topA), static_cast<std::int16_t>(r),
            static_cast<std::int16_t>(bottomA)};
    const double confidence = ScoreFuzzyFeatures(f.data(), static_cast<int>(f.size()));
    m_clefFeatures = {};
    std::copy(f.begin(), f.end(), m_clefFeatures.begin());
    return confidence;
}

} // namespace jx
