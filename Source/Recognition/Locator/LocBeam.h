// One located beam line: two end points with a thickness, the number of
// stacked lines and a slope. Every stem keeps one for each end; the beam
// passes trace, join and re-count them. Also the line fit the beam passes
// share.
#pragma once

#include "Geometry.h"
#include "Locator/RectHelpers.h"

#include <cstdint>

namespace jx {

class CLocPage;
class CStaveParams;

struct TLocBeam {
    int present = 0;
    CPoint start;
    CPoint end;
    // Negative while the record is a lower edge traced from a stem's
    // bottom end; Normalize makes it positive.
    int thickness = 0;
    int lines = 0;
    double slope = 0;
    double intercept = 0;
    // The beam chunk the export made for this beam (not owned).
    void* chunk = nullptr;
    CLocPage* page = nullptr;

    TLocBeam() = default;
    explicit TLocBeam(CLocPage* owner) : page(owner) {}

    // Every field but the chunk and the page back to 0.
    void Reset();
    void FromBand(const TLineBand& band, CLocPage* owner);
    int YAt(int x) const;
    void Recut(int newX0, int newX1);
    void UpdateSlope();
    // Ends ordered left to right; a lower edge made an upper one.
    void Normalize();
    // The line count re-derived from the stave's beam-thickness estimate.
    void RecountLines(const CStaveParams& params);
    // Length-weighted mean of the two slopes and intercepts.
    int MergeSlope(const TLocBeam& other);
    // Merges another line of the same beam when the two are collinear; 1
    // when merged.
    int Join(const TLocBeam& other, int gap, const CStaveParams& params);
    // 1 when the beam's columns overlap the rectangle and the space between
    // the two is solid black.
    int ReachesRect(const CRect& rect, const CStaveParams& params) const;
    // 1 when the rectangle is at least five eighths black, or at most two
    // pixels wide or high.
    int IsSolidRect(const CRect& rect) const;

    // ---- Tracing from a stem end ---------------------------------------
    // One half beam from column x, row y, towards xEnd: the upper edge
    // when y < yLimit, else the lower one (thickness then negative). 1 with
    // the record filled; long traces add a sample to the stave's beam
    // thickness. Uses scratch buffer 4.
    int Trace(int x, int y, int xEnd, int yLimit, CStaveParams& params);
    // Edge rows, one per column from x in direction dir, into buffer; n is
    // their number.
    void TraceEdge(int x, int y, int dir, bool downward, int& n, std::int16_t* buffer,
                   const CStaveParams& params) const;
    // Lines and thickness from the black runs under the edge; may shorten
    // n. 0 when the edge holds no beam.
    int CountLines(int x, int dir, int& n, const std::int16_t* buffer, const CStaveParams& params);
    // Slope and intercept of the edge's straight part; n cut to it.
    int FitEdge(int x, int dir, int& n, const std::int16_t* buffer, const CStaveParams& params);
};

int LineYAt(int x, const CPoint& point, double slope);
int PointLineDistance(const CPoint& p, const CPoint& q, double slope);
// The halves traced left and right of a stem joined into result; its
// present flag.
int JoinBeamHalves(TLocBeam& result, TLocBeam& left, const TLocBeam& right);
// Least squares through (a + i * b, values[i]); both 0 when the points do
// not determine a line.
void FitLineLeastSquares(double a, double b, int n, const double* values, double& slope, double& intercept);

} // namespace jx
