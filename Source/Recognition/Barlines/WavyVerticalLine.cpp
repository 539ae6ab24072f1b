// Whether the ink of a tall narrow rectangle is a wavy vertical line (an
// arpeggio) rather than a straight stroke: both edges of the line must swing
// to and fro in step, at least twice over its height.
#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// A quarter of the stave's height, below which the page is coarse (about
// 150 dots per inch and under).
constexpr int kCoarsePeriod = 13;

struct WavyMeans {
    int peakSum = 0, peakCount = 0, troughSum = 0, troughCount = 0;
    int PeakMean() const { return peakSum / peakCount; }
    int TroughMean() const { return troughSum / troughCount; }
};

// Peaks and troughs of an edge with hysteresis g: the distances between
// successive peaks and between successive troughs.
WavyMeans WavyMeasure(const std::int16_t* edge, int count, int g)
{
    WavyMeans result;
    int mode = 0;   // 0 undecided, 1 after a peak (looking for a trough), 2 after a trough
    int high = edge[0], highAt = 0, low = edge[0], lowAt = 0;
    int lastPeak = -1, lastTrough = -1;
    for (int i = 1; i < count; ++i) {
        const int v = edge[i];
        if (v > high) {
            high = v;
            highAt = i;
        }
        if (v < low) {
            low = v;
            lowAt = i;
        }
        if (mode != 1 && v <= high - g) {
            if (lastPeak >= 0) {
                result.peakSum += highAt - lastPeak;
                ++result.peakCount;
            }
            lastPeak = highAt;
            mode = 1;
            low = v;
            lowAt = i;
        } else if (mode != 2 && v >= low + g) {
            if (lastTrough >= 0) {
                result.troughSum += lowAt - lastTrough;
                ++result.troughCount;
            }
            lastTrough = lowAt;
            mode = 2;
            high = v;
            highAt = i;
        }
    }
    return result;
}

// The ink of one row of the rectangle [left, right): none, one run inside
// it, one run across its whole width (a stave line), or anything else (two
// runs, or a run leaving at one side), which no single thin line gives.
struct TRowStroke {
    enum Kind { kNone, kOne, kAcross, kStray } kind = kNone;
    int from = 0, to = 0;
};

TRowStroke RowStroke(const CRleImage& image, int y, int left, int right)
{
    TRowStroke row;
    for (int x = left; x < right;) {
        int from = x, to = x;
        const bool black = image.GetRowRun(from, to, y) == 0;
        if (to <= x)
            break;
        if (black) {
            if (row.kind != TRowStroke::kNone)
                return {TRowStroke::kStray, 0, 0};
            const TRowStroke::Kind kind = from <= left && to >= right ? TRowStroke::kAcross
                                          : from > left && to < right ? TRowStroke::kOne
                                                                      : TRowStroke::kStray;
            row = {kind, from, to};
        }
        x = to;
    }
    return row;
}

bool WavyWithinTwice(int a, int b)
{
    return a <= 2 * b && b <= 2 * a;
}

} // namespace

int CPageRecognizer::RangeOfValues(const std::int16_t* values, int from, int to)
{
    if (to <= from)
        return static_cast<int>(0x80000001u);
    const auto [low, high] = std::minmax_element(values + from, values + to);
    return *high - *low;
}

bool CPageRecognizer::IsWavyLineInGap(const TShortRect& window)
{
    CRect rect(window.left, window.top, window.right, window.bottom);
    const int h = window.bottom - window.top;
    if (m_wavyEdges.empty())
        return false;
    return IsWavyVerticalLine(rect, m_wavyEdges.data(), static_cast<int>(m_wavyEdges.size()), h / 5);
}

bool CPageRecognizer::IsWavyVerticalLine(CRect& rect, std::int16_t* edges, int length, int minimumPeriod,
                                         int* waves) const
{
    int left = std::max<int>(0, rect.left), right = std::min<int>(m_header.width, rect.right);
    int top = std::max<int>(0, rect.top), bottom = std::min<int>(m_header.height, rect.bottom);
    int w = right - left, h = bottom - top;
    if (w <= 0 || h < 2 * w)
        return false;
    if (h - 2 * (w / 2) > length)
        return false;
    if (BarRowProfile(left, top + w / 2, right, bottom - w / 2, nullptr).minimum == 0)
        return false;

    // The line's core and a margin of half its width on each side, three
    // pixels at least: on a coarse page a zigzag's swings reach further out
    // of its thin core, and a box cut through them leaves their rows without
    // edges. A wider margin on a fine page takes in the heads beside it.
    std::vector<std::int16_t> profile(static_cast<std::size_t>(w));
    const TBarProfile p = BarColumnProfile(left, top, right, bottom, profile.data());
    const int peak = static_cast<int>(std::find(profile.begin(), profile.end(), p.maximum) - profile.begin());
    int from = peak, to = peak + 1;
    while (from > 0 && profile[static_cast<std::size_t>(from - 1)] > h / 3)
        --from;
    while (to < w && profile[static_cast<std::size_t>(to)] > h / 3)
        ++to;
    const int core = to - from;
    const int margin = std::max(core / 2, 3);
    left = std::max(0, left + from - margin);
    right = std::min<int>(m_header.width, p.left + to + margin);
    w = right - left;
    if (w <= 0)
        return false;

    // The edges of a row are those of its one run of ink. Taken at a fixed
    // column instead, they would miss the thin return strokes of a zigzag
    // arpeggio, which cross any one column in a row or two, and its left
    // edge would hardly move.
    const auto single = [&](int y) { return RowStroke(m_image, y, left, right).kind == TRowStroke::kOne; };
    if (h >= 3 * w) {
        while (top < bottom && !single(top))
            ++top;
        while (bottom > top && !single(bottom - 1))
            --bottom;
        h = bottom - top;
    }
    if (h < w || h < 1 || length < 2 * h)
        return false;
    std::int16_t* leftEdge = edges;
    std::int16_t* rightEdge = edges + h;
    // Stave lines across the line leave their rows without edges; rows
    // crossing ink twice or leaving at a side belong to letters, clefs and
    // signs (a segno, the e of a pedal mark, sharps), and more than a tenth
    // of them is no wavy line.
    int stray = 0;
    for (int i = 0; i < h; ++i) {
        const TRowStroke row = RowStroke(m_image, top + i, left, right);
        const bool inside = row.kind == TRowStroke::kOne;
        stray += row.kind == TRowStroke::kStray ? 1 : 0;
        leftEdge[i] = static_cast<std::int16_t>(inside ? row.from : -1);
        rightEdge[i] = static_cast<std::int16_t>(inside ? row.to : -1);
    }
    if (10 * stray > h)
        return false;
    // Rows without an edge take the straight line between their neighbours;
    // before the first and after the last known edge the nearest one.
    for (std::int16_t* edge : {leftEdge, rightEdge}) {
        int known = -1;
        for (int i = 0; i < h; ++i) {
            if (edge[i] < 0)
                continue;
            if (known < 0) {
                std::fill(edge, edge + i, edge[i]);
            } else if (i - known > 1) {
                for (int k = known + 1; k < i; ++k)
                    edge[k]
                        = static_cast<std::int16_t>(edge[known] + (edge[i] - edge[known]) * (k - known) / (i - known));
            }
            known = i;
        }
        if (known < 0)
            return false;
        std::fill(edge + known + 1, edge + h, edge[known]);
    }

    const int c = h / 10;
    const int leftRange = RangeOfValues(leftEdge, c, h - c);
    const int rightRange = RangeOfValues(rightEdge, c, h - c);
    if (leftRange < 0 || rightRange < 0 || !WavyWithinTwice(leftRange, rightRange))
        return false;
    // Some engravings swing the edges of a thick arpeggio by three pixels
    // only; a scan's noise moves a straight stroke's edges by two. On a
    // coarse page (a wave shorter than kCoarsePeriod) an arpeggio's swings
    // come to two pixels, and noise moves an edge by one.
    const int swing = minimumPeriod < kCoarsePeriod ? 2 : 3;
    if (leftRange < swing || rightRange < swing)
        return false;
    const WavyMeans l = WavyMeasure(leftEdge, h, std::max(2, leftRange / 4));
    const WavyMeans r = WavyMeasure(rightEdge, h, std::max(2, rightRange / 4));
    // Two peaks and two troughs on each edge: the short arpeggios of a chord
    // within one stave have two waves.
    if (l.peakCount < 1 || l.troughCount < 1 || r.peakCount < 1 || r.troughCount < 1)
        return false;
    if (!WavyWithinTwice(l.PeakMean(), r.TroughMean()) || !WavyWithinTwice(l.TroughMean(), r.PeakMean()))
        return false;
    const int limit = (3 * minimumPeriod) / 2;
    for (const auto& [mean, count] : {std::pair{l.PeakMean(), l.peakCount}, std::pair{l.TroughMean(), l.troughCount},
                                      std::pair{r.PeakMean(), r.peakCount}, std::pair{r.TroughMean(), r.troughCount}}) {
        if (mean > limit || 5 * mean * (count + 2) < 4 * h)
            return false;
    }
    rect = CRect(left, top, right, bottom);
    if (waves != nullptr)
        *waves = std::min({l.peakCount, l.troughCount, r.peakCount, r.troughCount});
    return true;
}

} // namespace jx
