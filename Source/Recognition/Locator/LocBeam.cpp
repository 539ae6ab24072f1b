/*
 * Holds the geometry of a single beam line: its row at a column, its slope, and the tests for
 * whether ink continues it. A record is filled from a band or from two halves traced away from a
 * stem, and can then be normalised, recounted and joined with others. Rows between the ends come
 * from the start point and the slope, so code that moves an end has to keep the slope in step. The
 * ink tests read the page image through a shared pixel count that reports -1 when it cannot count.
 */
#include "Locator/LocBeam.h"

#include "Locator/LocPage.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// The offset is rounded before y0 is added: 20 columns at slope 0.13 give 2.6 + 0.5, cut to 3
// rows.
int BeamYAt(int x, int x0, int y0, double slope) { return static_cast<int>((x - x0) * slope + 0.5) + y0; }

// Black pixels of the rectangle; -1 when it leaves the page.
int BeamBlackIn(const CLocPage* page, const CRect& r)
{
    if (page == nullptr)
        return -1;
    const CRleImage& image = page->GetImage();
    // An empty rectangle gives -1 as well, so callers must tell -1 from a count of 0.
    if (r.left < 0 || r.top < 0 || r.right > image.GetWidth() || r.bottom > image.GetHeight() || r.IsRectEmpty())
        return -1;
    return image.CountColumnsBlack(r.left, r.top, r.Width(), r.Height(), nullptr);
}

} // namespace

void TLocBeam::Reset()
{
    present = 0;
    start = end = CPoint(0, 0);
    thickness = lines = 0;
    slope = intercept = 0;
}

void TLocBeam::FromBand(const TLineBand& band, CLocPage* owner)
{
    page = owner;
    present = 1;
    start = CPoint(band.x0, band.y0);
    end = CPoint(band.x1, band.y1);
    thickness = band.thickness;
    lines = 1;
    intercept = 0;
    // A band without width, or one running right to left, gets slope 0, which also avoids dividing
    // by zero.
    slope = band.x0 < band.x1 ? static_cast<double>(band.y1 - band.y0) / (band.x1 - band.x0) : 0.0;
}

int TLocBeam::YAt(int x) const { return BeamYAt(x, start.x, start.y, slope); }

int LineYAt(int x, const CPoint& point, double slope) { return BeamYAt(x, point.x, point.y, slope); }

int PointLineDistance(const CPoint& p, const CPoint& q, double slope)
{
    return std::abs(BeamYAt(p.x, q.x, q.y, slope) - p.y);
}

void TLocBeam::Recut(int newX0, int newX1)
{
    // An end that stays in its column keeps its exact row instead of a rounded one. Both rows are
    // worked out before start is overwritten, since both depend on it.
    const int y0 = newX0 == start.x ? start.y : BeamYAt(newX0, start.x, start.y, slope);
    const int y1 = newX1 == end.x ? end.y : BeamYAt(newX1, start.x, start.y, slope);
    start = CPoint(newX0, y0);
    end = CPoint(newX1, y1);
}

void TLocBeam::UpdateSlope()
{
    if (end.x != start.x)
        slope = static_cast<double>(end.y - start.y) / (end.x - start.x);
}

void TLocBeam::Normalize()
{
    if (end.x < start.x)
        std::swap(start, end);
    // The points lie on the lower edge here, so they move up by the thickness, not above row 0:
    // row 50 with thickness -8 becomes row 42 with thickness 8.
    if (thickness < 0) {
        start.y = std::max(0, static_cast<int>(start.y) + thickness);
        end.y = std::max(0, static_cast<int>(end.y) + thickness);
        thickness = -thickness;
    }
}

void TLocBeam::RecountLines(const CStaveParams& params)
{
    if (present == 0 || lines < 2 || thickness == 0)
        return;
    const int E = params.beamThickness;
    // Compares the total thickness with what the line count predicts and moves the count by at
    // most one. With an estimate of 10, two lines of 6 total 12, and 12 + 5 < 20 leaves one line
    // of 12; two lines of 13 total 26, and 20 < 26 - 5 makes three of 9.
    const int T = lines * std::abs(thickness);
    int count = lines;
    if (T + E / 2 < lines * E)
        --count;
    else if (lines * E < T - E / 2)
        ++count;
    if (count == lines || count <= 0)
        return;
    lines = count;
    thickness = (T + lines / 2) / lines;
}

int TLocBeam::MergeSlope(const TLocBeam& other)
{
    const int a = std::abs(end.x - start.x);
    const int r = std::abs(other.end.x - other.start.x);
    // Lengths 30 and 10 give w = 0.75, so slopes 0.1 and 0.3 merge to 0.15. A beam without length
    // has no weight; the end points are left alone.
    const double w = a > 0 && r > 0 ? static_cast<double>(a) / (a + r) : (a > 0 ? 1.0 : 0.0);
    slope = (1 - w) * other.slope + w * slope;
    intercept = (1 - w) * other.intercept + w * intercept;
    return a > 0 && r > 0 ? a + r : r;
}

int JoinBeamHalves(TLocBeam& result, TLocBeam& left, const TLocBeam& right)
{
    result.present = 0;
    if ((left.present != 0) != (right.present != 0)) {
        result = left.present != 0 ? left : right;
        return result.present;
    }
    if (left.present == 0 || std::abs(left.slope - right.slope) >= 0.9)
        return result.present;
    // This changes left itself, even if the halves are then not joined.
    left.MergeSlope(right);
    result.slope = left.slope;
    result.intercept = left.intercept;
    // Each half starts at the stem and ends away from it, so the joined beam runs from one far end
    // to the other. Both must be the same kind of edge, shown by the sign of the thickness.
    if (left.end.x < left.start.x && right.start.x < right.end.x
        && (left.thickness < 0) == (right.thickness < 0)) {
        result.start = left.end;
        result.end = right.end;
        result.thickness = (left.thickness + right.thickness + 1) / 2;
        result.lines = std::max(left.lines, right.lines);
        result.present = 1;
    }
    return result.present;
}

int TLocBeam::Join(const TLocBeam& other, int gap, const CStaveParams&)
{
    const TLocBeam& A = *this;
    const TLocBeam& B = other;
    if (B.end.x + gap < A.start.x || A.end.x + gap < B.start.x)
        return 0;
    if (A.thickness + std::max(A.start.y, A.end.y) < std::min(B.start.y, B.end.y)
        || B.thickness + std::max(B.start.y, B.end.y) < std::min(A.start.y, A.end.y))
        return 0;
    // Written as a negated comparison, so a slope that is not a number is refused too.
    if (A.thickness < B.thickness / 2 || B.thickness < A.thickness / 2 || !(std::abs(A.slope - B.slope) < 0.9))
        return 0;
    // Three quarters of the thickness plus 1.5, cut to an integer: thickness 8 allows 7 rows. Each
    // beam's ends are checked against the other's line, extended if need be.
    const int tol = static_cast<int>(A.thickness * 3.0 * 0.25 + 1.5);
    if (std::abs(A.YAt(B.start.x) - B.start.y) > tol || std::abs(A.YAt(B.end.x) - B.end.y) > tol
        || std::abs(B.YAt(A.start.x) - A.start.y) > tol || std::abs(B.YAt(A.end.x) - A.end.y) > tol)
        return 0;
    if (A.end.x < B.start.x || B.end.x < A.start.x) {
        const TLocBeam& L = A.start.x <= B.start.x ? A : B;
        const TLocBeam& R = A.start.x <= B.start.x ? B : A;
        CRect p(L.end.x, L.end.y, L.end.x + 1, L.end.y + L.thickness);
        CRect q(R.start.x - 1, R.start.y, R.start.x, R.start.y + R.thickness);
        if (p.left >= 0) {
            p.NormalizeRect();
            q.NormalizeRect();
            CRect u;
            u.UnionRect(&p, &q);
            // A very narrow gap is widened to 4 or 5 columns, so the ink test also sees the beam
            // ends beside it.
            if (u.Width() <= 3) {
                const int grow = (5 - u.Width()) / 2;
                u.InflateRect(grow, 0);
            }
            if (u.Width() > 2 && u.Height() > 2) {
                const int black = BeamBlackIn(page, u);
                // Five eighths must be black: 50 pixels of a 10 by 8 box. A box leaving the page
                // counts -1 and fails here too.
                if (black < (u.Height() * u.Width() * 5 + 4) / 8)
                    return 0;
            }
        }
    }
    // Nothing has been changed up to here, so a refused join leaves the beam as it was. These
    // flags and MergeSlope's length weights need the old ends, so both come before start and end
    // are replaced.
    const bool startsLeft = B.start.x < A.start.x;
    const bool endsRight = B.end.x > A.end.x;
    const CPoint bStart = B.start, bEnd = B.end;
    const int bThickness = B.thickness;
    MergeSlope(other);
    if (startsLeft)
        start = bStart;
    if (endsRight)
        end = bEnd;
    thickness = (thickness + bThickness + 1) / 2;
    return 1;
}

int TLocBeam::ReachesRect(const CRect& rect, const CStaveParams& params) const
{
    if (std::max<int>(start.x, rect.left) > std::min<int>(end.x, rect.right - 1))
        return 0;
    const int S = params.staveInfo != nullptr ? params.staveInfo->spacing : 0;
    if (S <= 0 || page == nullptr)
        return 0;
    const int yb = YAt(rect.left);
    int from = 0, to = 0;
    if (rect.top < yb) {
        from = rect.bottom;
        to = yb;
    } else {
        from = yb;
        to = rect.top;
    }
    if (to - from > 2 * S)
        return 0;
    to = std::min(to, page->GetImage().GetHeight() - 1);
    // Squares one space wide overlap by about half. With S = 10 and rows 100 to 118 they start at
    // 100 and 105; a distance of S or less is accepted without a look at the ink.
    for (int y = from; y + S < to; y += std::max(1, S / 2)) {
        const int black = BeamBlackIn(page, CRect(rect.left, y, rect.left + S, y + S));
        if (black < 0 || black * 1000 / (S * S) < 650)
            return 0;
    }
    return 1;
}

int TLocBeam::IsSolidRect(const CRect& rect) const
{
    if (rect.Width() <= 2 || rect.Height() <= 2)
        return 1;
    const int black = BeamBlackIn(page, rect);
    return black >= 0 && black * 8 >= rect.Width() * rect.Height() * 5 ? 1 : 0;
}

void FitLineLeastSquares(double a, double b, int n, const double* values, double& slope, double& intercept)
{
    slope = intercept = 0;
    if (n < 1)
        return;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        const double x = a + i * b;
        sx += x;
        sy += values[i];
        sxx += x * x;
        sxy += x * values[i];
    }
    // D is 0 when the x values coincide, as with one point or b = 0. For a = 0, b = 1 and values
    // 3, 5, 7 it is 15 - 9 = 6, giving slope 12 / 6 = 2 and intercept 18 / 6 = 3.
    const double D = n * sxx - sx * sx;
    if (std::abs(D) < 1e-6)
        return;
    slope = (n * sxy - sx * sy) / D;
    intercept = (sy * sxx - sxy * sx) / D;
}

} // namespace jx
