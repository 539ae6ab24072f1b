// The treble-clef shape scorer: a tall shape reaching above the stave with
// a small upper loop, a stem slanting down to the left and a round lower
// loop, rated in nine features measured on the run-length image.
#include "Clefs/ClefMeasure.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace jx {

using namespace clefmeasure;

namespace {

// The black run of row y nearest to the right of x (x itself when black):
// [from, to), false when none before limit.
bool TrebleNextBlack(const CRleImage& image, int x, int y, int limit, int& from, int& to)
{
    // Walks whole runs instead of pixels, leaving a white run by its exclusive end. The run found
    // may begin left of the x passed in, so callers clamp its start to their own limit.
    while (x < limit) {
        if (RowRun(image, x, y, from, to))
            return true;
        // A run that does not reach past x would make the walk stand still, so it counts as
        // nothing found.
        if (to <= x)
            return false;
        x = to;
    }
    return false;
}

// The last black pixel of row y in [from, to), -1 for none.
int TrebleLastInk(const CRleImage& image, int y, int from, int to)
{
    int last = -1;
    for (int x = from; x < to;) {
        int a = 0, e = 0;
        // A run crossing the right bound is cut there: [20, 30) with to = 25 gives 24.
        if (RowRun(image, x, y, a, e))
            last = std::min(e, to) - 1;
        if (e <= x)
            break;
        x = e;
    }
    return last;
}

} // namespace

// Each step relies on the one before: mark the stave-line rows, find the ink's top and bottom,
// trim strokes at the sides, then measure the features and combine them. rect comes in as the box
// to test and goes out trimmed, but only at the very end; the early returns of 0 leave rect and
// m_clefFeatures as they were.
double CPageRecognizer::ScoreTrebleClef(TShortRect& rect, TClefWork& work, int mode)
{
    if (work.scratch == nullptr)
        return 0;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const int Hc = b - t, w = r - l;
    if (Hc < 8 || w <= 0)
        return 0;
    // The rows examined reach a quarter of the height beyond the box above and below. Index 0 of
    // the row arrays is absolute row et; a height of 64 gives 96 rows.
    const int et = t - Hc / 4, eb = b + Hc / 4;
    const int rows = eb - et;
    // The scratch buffer is shared out as five equal arrays, and rows and columns must both fit
    // one of them with two entries to spare: a capacity of 1000 allows 198 rows.
    const int segment = work.capacity / 5;
    if (rows + 2 > segment || w + 2 > segment)
        return 0;
    std::int16_t* A = work.scratch;
    std::int16_t* B = work.scratch + segment;
    std::int16_t* removed = work.scratch + 2 * segment;
    std::int16_t* U = work.scratch + 3 * segment;
    std::int16_t* L = work.scratch + 4 * segment;
    const int half = (l + r) / 2;
    RowProfile(m_image, l, et, half, eb, A);
    RowProfile(m_image, half, et, r, eb, B);
    std::fill(removed, removed + rows, 0);
    int lastLine = -10;
    for (int y = 0; y < rows; ++y) {
        // A row inked over about five sixths of the width is taken for a stave line: w = 30 needs
        // 25 pixels.
        if (A[y] + B[y] < (5 * w + 3) / 6)
            continue;
        removed[y] = 1;
        if (y + 1 < rows)
            removed[y + 1] = 1;
        // The row above a line goes too, unless a line was found three rows higher: with lines at
        // 10 and 13, row 12 stays, so the space between them is not lost altogether.
        if (y >= 1 && !removed[y - 1] && !(y >= 2 && lastLine == y - 3))
            removed[y - 1] = 1;
        lastLine = y;
    }
    // kept checks the range itself and may be asked about any row; ink does not, so it needs an
    // index known to be valid.
    const auto kept = [&](int y) { return y >= 0 && y < rows && !removed[y]; };
    const auto ink = [&](int y) { return A[y] + B[y]; };

    // Ink top and bottom from the middle outwards.
    const int middle = rows / 2;
    const int topLimit = (Hc + 3) / 6;
    int inkTop = middle, inkBottom = middle;
    {
        // Going up, a single empty row is bridged and two in succession end the shape. Removed
        // rows neither add to the count nor reset it, since their ink may be the line's alone.
        int lastKept = middle, empties = 0;
        for (int y = middle; y >= 0; --y) {
            if (kept(y)) {
                empties = ink(y) == 0 ? empties + 1 : 0;
                if (empties >= 2)
                    break;
                lastKept = y;
                if (ink(y) > 0)
                    inkTop = y;
            } else if (et + y < t && lastKept - y >= topLimit) {
                // Above the box, a stretch of removed rows about a sixth of the height long ends
                // the shape at the last kept row.
                inkTop = lastKept;
                break;
            }
        }
        // The same scan downwards; inkBottom is exclusive, hence the + 1.
        lastKept = middle;
        empties = 0;
        for (int y = middle; y < rows; ++y) {
            if (kept(y)) {
                empties = ink(y) == 0 ? empties + 1 : 0;
                if (empties >= 2)
                    break;
                lastKept = y;
                if (ink(y) > 0)
                    inkBottom = y + 1;
            } else if (et + y > b && y - lastKept >= topLimit) {
                inkBottom = lastKept + 1;
                break;
            }
        }
    }
    int Hi = inkBottom - inkTop;
    if (Hi < Hc / 4 || w < Hc / 4 || w > 2 * Hc)
        return 0;

    // Side trim against strokes beside the clef.
    const int inkMiddle = (inkTop + inkBottom) / 2;
    ColumnProfile(m_image, l, et + inkTop, r, et + inkMiddle, U);
    ColumnProfile(m_image, l, et + inkMiddle + 1, r, et + inkBottom, L);
    // Limits for a column that belongs to an upright stroke: nearly the whole ink height, or
    // nearly all of one half. Hi = 80 gives G = 71 and G2 = 36, against 40 rows in a half.
    const int G = 7 * Hi / 8 + 1, G2 = (G + 1) / 2;
    int leftLimit = l, rightLimit = r;
    // Only about the outer sixth of each side is searched, and the innermost hit wins because
    // later ones overwrite the limit. A margin beside the stroke goes with it: a hit at j = 3 puts
    // the left limit at l + 5.
    for (int j = 0; j <= (w + 3) / 6 && j < w; ++j) {
        if (U[j] + L[j] >= G || U[j] > G2 || L[j] > G2)
            leftLimit = l + j + 2;
        const int c = w - 1 - j;
        // The upper right is trimmed more readily: with G2 = 36, 34 pixels are enough here, while
        // the left side needs 37.
        if (U[c] + L[c] >= G || U[c] >= (15 * G2 + 8) / 16 || L[c] > G2)
            rightLimit = l + w - 3 - j;
    }
    const int d = rightLimit - leftLimit;
    if (d <= 0)
        return 0;
    // The final ink rows between the trimmed limits.
    std::int16_t* rowInk = U;
    // This overwrites the upper column profile, which is no longer needed. The rows are counted
    // again because a trimmed stroke may have been the only ink in the outer ones.
    RowProfile(m_image, leftLimit, et + inkTop, rightLimit, et + inkBottom, rowInk);
    int F = inkTop, E = inkBottom;
    for (int n = 0; n < Hi / 2 && rowInk[F - inkTop] == 0; ++n)
        ++F;
    for (int n = 0; n < Hi / 2 && E - 1 > F && rowInk[E - 1 - inkTop] == 0; ++n)
        --E;
    Hi = E - F;
    const int Fa = et + F, Ea = et + E;   // absolute rows
    if (Hi <= 0)
        return 0;

    // Inside a measure the top is rated in full down to an eighth of the
    // stave below the top line: a clef change drawn at three quarters of
    // the stave's first clef, or smaller, begins there.
    std::array<TFuzzyFeature, 10> f = {
        mode == 1 ? Feature(-0.4, -0.4, -0.2, 0.05, 1) : Feature(-0.5, -0.25, 0.125, 0.25, 1),
        Feature(0.85, 1, 1.5, 1.75, 1),
        Feature(1.7, 2.1, 3, 3.66, 1),
        Feature(-0.25, -0.125, 0.1, 0.24, 1),
        Feature(0.01, 0.165, 0.27, 0.52, 1),
        Feature(0.22, 0.5, 0.8, 0.95, 1),
        Feature(0, 0.1, 0.33, 0.5, 1.25),
        Feature(0.05, 0.25, 0.8, 1.1, 1.5),
        Feature(0.1, 0.75, 8, 8, 1.5),
        Feature(0, 0, 1, 1, 1)};
    // Negative when the ink starts above the box: 8 rows higher with Hc = 64 gives -0.125.
    f[0].value = static_cast<double>(Fa - t) / Hc;
    f[1].value = static_cast<double>(Hi) / Hc;
    f[2].value = static_cast<double>(Hi) / d;
    std::array<int, 4> bandA{}, bandB{};
    // Mean ink in four bands, each a quarter of the box height counted from t, not from the ink's
    // top, and cut to the ink rows. Removed rows are left out so that stave lines do not raise the
    // mean; a band without rows gives 0.
    for (int k = 0; k < 4; ++k) {
        const int from = std::max(t + Hc * k / 4, Fa), to = std::min(t + Hc * k / 4 + Hc / 4, Ea);
        long sa = 0, sb = 0, n = 0;
        for (int y = from; y < to; ++y)
            if (kept(y - et)) {
                sa += A[y - et];
                sb += B[y - et];
                ++n;
            }
        bandA[static_cast<std::size_t>(k)] = n > 0 ? static_cast<int>((sa + n / 2) / n) : 0;
        bandB[static_cast<std::size_t>(k)] = n > 0 ? static_cast<int>((sb + n / 2) / n) : 0;
    }
    // Positive when the left half holds more ink. The halves meet at the middle of the untrimmed
    // box, while the divisor is the trimmed width.
    f[3].value = ((bandA[0] + bandA[1] + bandA[2] + bandA[3]) / 4.0 - (bandB[0] + bandB[1] + bandB[2] + bandB[3]) / 4.0) / d;
    f[4].value = static_cast<double>(bandA[0] + bandB[0]) / d;
    f[5].value = static_cast<double>(bandA[2] + bandB[2]) / d;

    // Feature 6: the upper loop, a narrow gap followed down from the top.
    {
        int e = -1;
        bool fourth = false;
        int start = -1;
        bool previousWhiteThrough = false;
        for (int y = F; y < E && start < 0; ++y) {
            if (!kept(y))
                continue;
            const int row = et + y;
            int count = 0;
            bool firstWhiteThrough = false;
            // Counts the runs that end before the right limit. Starting on white, the loop reads
            // white, black, gap, black, so four runs are enough; starting on black, the gap is the
            // fourth run and a fifth must follow.
            for (int x = l + 1, n = 0; n < 6 && x < rightLimit; ++n) {
                int from = 0, to = 0;
                const bool black = RowRun(m_image, x, row, from, to);
                if (to >= rightLimit) {
                    if (n == 0 && !black)
                        firstWhiteThrough = true;
                    break;
                }
                ++count;
                if (!black && (count == 3 || count == 4)) {
                    // A gap wider than about a third of the width (10 pixels for d = 30) is not
                    // the small loop. Taking two off the count lets the next white run be tried as
                    // the gap instead.
                    if (to - std::max(from, x) <= (d + 2) / 3) {
                        e = (std::max(from, x) + to - 1) / 2;
                        fourth = count == 4;
                    } else {
                        count -= 2;
                    }
                }
                x = to;
            }
            // A row right after one that is blank up to the right limit cannot start the loop.
            const bool passedOver = previousWhiteThrough;
            previousWhiteThrough = firstWhiteThrough;
            if (!passedOver && count >= (fourth ? 5 : 4))
                start = y;
        }
        int gapRows = 0, misses = 0;
        // The gap must lie right of the centre and begin within the top quarter of the ink.
        const bool usable = start >= 0 && e > (leftLimit + rightLimit) / 2 && et + start <= Fa + (Hi + 2) / 4;
        if (usable) {
            int run = 0;
            bool afterRemoved = false;
            // Follows the gap downwards, recentring e on each row so that it can drift with the
            // loop. Three kept rows in succession without an enclosed gap end the walk.
            for (int y = start + 1; y < E && run < 3; ++y) {
                if (!kept(y)) {
                    afterRemoved = true;
                    continue;
                }
                const int row = et + y;
                int from = 0, to = 0;
                const bool black = RowRun(m_image, e, row, from, to);
                if (!black && from > l && to < r) {
                    ++gapRows;
                    run = 0;
                    e = (from + to - 1) / 2;
                } else {
                    // Behind stave-line rows the gap may have moved left from under e. If the
                    // black run now at e begins no more than two pixels left of it, the white run
                    // before it is taken up as the gap, though this row still counts as a miss.
                    if (black && afterRemoved && from >= e - 2) {
                        int a = 0, c = 0;
                        RowRun(m_image, from - 1, row, a, c);
                        if (a > l)
                            e = (a + c - 1) / 2;
                    }
                    ++misses;
                    ++run;
                }
                afterRemoved = false;
            }
            // The 3 makes up for the misses that end the walk: 12 gap rows and then 3 misses in a
            // height of 80 give 12 / 80 = 0.15.
            f[6].value = static_cast<double>(gapRows - misses + 3) / Hi;
        } else {
            f[6].value = 1.0 / Hi;
        }
    }

    // Feature 7: the stem slanting down to the left.
    {
        // The stem is followed from below the top sixth of the ink to two thirds of the way down.
        // s counts the rows where it moves left, n the rows that speak against it.
        const int from = std::max(Fa + (Hi + 3) / 6 + 1, t + Hc / 8 - 1);
        const int to = Fa + (2 * Hi) / 3 - 1;
        int s = 0, n = 0;
        const int centreOfLimits = (leftLimit + rightLimit) / 2;
        int stem = -1;
        int lastKept = from - 1;
        for (int row = from; row <= to && from <= Fa + (2 * Hi) / 3; ++row) {
            const int y = row - et;
            if (!kept(y)) {
                // Across removed rows the stem is taken to go on slanting, one column left every
                // second row.
                if (stem >= 0 && y % 2 == 0)
                    --stem;
                continue;
            }
            const int since = row - lastKept;
            lastKept = row;
            int a = 0, e = 0;
            if (stem < 0) {
                // Looks for the stem from the right: across the white margin to the first black
                // run, which must reach the centre or lie beyond it. When the limit column itself
                // is black, the probe starts outside it.
                int x = rightLimit - 1;
                if (IsBlack(m_image, x, row))
                    x = rightLimit + 1;
                RowRun(m_image, x, row, a, e);
                bool found = false;
                if (!IsBlack(m_image, x, row) && a > leftLimit) {
                    int ba = 0, be = 0;
                    if (RowRun(m_image, a - 1, row, ba, be) && ba > leftLimit && be - 1 >= centreOfLimits) {
                        stem = (ba + be - 1) / 2;
                        found = true;
                        if (ba > rightLimit - d / 6) {
                            // Four runs further left; the second of them is
                            // the stem when the fourth still lies inside.
                            int runs[4][2] = {};
                            int px = ba - 1;
                            int got = 0;
                            for (; got < 4 && px >= l; ++got) {
                                RowRun(m_image, px, row, runs[got][0], runs[got][1]);
                                px = runs[got][0] - 1;
                            }
                            if (got == 4 && runs[3][0] >= leftLimit + d / 4)
                                stem = (runs[1][0] + runs[1][1] - 1) / 2;
                        }
                    }
                }
                if (!found) {
                    ++n;
                    continue;
                }
                // A stem that begins in the left quarter has no room to slant: s = 0 and n = -1
                // leave a value of just 1 / d.
                if (stem < leftLimit + (d + 2) / 4) {
                    s = 0;
                    n = -1;
                    break;
                }
                continue;
            }
            // The stem column is white here, which counts against it, but a black run ending close
            // by on the left takes over. The reach grows with the rows skipped: 2 columns between
            // neighbouring rows, 4 after two removed ones.
            if (!RowRun(m_image, stem, row, a, e)) {
                ++n;
                int ba = 0, be = 0;
                if (a > 0 && RowRun(m_image, a - 1, row, ba, be) && stem - (be - 1) <= since + 1)
                    stem = (ba + be - 1) / 2;
                continue;
            }
            if (a >= leftLimit && e <= rightLimit) {
                // A run wider than about half the width is a crossing stroke; its centre would
                // throw the tracking off, so stem stays put.
                if (e - a > (d + 1) / 2 + 2) {
                    ++n;
                    continue;
                }
                const int centre = (a + e - 1) / 2;
                if (centre < stem)
                    ++s;
                else if (centre > stem)
                    ++n;
                stem = centre;
            }
        }
        // A steady slant earns a bonus: d = 30, s = 9 and n = 1 give 9 + 2 - 1 = 10, hence 10 / 30
        // = 0.33.
        if (n <= 1 && s >= std::max(7, d / 7))
            s += (d + 10) / 20;
        f[7].value = static_cast<double>(s - n) / d;
    }

    // Feature 8: the roundness of the lower loop.
    if (d > 4) {
        const int start = (Fa + Ea) / 2;
        int widest = -1, widestSpan = -1, plateauEnd = -1;
        int prevRight = -1;
        for (int row = start; row < Ea; ++row) {
            if (!kept(row - et))
                continue;
            int a = 0, e = 0;
            if (!TrebleNextBlack(m_image, leftLimit, row, rightLimit, a, e))
                continue;
            const int leftEdge = std::max(a, leftLimit);
            const int rightEdge = TrebleLastInk(m_image, row, leftLimit, rightLimit);
            const int span = rightEdge - leftEdge;
            // A row whose right edge leaps outwards cannot become the widest one. prevRight still
            // moves along, so the rows after it are compared with the new edge.
            const bool jump = prevRight >= 0 && rightEdge - prevRight >= d / 8 && row != Ea - 1;
            if (span > widestSpan && !jump) {
                widest = row;
                widestSpan = span;
                plateauEnd = row;
            } else if (span == widestSpan && plateauEnd == row - 1) {
                plateauEnd = row;
            }
            prevRight = rightEdge;
        }
        // The loop must span about three quarters of the trimmed width (23 for d = 30) and be
        // widest above the bottom quarter, which leaves rows below for the arc test.
        bool ok = widest >= 0 && widestSpan >= (3 * d + 2) / 4 && widest < Ea - (Ea - Fa) / 4;
        // Equal spans on successive rows form a plateau, and its middle row serves as the circle's
        // centre: 100 to 104 gives 102.
        if (ok && plateauEnd > widest)
            widest = (widest + plateauEnd) / 2;
        int leftEdge = 0, rightEdge = 0, cL = 0, cR = 0;
        if (ok) {
            int a = 0, e = 0;
            ok = TrebleNextBlack(m_image, leftLimit, widest, rightLimit, a, e);
            leftEdge = std::max(a, leftLimit);
            cL = (leftEdge + std::min(e, rightLimit) - 1) / 2;
            rightEdge = TrebleLastInk(m_image, widest, leftLimit, rightLimit);
            RowRun(m_image, rightEdge, widest, a, e);
            cR = (std::max(a, leftLimit) + rightEdge) / 2;
            // About half the thickness of the left and the right stroke; strokes of very unequal
            // thickness are not taken for one loop.
            const int dl = cL - leftEdge, dr = rightEdge - cR;
            ok = ok && std::abs(dl - dr) < (d + 2) / 4
                 && !(dl > 0 && dr > 0 && std::max(dl, dr) > 6 * std::min(dl, dr));
        }
        if (ok) {
            const double xc = (leftEdge + rightEdge) / 2.0, yc = widest;
            const double rho = (rightEdge - leftEdge + 1) / 2;
            // dl + dr comes to roughly one stroke's thickness, so this is the radius of the inner
            // edge. Ink from 10 to 39 with strokes 4 wide gives rho = 15, dl = 1, dr = 2 and
            // rhoInner = 12.
            const double rhoInner = rho - (cL - leftEdge) - (rightEdge - cR);
            // A tolerance on squared distances, so no roots are needed: d = 30 gives 64, and with
            // rho = 15 an outer edge 13 to 17 pixels from the centre is near.
            const double X = ((d + 2) / 4) * ((d + 2) / 4);
            int near = 0, far = 0, followed = 0;
            std::array<int, 2> points{};
            std::array<int, 2> prevOuter{-1, -1}, prevInner{-1, -1};
            const int last = std::min({widest + (d + 1) / 2, Ea - 1, b - 1});
            for (int row = widest + 1; row <= last; ++row) {
                ++followed;
                int a = 0, e = 0;
                if (!TrebleNextBlack(m_image, leftLimit, row, rightLimit, a, e))
                    continue;
                const int outerL = std::max(a, leftLimit);
                const int innerL = std::min(e, rightLimit) - 1;
                const int outerR = TrebleLastInk(m_image, row, leftLimit, rightLimit);
                int ra = 0, re = 0;
                RowRun(m_image, outerR, row, ra, re);
                const int innerR = std::max(ra, leftLimit);
                // A row that is one solid run has no inner edges; innerR then does not lie right
                // of innerL.
                const bool gap = innerR > innerL + 1;
                const auto rate = [&](double x, bool inner) {
                    const double dist = (x - xc) * (x - xc) + (row - yc) * (row - yc);
                    if (!inner) {
                        const double ev = std::abs(dist - rho * rho);
                        near += ev <= X;
                        far += ev > X && ev >= 1.5 * X;
                        return;
                    }
                    const double ev = std::abs(dist - rhoInner * rhoInner);
                    // Inner edges are judged unevenly. Outside the inner circle the tolerance
                    // widens, with X = 64 near up to 96 and far only from 160, while an edge too
                    // deep inside is far at once.
                    if (ev <= X)
                        ++near;
                    else if (dist > rhoInner * rhoInner) {
                        near += ev <= 1.5 * X;
                        far += ev >= 2.5 * X;
                    } else
                        ++far;
                };
                const int outers[2] = {outerL, outerR};
                const int inners[2] = {innerL, innerR};
                for (int side = 0; side < 2; ++side) {
                    const std::size_t k = static_cast<std::size_t>(side);
                    rate(outers[side], false);
                    if (gap)
                        rate(inners[side], true);
                    const int inward = side == 0 ? 1 : -1;
                    if (prevOuter[k] >= 0) {
                        // Below the widest row both sides of a circle close in. inward turns the
                        // sign for the right side: an edge going from 39 to 38 gives 1, a point
                        // for near.
                        const int move = (outers[side] - prevOuter[k]) * inward;
                        near += move > 0;
                        far += move < 0;
                    }
                    if (gap && prevInner[k] >= 0) {
                        const int move = (inners[side] - prevInner[k]) * inward;
                        near += move > 0;
                        far += move < 0;
                    }
                    prevOuter[k] = outers[side];
                    // -1 breaks the chain, so inner edges are not compared across a row without a
                    // gap.
                    prevInner[k] = gap ? inners[side] : -1;
                    ++points[k];
                }
            }
            // More than a quarter of the rows followed must have held ink, or f[8] keeps its
            // initial value. d = 30, near = 40 and far = 4 give 36 / 15 = 2.4.
            if (followed < 4 * std::max(points[0], points[1]) || followed == 0)
                f[8].value = (near - far) / (d / 2.0);
        }
    }

    rect = {static_cast<std::int16_t>(leftLimit), static_cast<std::int16_t>(Fa), static_cast<std::int16_t>(rightLimit),
            static_cast<std::int16_t>(Ea)};
    const double confidence = ScoreFuzzyFeatures(f.data(), static_cast<int>(f.size()));
    m_clefFeatures = {};
    // m_clefFeatures needs room for all ten entries of f; any beyond them stay cleared.
    std::copy(f.begin(), f.end(), m_clefFeatures.begin());
    return confidence;
}

} // namespace jx
