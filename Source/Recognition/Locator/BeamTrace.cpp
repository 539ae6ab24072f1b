// Beams traced from a stem's ends: the beam's outer edge followed column by
// column away from the stem, the stacked lines counted on it, its slope
// fitted, and the halves either side of the stem joined.
#include "Locator/BeamSlopeFinder.h"
#include "Locator/BeamUnits.h"
#include "Locator/LocBeam.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace jx {

TBeamUnits::TBeamUnits(const CStaveParams& params)
{
    if (params.staveInfo != nullptr) {
        S = params.staveInfo->spacing;
        W = params.staveInfo->lineInk;
        nf = params.staveInfo->columns[0].lineCount;
    }
    H = params.staveHeight;
    E = params.beamThickness;
}

int TBeamUnits::MinLineHeight(int fewLines) const
{
    const int q = nf < fewLines ? (S + 2) / 4 : (H + 2 * nf - 2) / (4 * nf - 4);
    return std::max({q, (3 * W + 5) / 10, (E + 1) / 2});
}

namespace {

// The black run or white gap of column x holding row r: 0 black, 1 white.
struct TColumnRun {
    int white = 1;
    int from = 0;
    int to = 0;
    TColumnRun(const CRleImage& image, int x, int r) : from(r) { white = image.GetColumnRun(x, from, to); }
};

} // namespace

void TLocBeam::TraceEdge(int x, int y, int dir, bool downward, int& n, std::int16_t* buffer,
                         const CStaveParams& params) const
{
    const CRleImage& image = page->GetImage();
    const int width = image.GetWidth(), height = image.GetHeight();
    const TBeamUnits u(params);
    const int g = u.nf < 4 ? (u.S + 1) / 2 : (u.H + u.nf - 1) / (2 * u.nf - 2);
    const int m = u.MinLineHeight(4);
    // Rows on the page border stand as they are: nothing lies past them.
    const auto inside = [&](int row) { return row >= 1 && row < height - 1; };

    const TColumnRun first(image, x, y);
    int sample = y;
    if (first.white != 0)
        sample = std::abs(y - first.from) < std::abs(y - first.to) ? first.from - 1 : first.to;
    buffer[0] = static_cast<std::int16_t>(sample);
    n = 1;
    int prev = y, delta = 0, bridged = 0, anchor = 0, span = 0, rise = 0;
    for (int c = x + dir; c >= 0 && c < width; c += dir) {
        const int last = buffer[n - 1];
        int r = last, candidate = last;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const TColumnRun run(image, c, r);
            if (run.white == 0) {
                candidate = downward ? run.from : run.to - 1;
                if (!inside(candidate) || run.to - run.from >= m)
                    break;
                // A thin run on the edge is a stave line or noise: the edge
                // lies past the white gap beyond it.
                const TColumnRun gap(image, c, downward ? run.to : run.from - 1);
                r = downward ? gap.to : gap.from - 1;
                if (!inside(r))
                    break;
            } else {
                candidate = downward ? run.to : run.from - 1;
                if (!inside(candidate))
                    break;
                const TColumnRun next(image, c, candidate);
                if (next.to - next.from >= m)
                    break;
                r = downward ? next.to : next.from - 1;
            }
        }
        const bool jumps = candidate < 0 || candidate >= height || std::abs(candidate - prev) > g ||
                           (n >= 2 && std::abs((candidate - last) - delta) > g);
        if (jumps) {
            // Ink of another kind touching the beam from outside (a lyric's
            // letter) hides the edge: while the edge's continuation stays
            // black and the ink reaches out past it, the edge goes on along
            // its course for up to g columns. The course is the edge's mean
            // slope over its last g columns: one rough step carried on would
            // drift off the beam.
            if (bridged == 0) {
                anchor = n - 1;
                span = std::min(anchor, g);
                rise = buffer[anchor] - buffer[anchor - span];
            }
            const int steps = n - anchor;
            const double drift = span > 0 ? static_cast<double>(rise * steps) / span : 0.0;
            const int expected = buffer[anchor] + static_cast<int>(std::lround(drift));
            const bool outward = downward ? candidate < expected - g : candidate > expected + g;
            if (!outward || bridged >= g || !inside(expected) || TColumnRun(image, c, expected).white != 0)
                break;
            buffer[n++] = static_cast<std::int16_t>(expected);
            prev = expected;
            ++bridged;
            continue;
        }
        // Ink no wider than a stem is a stem crossing the beam's edge (the
        // other stave's stems of a beam between staves): the half ends
        // there, as each stave's stems keep their own part of the beam.
        if (bridged > 0 && bridged <= params.medianStemWidth) {
            n -= bridged;
            return;
        }
        bridged = 0;
        delta = candidate - last;
        buffer[n++] = static_cast<std::int16_t>(candidate);
        prev = candidate;
    }
    // An edge that never came back out of the touching ink ends where it
    // went in.
    n -= bridged;
}

int TLocBeam::CountLines(int x, int dir, int& n, const std::int16_t* buffer, const CStaveParams& params)
{
    const CRleImage& image = page->GetImage();
    const TBeamUnits u(params);
    const int E = u.E;
    if (E <= 0)
        return 0;
    const int m = u.MinLineHeight(3);
    const int q4 = std::min(4, (u.W + 3) / 5);
    std::array<int, 5> sum{}, count{};
    int misses = 0, inRow = 0;
    for (int i = 1; i < n; ++i) {
        const int c = x + dir * i;
        const TColumnRun run(image, c, buffer[i]);
        if (run.white != 0)
            return 0;
        int to = run.to;
        if (to - run.from < (3 * q4 + 1) / 2) {
            // A thin run split from the next by a hairline gap is one line.
            const TColumnRun gap(image, c, to);
            if (gap.white != 0 && gap.to - gap.from < 3 && gap.to < image.GetHeight())
                to = TColumnRun(image, c, gap.to).to;
        }
        const int d = to - run.from;
        bool miss = d < m;
        if (!miss) {
            int k = d < E ? (d + E / 3 + 1) / E : (d + E / 2) / E;
            if (k > 2)
                k = (3 * E + 4 * d) / (5 * E);
            if (k < 1) {
                miss = true;
            } else if (k <= 4) {
                sum[static_cast<std::size_t>(k)] += d;
                ++count[static_cast<std::size_t>(k)];
                inRow = 0;
            }
        }
        if (miss) {
            if (inRow == 2) {
                n = i + 1;
                --misses;
                break;
            }
            ++misses;
            ++inRow;
        }
    }
    if (misses > n / 16)
        return 0;
    for (int k = 1; k <= 4; ++k) {
        const int c = count[static_cast<std::size_t>(k)];
        if (c <= 4)
            continue;
        lines = k;
        thickness = (c / 2 + sum[static_cast<std::size_t>(k)]) / c;
        if (k > 1)
            thickness /= k;
        // Two or more close lines no taller than a quarter of the stave
        // are one thick beam.
        if (lines > 1 && lines * thickness <= (u.H + 2) / 4) {
            thickness *= lines;
            lines = 1;
        }
        return 1;
    }
    return 0;
}

int TLocBeam::FitEdge(int x, int dir, int& n, const std::int16_t* buffer, const CStaveParams& params)
{
    if (n <= 16)
        return 1;
    const int E = params.beamThickness;
    const auto fit = [&](int from, double& s, double& i) {
        std::array<double, 5> values{};
        for (int k = 0; k < 5; ++k)
            values[static_cast<std::size_t>(k)] = buffer[from + k];
        FitLineLeastSquares(x + from * dir, dir, 5, values.data(), s, i);
    };
    int cut = n - 7;
    double s0 = 0, i0 = 0;
    fit(2, s0, i0);
    double lo = s0, hi = s0, slopes = s0, intercepts = i0;
    int windows = 1, misses = 0;
    for (int j = 2; j <= n - 12; j += 2) {
        double s = 0, i = 0;
        fit(j + 2, s, i);
        if (std::abs(s - s0) > 1 || std::abs(s - lo) > 1 || std::abs(s - hi) > 1) {
            if (++misses == 3) {
                cut = j + 3;
                break;
            }
            continue;
        }
        slopes += s;
        intercepts += i;
        ++windows;
        misses = 0;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    slope = slopes / windows;
    intercept = intercepts / windows;
    // The tail ends where the samples come back onto the fitted edge.
    int k = 0;
    for (; k < 5; ++k) {
        const int fitted = buffer[2] + static_cast<int>((cut - k + 4) * dir * slope + 0.5);
        if (std::abs(buffer[cut + 6 - k] - fitted) <= (E + 1) / 2)
            break;
    }
    n = cut - k + 7;
    return 1;
}

int TLocBeam::Trace(int x, int y, int xEnd, int yLimit, CStaveParams& params)
{
    start = CPoint(x, y);
    present = 0;
    if (page == nullptr)
        return 0;
    const TBeamUnits u(params);
    std::int16_t* buffer = params.GetTrBuf(4);
    const int dir = x < xEnd ? 1 : -1;
    int n = 0;
    TraceEdge(x, y, dir, y < yLimit, n, buffer, params);
    const int shortest = u.H / 3;
    if (n < shortest)
        return 0;
    if (CountLines(x, dir, n, buffer, params) == 0 || n < shortest)
        return 0;
    FitEdge(x, dir, n, buffer, params);
    if (n < shortest)
        return 0;
    // Only long traces teach the stave its beam thickness.
    const int longTrace = u.nf < 3 ? 2 * u.S : u.H / std::max(1, (u.nf - 1) / 2);
    if (n > longTrace)
        params.AddWeighted(thickness, lines);
    const int k = n - 1;
    // The end row is the mean of the fitted and the measured edge, unless
    // the measured one lies outside the fit by more than three quarters of
    // a beam line: a mark standing on the beam there (a tuplet's number)
    // lifts the edge, not the beam.
    const int fitted = y + 1 + static_cast<int>(dir * slope * k + 0.5);
    const int outside = y < yLimit ? fitted - buffer[k] : buffer[k] - fitted;
    const int measured = outside > (3 * thickness + 2) / 4 ? fitted : buffer[k];
    end = CPoint(x + dir * k, (fitted + measured) / 2);
    if (yLimit <= y)
        thickness = -thickness;
    present = 1;
    return 1;
}

TLocBeam& CLocStem::GetBeam(int index)
{
    TLocBeam& beam = BeamAt(index);
    if (beam.present == 0)
        throw CLocExc_NotRecognizedBeam();
    return beam;
}

bool CLocStem::TraceEnd(int end, CStaveParams& params, const CRect& area, int row)
{
    const int m3 = rect.Height() * 3 / 4;
    const int limit = end == 0 ? row + m3 : row - m3;
    TLocBeam right(page), left(page);
    const int r = right.Trace(rect.right, row, area.right, limit, params);
    const int l = left.Trace(rect.left, row, area.left, limit, params);
    return (r != 0 || l != 0) && JoinBeamHalves(beams[static_cast<std::size_t>(end)], left, right) == 1;
}

void CLocStem::FindBeams(CStaveParams& params, int trySlanted)
{
    if (page == nullptr)
        return;
    const int a = params.headWidthA;
    const CRect area(std::max(0, rect.left - a), std::max(0, static_cast<int>(rect.top)),
                     std::min(rect.right + a, page->GetPageWidth()), std::min(static_cast<int>(rect.bottom),
                                                                               page->GetPageHeight()));
    const int height = rect.Height();
    bool found = false;
    // Each end: traced from the stem's end row, else from below a white gap
    // that cuts the stem off from a beam just inside it.
    for (int end = 0; end < 2; ++end) {
        const int row = end == 0 ? area.top : area.bottom;
        if (TraceEnd(end, params, area, row)) {
            found = true;
            continue;
        }
        int first = -1, last = -1;
        const int from = end == 0 ? rect.top : rect.bottom, to = end == 0 ? rect.bottom : rect.top;
        if (FindGap(1, from, to, rect.left, rect.right, first, last) == 0)
            continue;
        const int d = std::max(0, end == 0 ? last - rect.top : rect.bottom - last);
        const bool near = end == 0 ? 3 < d && d < height / 3 : 4 <= d && d < height / 3;
        if (near && TraceEnd(end, params, area, last)) {
            (end == 0 ? rect.top : rect.bottom) = last;
            found = true;
        }
    }
    if (found)
        for (TLocBeam& beam : beams)
            if (beam.present != 0)
                beam.Normalize();
    if (trySlanted == 0)
        return;
    TLocBeam s0(page), s1(page);
    CBeamSlopeFinder(*this, *page, params).FindBeams(s0, s1);
    const bool none = beams[0].present == 0 && beams[1].present == 0;
    if (none || beams[0].present != 0)
        beams[0] = ChooseBeam(beams[0], s0, 0, params);
    if (none || beams[1].present != 0)
        beams[1] = ChooseBeam(beams[1], s1, 1, params);
}

void CLocStave::FindAllBeams(int mode)
{
    for (int i = 0; i < m_nStemCount; ++i) {
        try {
            m_stems[static_cast<std::size_t>(i)].FindBeams(m_params, mode);
        } catch (const CLocExc&) {
            // The stem keeps whatever it found before the failure.
        }
    }
    JoinStemPieces();
}

void CLocPage::FindStemEndBeams(int mode)
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        try {
            GetStave(s)->FindAllBeams(mode);
        } catch (const CLocExc&) {
            // A stave the search cannot reach ends the pass; the beams
            // found so far stay.
            return;
        }
    }
}

} // namespace jx
