/*
 * Turns a cubic Bezier curve into a band that is thin at its ends and full in the middle, handed
 * to a callback piece by piece. The curve is walked in n equal steps of its parameter by forward
 * differences, and each step's direction gives the two edge points across it. Steps that barely
 * change direction, width or position are merged into the next piece. Each piece carries the edges
 * of the one delivered before it, so the pieces must be used in order.
 */
#include "TaperedBezier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

int TaperedBezierRound(double v) { return static_cast<int>(std::lround(v)); }

// Rounding the two edges may make the band one unit thinner or thicker than
// it is along an axis; moving one edge point by a unit keeps its width.
void TaperedBezierKeepWidth(double centre, double exactSpan, int& a, int& b)
{
    // With centre 10 and span 2.5 the edges 11.25 and 8.75 round to 11 and 9, a width of 2 where 3
    // is wanted, so one edge moves out to 12.
    const int wanted = TaperedBezierRound(std::fabs(exactSpan));
    const int got = std::abs(a - b);
    if (got == wanted)
        return;
    const bool aNearer = std::fabs(a - centre) <= std::fabs(b - centre);
    int& nearer = aNearer ? a : b;
    int& farther = aNearer ? b : a;
    if (got < wanted)
        nearer += nearer < centre ? -1 : 1;
    else
        farther += farther < centre ? 1 : -1;
}

} // namespace

// Returns the number of steps, not of pieces, which is usually smaller.
int TraceTaperedBezier(const POINT points[4], int width, const std::function<void(const TaperedBezierPiece&)>& deliver)
{
    const int n = std::max(100, 20 * width);
    const double s = 1.0 / n;
    double c1[2], c2[2], c3[2], d1[2], d2[2], d3[2], p[2];
    for (int k = 0; k < 2; ++k) {
        auto at = [&](int i) { return static_cast<double>(k == 0 ? points[i].x : points[i].y); };
        c1[k] = 3 * (at(1) - at(0));
        c2[k] = 3 * (at(0) - 2 * at(1) + at(2));
        c3[k] = at(3) - at(0) + 3 * (at(1) - at(2));
        // First, second and third differences for a step of s; with them, each new point costs
        // only additions.
        d1[k] = ((c3[k] * s + c2[k]) * s + c1[k]) * s;
        d2[k] = (6 * c3[k] * s + 2 * c2[k]) * s * s;
        d3[k] = 6 * c3[k] * s * s * s;
        p[k] = at(0);
    }

    TaperedBezierPiece piece{};
    const POINT start{TaperedBezierRound(p[0]), TaperedBezierRound(p[1])};
    piece.left = piece.right = piece.centre = start;
    double lastUx = 0, lastUy = 0, lastWidth = -1;
    bool anyEmitted = false;
    const double half = n / 2.0;
    for (int i = 0; i <= n; ++i) {
        // The factor is held between 0.25 and 0.8 and then divided by 0.8. For width 8 and n = 100
        // the band is 2.5 wide at the ends and 8 from step 40 to 60.
        const double u = std::min(std::max(n / 8.0, half - std::fabs(half - i)) / half, 0.8) * width / 0.8;
        const double d = std::hypot(d1[0], d1[1]);
        if (d < 0.0001)
            continue;
        const double ux = d1[0] / d, uy = d1[1] / d;
        // Half the width, at right angles to the direction of travel.
        const double ox = uy * u / 2, oy = -ux * u / 2;
        // The order matters: each value must take in the next difference before that one is itself
        // advanced.
        for (int k = 0; k < 2; ++k) {
            p[k] += d1[k];
            d1[k] += d2[k];
            d2[k] += d3[k];
        }
        // Step n - 1 brings p to the curve's end with the band still open, and step n closes it to
        // a point; neither may be skipped.
        const bool closing = i >= n - 1;
        // The cross product of two unit vectors is the sine of the turn, here about 1.7 degrees.
        // It is measured from the last delivered piece, so slow bends add up until they count.
        const bool turned = !anyEmitted || std::fabs(lastUx * uy - lastUy * ux) >= 0.03;
        if (!turned && !closing && std::fabs(u - lastWidth) < 1)
            continue;
        const POINT centre{TaperedBezierRound(p[0]), TaperedBezierRound(p[1])};
        if (!closing && std::abs(centre.x - piece.centre.x) <= 1 && std::abs(centre.y - piece.centre.y) <= 1)
            continue;

        piece.previousLeft = piece.left;
        piece.previousRight = piece.right;
        piece.previousCentre = piece.centre;
        piece.last = i == n;
        if (piece.last) {
            // The exact end point is used because p has by now been stepped past the end of the
            // curve.
            piece.left = piece.right = piece.centre = points[3];
        } else {
            int lx = TaperedBezierRound(p[0] + ox), rx = TaperedBezierRound(p[0] - ox);
            int ly = TaperedBezierRound(p[1] + oy), ry = TaperedBezierRound(p[1] - oy);
            TaperedBezierKeepWidth(p[0], 2 * ox, lx, rx);
            TaperedBezierKeepWidth(p[1], 2 * oy, ly, ry);
            piece.left = {lx, ly};
            piece.right = {rx, ry};
            piece.centre = centre;
        }
        deliver(piece);
        anyEmitted = true;
        lastUx = ux;
        lastUy = uy;
        lastWidth = u;
    }
    return n;
}

} // namespace jx
