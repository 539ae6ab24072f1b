// Barlines across the gap between two staves: whether one run of the gap's
// column profile is a stroke that crosses the gap, and of what shape.
#include "Barlines/BarlineLists.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

int CPageRecognizer::ClassifyGapBarline(int k, int spacing, TBarlineEntry& entry)
{
    TStaveList& staves = *m_barStaves;
    const int lower = staves.current;
    const int upper = lower - 1;
    if (upper < 0)
        return 0;
    const int t = m_tolerance;
    const int s = spacing;
    const int x0 = m_barlineRuns.Start(k), w0 = m_barlineRuns.Width(k);
    int left = 0, right = 0;
    BarRunWindow(k, s / 2, left, right);

    const TStaveLines upperLines = BarLinesAt(upper, x0);
    const TStaveLines lowerLines = BarLinesAt(lower, x0);
    staves.current = lower;
    const int top = upperLines.y[static_cast<std::size_t>(std::max(1, upperLines.lineCount) - 1)] + t;
    const int bottom = lowerLines.y[0] - t;
    const int h = bottom - top;
    if (h <= 0 || right <= left)
        return 0;

    // A partner stroke this close (a double, final or repeat barline) stands
    // in the stroke test's side strips and would spoil it. Three pixels at
    // the lowest resolutions, growing with the tolerance unit above them.
    const int partnerGap = std::max(3, 3 * t);
    const bool touchesLeft = k > 2 && x0 - m_barlineRuns.Right(k - 2) < partnerGap;
    const bool touchesRight = k + 2 <= m_barlineRuns.End() && m_barlineRuns.Start(k + 2) - (x0 + w0) < partnerGap;
    if (!touchesLeft && !touchesRight) {
        const TStaveInfo& upperStave = staves.staves[static_cast<std::size_t>(upper)];
        const int mean = (upperStave.spacing + staves.staves[static_cast<std::size_t>(lower)].spacing) / 2;
        const TShortRect window{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
        if (CheckGapStroke(staves.staves[static_cast<std::size_t>(lower)], window, mean) <= 0)
            return 0;
    }

    std::int16_t* profile = m_barProfile.data();
    const TBarProfile p = BarColumnProfile(left, top, right, bottom, profile);
    if (p.IsEmpty())
        return 0;
    const TShortRect window{static_cast<std::int16_t>(p.left), static_cast<std::int16_t>(p.top),
                            static_cast<std::int16_t>(p.right), static_cast<std::int16_t>(p.bottom)};
    if (IsWavyLineInGap(window))
        return 0;
    const int m0 = p.minimum, M = p.maximum, A = p.average;

    entry.left = static_cast<std::int16_t>(x0);
    entry.top = static_cast<std::int16_t>(p.top);
    entry.right = static_cast<std::int16_t>(x0 + w0);
    entry.bottom = static_cast<std::int16_t>(p.top + M);

    if (M < h / 4 || m0 > M / 2)
        return 0;
    if ((A > 2 * m0 && A > 3 * M / 4) || (m_resolution > 192 && M < h / 2 + h / 8))
        return 0;

    const int origin = x0 - p.left;
    const int n = p.Width();
    if (h - M < h / 4) {
        int count = 0;
        for (int i = origin + 1; i < n && profile[i] > M / 2; ++i)
            ++count;
        for (int i = origin; i >= 0 && profile[i] > M / 2; --i)
            ++count;
        const int J = t < 3 ? 4 : 2 * t;
        if (count <= J)
            return 2;
        if (count > std::max(t, 3) + 2 * J)
            return 0;
        return 4;
    }
    if (M < 6 * t)
        return 0;
    const int E = M - 2 * t, J = 2 * t;
    int scanned = 0, half = 0, core = 0;
    const auto tally = [&](int i) {
        ++scanned;
        half += profile[i] > M / 2;
        core += profile[i] > E;
    };
    for (int i = origin + 1; i < n && profile[i] > J; ++i)
        tally(i);
    for (int i = origin; i >= 0 && profile[i] > J; --i)
        tally(i);
    if (scanned - core > t)
        return 5;
    int result;
    if (core > J) {
        if (scanned > 4 * t || half > 4 * t || core > 4 * t)
            return 6;
        result = 2;
    } else {
        if (half > J || scanned > J)
            return 6;
        result = 1;
    }
    return w0 > 4 * t ? 3 : result;
}

namespace {

// How many columns a vertical stroke of the given height drifts sideways
// when the page is turned as far as the stave's top line falls, rounded up.
int CheckGapStrokeLean(const TStaveInfo& stave, int height)
{
    const TStaveLines& first = stave.columns[0];
    const TStaveLines& last = stave.columns[static_cast<std::size_t>(std::max(1, stave.columnCount) - 1)];
    const int run = last.x - first.x;
    if (run <= 0 || height <= 0)
        return 0;
    return (std::abs(last.y[0] - first.y[0]) * height + run - 1) / run;
}

} // namespace

int CPageRecognizer::CheckGapStroke(const TStaveInfo& stave, const TShortRect& window, int reference)
{
    const int t = m_tolerance;
    // The reference length stands in for the spacing: the two staves' mean
    // spacing, or the spacing plus an eighth of the line ink.
    const int s = reference, ink = stave.lineInk;
    // Stave detection asks too, before refinement has set its tables up.
    const std::size_t columns = static_cast<std::size_t>(std::max(0, window.right - window.left));
    if (m_barProfile.size() < columns)
        m_barProfile.resize(std::max<std::size_t>(columns, 2000));
    std::int16_t* profile = m_barProfile.data();
    const TBarProfile p = BarColumnProfile(window.left, window.top, window.right, window.bottom, profile);
    if (p.IsEmpty())
        return 0;
    const int n = p.Width();
    const int M = p.maximum;
    // The column holding the maximum nearest the middle, right side first.
    int peak = -1;
    const int middle = n / 2;
    for (int d = 0; peak < 0 && (middle + d < n || middle - d >= 0); ++d) {
        if (middle + d < n && profile[middle + d] == M)
            peak = middle + d;
        else if (middle - d >= 0 && profile[middle - d] == M)
            peak = middle - d;
    }
    if (peak < 0)
        return 0;
    const int level = (p.average + M + 1) / 2;
    int a = peak;
    while (a >= 0 && profile[a] >= level)
        --a;
    int b = peak;
    while (b < n && profile[b] >= level)
        ++b;
    a = a < 0 ? p.left : p.left + a;
    b = b >= n ? p.right : p.left + b;
    const int mid = (a + b + 1) / 2;
    const auto nearRight = [&](int x) { return 2 * std::abs(x - stave.rightX) <= 5 * t; };
    const auto nearLeft = [&](int x) { return 2 * std::abs(x - stave.leftX) <= 3 * t; };
    if (nearRight(a) || nearRight(b) || nearRight(mid) || nearLeft(a) || nearLeft(b) || nearLeft(mid))
        return 1;

    const int top = p.top, bottom = p.bottom;
    // On a turned page the stroke leans as far as the stave lines fall: its
    // flank columns belong to it, not to its sides.
    const int lean = CheckGapStrokeLean(stave, bottom - top);
    a -= lean;
    b += lean;
    const int L = BarColumnProfile(a - 2 * t, top + t, a, bottom - t, nullptr).maximum;
    const int Rt = BarColumnProfile(b, top + t, b + 2 * t, bottom - t, nullptr).maximum;
    const int S = std::max(L, Rt), D = std::abs(L - Rt);
    if (S > std::max(s, ink) + t && D > (t + 1) / 2)
        return S >= s + (s + 2) / 4 ? -1 : -2;
    if (D >= std::max(t, std::min(L, Rt)) && 2 * D > 3 * t && S > s - D / 4 - t)
        return 0;

    const int half = (top + bottom) / 2;
    // Ink beside the stroke counts only as far as it touches it: a stem or
    // an accidental standing apart, past an empty column, is a neighbour
    // and not part of the stroke's shape.
    const auto touchingSide = [&](int from, int step, int y0, int y1) {
        const int x0 = step > 0 ? from : from - 4 * t;
        const TBarProfile side = BarColumnProfile(x0, y0, x0 + 4 * t, y1, profile);
        int reach = 0;
        for (int x = from - (step > 0 ? 0 : 1); x >= side.left && x < side.right; x += step) {
            const int count = profile[x - side.left];
            if (count == 0)
                break;
            reach = std::max(reach, count);
        }
        return reach;
    };
    // The sides may differ by half a spacing, or by a quarter of the half in
    // a gap more than four spacings high: there a stem hanging from a note
    // beside the barline is shorter than the stroke by far.
    const auto halfHolds = [&](int y0, int y1) {
        const int leftSide = touchingSide(a, -1, y0, y1);
        const int stroke = BarColumnProfile(a, y0, b, y1, nullptr).maximum;
        const int rightSide = touchingSide(b, 1, y0, y1);
        const int unequal = std::max(s / 2, (y1 - y0) / 4);
        return std::abs(leftSide - rightSide) <= unequal && stroke - std::max(leftSide, rightSide) > s / 2;
    };
    return halfHolds(top, half) && halfHolds(half, bottom) ? 1 : 0;
}

} // namespace jx
