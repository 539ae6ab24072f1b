/*
 * Looks for a straight slanted beam at either end of a stem by measuring the ink density of trial
 * bands. For four thicknesses a level seed beside the stem is tilted to its best slope, its two
 * end pieces are pushed outwards step by step, and the outer ends reached are joined into one
 * candidate. A candidate must be long enough and have little ink on its outer side; the survivors
 * are then compared by density, length and thickness. Density is black per mille of the band's
 * area, and -1 marks a rejected or unmeasured band throughout. A separate choice between two beams
 * already found reuses the same bands.
 */
#include "Locator/BeamSlopeFinder.h"

#include "Locator/BeamUnits.h"
#include "Locator/LocBeam.h"
#include "Locator/LocPage.h"
#include "Locator/LocStem.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// Tangents of 0, 2, ..., 38 degrees.
constexpr std::array<float, 20> kSlopes = {0.0f,    0.0349f, 0.0699f, 0.1051f,   0.1405f,    0.1763f,   0.2126f,
                                           0.2493f, 0.2867f, 0.3249f, 0.364f,    0.404f,     0.4452f,   0.4877f,
                                           0.5317f, 0.57735f, 0.624869f, 0.6745085f, 0.7265425f, 0.781285f};

// The densities a band must reach to count as beam ink, and to continue one.
constexpr int kSolid = 800;

TBeamBand EmptyBand() { return TBeamBand(); }

} // namespace

int TBeamBand::YAt(int x) const
{
    const long long t = static_cast<long long>(y1 - y0) * (x - x0);
    const long long dx = x1 - x0;
    if (t == 0 || dx == 0)
        return y0;
    // Division truncates towards zero, so half of dx is added with the sign of t. A rise of 3 over
    // 10 columns gives at column 5 (30 + 10) / 20 = 2, and a fall of 3 gives -2. This relies on x1
    // not being left of x0.
    const long long sign = t > 0 ? 1 : -1;
    return y0 + static_cast<int>((2 * t + sign * dx) / (2 * dx));
}

int CStaveParams::GetMinBeamThickness() const { return TBeamUnits(*this).MinLineHeight(3); }

CBeamSlopeFinder::CBeamSlopeFinder(const CLocStem& stem, CLocPage& page, const CStaveParams& params)
    : m_stem(stem), m_page(page), m_params(params)
{
    // Without stave info the spacing is 0: a seed then has no columns, Measure refuses it and no
    // beam is found.
    m_S = params.staveInfo != nullptr ? params.staveInfo->spacing : 0;
    m_minThickness = params.GetMinBeamThickness();
}

bool CBeamSlopeFinder::IsInside(const TBeamBand& band) const
{
    const TXYWHRect r = band.GetBoundingRect();
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= m_page.GetPageWidth() && r.y + r.height <= m_page.GetPageHeight();
}

int CBeamSlopeFinder::CountBand(const TBeamBand& band) const
{
    return m_page.GetImage().CountBlackAlongLine(band, m_params.GetTrBuf(4));
}

bool CBeamSlopeFinder::Measure(TBeamBand& band) const
{
    const long long area = static_cast<long long>(band.Columns()) * band.thickness;
    // Cleared first, so that a failed measurement can't leave an old density behind. 150 black
    // pixels in 30 columns of thickness 6 give 150000 / 180 = 833.
    band.density = -1;
    if (area <= 0 || !IsInside(band))
        return false;
    const int black = CountBand(band);
    if (black < 0)
        return false;
    band.density = static_cast<int>(black * 1000LL / area);
    return true;
}

int CBeamSlopeFinder::CountPiece(const TBeamBand& band, int x) const
{
    const TBeamBand piece(x, band.YAt(x), x + 2, band.YAt(x + 2), band.thickness);
    // A piece off the page counts as white, which ends the walk in TrimEnd.
    return IsInside(piece) ? std::max(0, CountBand(piece)) : 0;
}

void CBeamSlopeFinder::FindBeams(TLocBeam& upper, TLocBeam& lower)
{
    upper.Reset();
    lower.Reset();
    const TBeamBand u = FindAtEnd(0);
    const TBeamBand d = FindAtEnd(1);
    if (u.density >= 0)
        upper.FromBand(u, &m_page);
    if (d.density >= 0)
        lower.FromBand(d, &m_page);
    if (upper.present == 0 || lower.present == 0)
        return;
    if (upper.end.x - upper.start.x > lower.end.x - lower.start.x)
        lower.Reset();
    else
        upper.Reset();
}

TBeamBand CBeamSlopeFinder::FindAtEnd(int end)
{
    const int S = m_S, m = m_minThickness;
    // Four thicknesses evenly spread from a third to two thirds of the spacing. With S = 12 and a
    // minimum of 3 they are 4, 5, 7 and 8. With a large minimum t3 can fall below t0, hence the
    // max with m in the loop.
    const int t0 = std::max(S / 3, m), t3 = (4 * S + 3) / 6;
    std::array<int, 4> thickness = {t0, t0 + (2 * (t3 - t0) + 3) / 6, t0 + (4 * (t3 - t0) + 3) / 6, t3};
    std::array<TBeamBand, 4> found{};
    int count = 0;
    for (int t : thickness) {
        const TBeamBand seed = FindSeed(std::max(t, m), end);
        if (seed.density < 0)
            continue;
        const TBeamBand fit = FitSlope(seed, end);
        if (fit.density < kSolid)
            continue;
        const TBeamBand left = Extend(EndBand(fit, -1), end, -1);
        const TBeamBand right = Extend(EndBand(fit, +1), end, +1);
        // Only the outermost ends of the two extensions count; the slope between them replaces the
        // fitted one.
        const TBeamBand candidate(left.x0, left.y0, right.x1, right.y1, (left.thickness + right.thickness) / 2);
        if (candidate.Columns() < 2 * S)
            continue;
        const TBeamBand checked = CheckOutside(candidate, end);
        if (checked.density >= 0)
            found[static_cast<std::size_t>(count++)] = checked;
    }
    if (count == 0)
        return EmptyBand();
    // Clearly denser wins; of similar ones the clearly longer, then the
    // thicker.
    TBeamBand best = found[0];
    for (int i = 1; i < count; ++i) {
        const TBeamBand& p = found[static_cast<std::size_t>(i)];
        const int diff = best.density - p.density;
        bool take = diff < -100;
        if (diff >= -100 && diff <= 100) {
            // Positive when best is longer. With S = 12, a best of 40 columns still loses to a
            // thicker one of 30 columns, as 10 is within one spacing, but keeps its place against
            // one of 20.
            const int w = (best.x1 - best.x0) - (p.x1 - p.x0);
            take = w < -S || (w <= S && best.thickness < p.thickness);
        }
        if (take)
            best = p;
    }
    return best;
}

TBeamBand CBeamSlopeFinder::FindSeed(int t, int end)
{
    const CRect& stem = m_stem.rect;
    const int S = m_S, s3 = S / 3;
    // The band's outer edge is tried within about a third of a spacing of the stem's end. At the
    // bottom end t is subtracted because y is the band's top row.
    const int yFrom = end == 0 ? stem.top - s3 : stem.bottom - t - s3 - 2;
    const int yTo = end == 0 ? stem.top + s3 : stem.bottom - t + s3;
    TBeamBand best;
    // The band ending at the stem's last column, then the one starting at
    // its first.
    for (int x : {stem.right - S, static_cast<int>(stem.left)}) {
        for (int y = yFrom; y < yTo; y += 2) {
            TBeamBand band(x, y, x + S - 1, y, t);
            if (Measure(band) && band.density > kSolid - 1 && band.density > best.density)
                best = band;
        }
    }
    if (best.density < 0)
        return EmptyBand();
    // A stave line through the window leaves a dense band too; a beam
    // brings well more ink than the line alone.
    const int ref = m_params.refBlack;
    // The seed needs at least 1.6 times the reference ink: with a reference of 50, 80 black pixels
    // pass and 79 don't. Without a reference the test can't be made and the seed is dropped.
    if (ref == 0)
        return EmptyBand();
    const TXYWHRect r = best.GetBoundingRect();
    const long long black = m_page.GetImage().CountBlack(r.x, r.y, r.width, r.height, m_params.GetTrBuf(4));
    if (black * 1000 / ref < 1600)
        return EmptyBand();
    return best;
}

TBeamBand CBeamSlopeFinder::FitSlope(const TBeamBand& seed, int end)
{
    if (seed.x1 - seed.x0 < 1)
        return seed;
    const CRect& stem = m_stem.rect;
    // Twice the seed's columns, because a longer band tells neighbouring slopes apart better. The
    // extra length serves only to find the slope and is cut off again below.
    const int L = 2 * (seed.x1 - seed.x0) + 2;
    const int d = (2 * m_S + 3) / 6;
    const int lo = end == 0 ? static_cast<int>(stem.top) : stem.bottom - seed.thickness - d;
    const int hi = end == 0 ? lo + d : stem.bottom - seed.thickness;
    // The stem-side end stays put while the far end swings.
    const bool leftOfStem = (seed.x0 + seed.x1) / 2 < (stem.left + stem.right) / 2;
    const int x0 = leftOfStem ? seed.x1 - L + 1 : seed.x0;
    const int x1 = leftOfStem ? seed.x1 : seed.x0 + L - 1;
    // Its density is still -1, so the first band that can be measured replaces it.
    TBeamBand best(x0, seed.y0, x1, seed.y0, seed.thickness);
    for (int y = lo; y <= hi; y += 2) {
        for (float tangent : kSlopes) {
            for (int sign : {-1, 1}) {
                const int u = static_cast<int>(static_cast<float>(sign * L) * tangent + 0.5f);
                TBeamBand band = leftOfStem ? TBeamBand(x0, y - u, x1, y, seed.thickness)
                                            : TBeamBand(x0, y, x1, y + u, seed.thickness);
                if (Measure(band) && band.density > best.density)
                    best = band;
            }
        }
    }
    // Back to the seed's columns on the slope found. If this cut can't be measured, the level seed
    // is returned instead.
    TBeamBand cut = leftOfStem ? TBeamBand(seed.x0, best.YAt(seed.x0), best.x1, best.y1, best.thickness)
                               : TBeamBand(best.x0, best.y0, seed.x1, best.YAt(seed.x1), best.thickness);
    return Measure(cut) ? cut : seed;
}

TBeamBand CBeamSlopeFinder::EndBand(const TBeamBand& band, int side)
{
    // Two thirds of a spacing, rounded: 8 columns for S = 12.
    const int d = (4 * m_S + 3) / 6;
    TBeamBand piece = side > 0 ? TBeamBand(band.x1 - d + 1, band.YAt(band.x1 - d + 1), band.x1, band.y1, band.thickness)
                               : TBeamBand(band.x0, band.y0, band.x0 + d - 1, band.YAt(band.x0 + d - 1), band.thickness);
    if (piece.Columns() * piece.thickness == 0)
        return EmptyBand();
    Measure(piece);
    return piece;
}

TBeamBand CBeamSlopeFinder::Extend(const TBeamBand& band, int end, int side)
{
    if (band.density < kSolid)
        return band;
    const int g = std::max(1, (m_S + 5) / 10);
    // Half the piece's width, so successive positions overlap: a piece of 8 columns moves by 4. It
    // is at least 1 for a piece with columns, so the loop ends at the page edge at the latest,
    // where Measure fails for all offsets.
    const int step = ((band.x1 - band.x0 + 2) / 2) * side;
    TBeamBand reached = band, result;
    for (;;) {
        const int x0 = reached.x0 + step, x1 = reached.x1 + step;
        // The next position follows the line of the last one and may drift by g rows, about a
        // tenth of a spacing, so a slight error in slope is corrected on the way.
        const int y0 = reached.YAt(x0), y1 = reached.YAt(x1);
        TBeamBand best;
        best.density = 0;
        bool found = false;
        for (int dy = -g; dy <= g; ++dy) {
            TBeamBand c(x0, y0 + dy, x1, y1 + dy, reached.thickness);
            if (!Measure(c))
                continue;
            // A gain of 11 is needed to win on density alone; differences up to 10 count as equal
            // and are settled by position.
            bool take = c.density >= best.density + 11;
            if (!take && found && std::abs(c.density - best.density) <= 10) {
                // Of two as dense, the one further out from the stem end.
                take = end == 0 ? c.GetMinY() < best.GetMinY()
                                : c.GetMaxY() + c.thickness - 1 > best.GetMaxY() + best.thickness - 1;
            }
            if (take) {
                best = c;
                found = true;
            }
        }
        if (found && best.density >= kSolid) {
            reached = best;
            continue;
        }
        // A last position with too little ink may still hold the beam's tip, so the result reaches
        // to its far end and is trimmed later. With nothing found, the last solid position stands.
        if (!found)
            result = reached;
        else if (side < 0)
            result = TBeamBand(best.x0, best.y0, reached.x1, reached.y1, reached.thickness);
        else
            result = TBeamBand(reached.x0, reached.y0, best.x1, best.y1, reached.thickness);
        result.density = 0;
        break;
    }
    return RefineEnd(band, reached, result);
}

TBeamBand CBeamSlopeFinder::RefineEnd(const TBeamBand& input, const TBeamBand& reached, const TBeamBand& result)
{
    // Not a single step succeeded, so there is no new end to trim.
    if (reached.x0 == input.x0 && reached.y0 == input.y0 && reached.x1 == input.x1 && reached.y1 == input.y1
        && reached.thickness == input.thickness)
        return input;
    // The number of three-column pieces that fit in the input; their mean ink is the yardstick for
    // the trimming. A mean of 0 must not reach TrimEnd, which divides by it.
    const int k = input.x1 - input.x0 - 1;
    long long total = 0;
    for (int i = 0; i < k; ++i)
        total += CountPiece(input, input.x0 + i);
    const int average = k > 0 ? static_cast<int>(total / k) : 0;
    if (average == 0)
        return reached;
    return TrimEnd(result, average, reached.x1 > input.x1 ? 1 : -1);
}

TBeamBand CBeamSlopeFinder::TrimEnd(const TBeamBand& band, int average, int side)
{
    const int c = (band.x0 + band.x1) / 2;
    const int e = side > 0 ? band.x1 - 2 : band.x0;
    // The walk stops short of e on a band too narrow to reach it.
    int g = c - 1;
    while (side > 0 ? g < e : g > e) {
        // Walking outwards from the middle, a piece must hold 80 percent of the average ink. With
        // an average of 20, one of 16 goes on and one of 15 stops the walk.
        if (CountPiece(band, g) * 1000LL / average < kSolid)
            break;
        g += side;
    }
    // From the first column of the piece where the walk stopped to its middle one, which becomes
    // the new end on either side.
    ++g;
    TBeamBand cut = side > 0 ? TBeamBand(band.x0, band.y0, g, band.YAt(g), band.thickness)
                             : TBeamBand(g, band.YAt(g), band.x1, band.y1, band.thickness);
    cut.density = -1;
    return cut;
}

TBeamBand CBeamSlopeFinder::CheckOutside(const TBeamBand& band, int end)
{
    TBeamBand checked = band;
    if (!Measure(checked))
        return EmptyBand();
    // One full thickness away from the stem: up at the top end, down at the bottom end. A beam
    // with no room for this band on the page is rejected.
    const int shift = end == 0 ? -band.thickness : band.thickness;
    const TBeamBand shifted(band.x0, band.y0 + shift, band.x1, band.y1 + shift, band.thickness);
    if (!IsInside(shifted))
        return EmptyBand();
    const TXYWHRect r = shifted.GetBoundingRect();
    const int c = (2 * r.x + r.width - 1) / 2;
    TBeamBand first(shifted.x0, shifted.y0, c, shifted.YAt(c), band.thickness);
    TBeamBand second(c, shifted.YAt(c), shifted.x1, shifted.y1, band.thickness);
    Measure(first);
    Measure(second);
    // The halves are judged separately, since ink beside one half would be diluted over the whole:
    // 700 and 0 average only 350, yet the 700 rejects the band.
    const int v = std::max(first.density, second.density);
    if (v > 400)
        return EmptyBand();
    checked.outside = v;
    return checked;
}

// Prefers a when both are present. The other beam wins only if it reaches clearly further sideways
// or if a has ink beside it.
TLocBeam CLocStem::ChooseBeam(const TLocBeam& a, const TLocBeam& b, int side, const CStaveParams& params) const
{
    if (a.present == 0)
        return b.present != 0 ? b : a;
    if (b.present == 0)
        return a;
    const int w = rect.Width();
    // Both ends agree within the stem's width, so the two are taken as the same beam.
    if (std::abs(a.start.x - b.start.x) <= w && std::abs(a.end.x - b.end.x) <= w)
        return a;
    const int S = params.staveInfo != nullptr ? params.staveInfo->spacing : 0;
    // The net length by which b outreaches a. With S = 12, b starting 8 columns earlier and ending
    // 5 later gives 13 and wins; ending 5 sooner gives 3 and doesn't.
    if ((a.start.x - b.start.x) + (b.end.x - a.end.x) >= S)
        return b;
    // The traced beam may be only the edge of a thicker one: then the band
    // beside it is inked as well.
    const int shift = side != 0 ? a.thickness : -a.thickness;
    const TBeamBand beside(a.start.x, a.start.y + shift, a.end.x, a.end.y + shift, a.thickness);
    if (page == nullptr)
        return a;
    CBeamSlopeFinder finder(*this, *page, params);
    const long long area = static_cast<long long>(beside.Columns()) * beside.thickness;
    // With no room on the page for the neighbouring band there is no evidence against a, so it
    // stays.
    if (!finder.IsInside(beside) || area <= 0)
        return a;
    const int black = page->GetImage().CountBlackAlongLine(beside, params.GetTrBuf(4));
    return black * 1000LL / area > 400 ? b : a;
}

} // namespace jx
