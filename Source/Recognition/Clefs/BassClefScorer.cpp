// The bass-clef shape scorer: a body heavy at the top with a tail thinning
// towards the lower left and two dots right of the body in neighbouring
// spaces, rated in eleven features measured on the run-length image.
#include "Clefs/ClefMeasure.h"
#include "Clefs/SolidDot.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace jx {

using namespace clefmeasure;

namespace {

// Rows holding more than one and fewer than w - 2 black pixels: neither
// empty nor a stave line.
bool BassBodyRow(const std::int16_t* v, int y, int rows, int w)
{
    // The range test comes first, so callers may ask for the rows just before and after the
    // profile without reading outside v. With w of 4 or less no row can pass.
    return y >= 0 && y < rows && v[y] > 1 && v[y] < w - 2;
}

} // namespace

// On entry rect is the box to rate. A rated box is written back cut to its ink rows and widened to
// the dots found, whatever its confidence, while every early return of 0 leaves rect and
// m_clefFeatures as they were.
double CPageRecognizer::ScoreBassClef(TShortRect& rect, TClefWork& work, int mode)
{
    const TStaveInfo* stave = m_clefStave;
    // Five lines are required because the four spaces below are each taken from a pair of
    // neighbouring lines.
    if (stave == nullptr || stave->columns[0].lineCount != 5 || work.scratch == nullptr)
        return 0;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const int Hc = b - t, w = r - l;
    const int T = m_tolerance;
    // The scratch buffer is shared out in four equal parts: v, fresh, band and, from Feature 8 on,
    // outline. A capacity of 400 gives 100 entries each and so admits boxes of up to 98 rows.
    const int segment = work.capacity / 4;
    if (Hc < 8 || w <= 0 || Hc + 2 > segment)
        return 0;
    std::int16_t* v = work.scratch;
    std::int16_t* fresh = work.scratch + segment;
    std::int16_t* band = work.scratch + 2 * segment;
    RowProfile(m_image, l, t, r, b, v);

    // The inner rows of the four spaces, relative to t.
    TStaveLines atLeft, atRight;
    // The lines are read at both side edges and averaged, which gives their rows at the middle of
    // the box when the stave slants.
    atLeft.x = l;
    atLeft.lineCount = 5;
    atRight.x = r - 1;
    atRight.lineCount = 5;
    GetStaveLinesAt(atLeft, *stave);
    GetStaveLinesAt(atRight, *stave);
    std::array<int, 4> spaceFrom{}, spaceTo{};
    for (int k = 0; k < 4; ++k) {
        const int a = (atLeft.y[static_cast<std::size_t>(k)] + atRight.y[static_cast<std::size_t>(k)]) / 2;
        const int c = (atLeft.y[static_cast<std::size_t>(k + 1)] + atRight.y[static_cast<std::size_t>(k + 1)]) / 2;
        // The tolerance is taken off at both ends to keep the lines' own thickness out of the
        // space. With t = 100, T = 3 and lines at 110 and 130 the space is rows 13 to 27. The
        // clamp keeps both ends valid as indexes into v.
        spaceFrom[static_cast<std::size_t>(k)] = std::clamp(T + a - t, 0, Hc - 1);
        spaceTo[static_cast<std::size_t>(k)] = std::clamp(c - T - t, 0, Hc - 1);
    }

    // Ink top.
    int i = 0;
    // Three body rows in a row are needed, so a lone speck or line does not count as the top; only
    // row 0 is excused its upper neighbour. Without a match i stops at Hc / 2.
    while (i < Hc / 2 && !((i < 1 || BassBodyRow(v, i - 1, Hc, w)) && BassBodyRow(v, i, Hc, w)
                           && BassBodyRow(v, i + 1, Hc, w)))
        ++i;
    // Nearly empty rows right after the three found mean that those were a separate scrap, and the
    // top moves past the gap to row j.
    int j = i + 2;
    bool skipped = false;
    while (j < Hc && v[j] < 2) {
        ++j;
        skipped = true;
    }
    int top = skipped ? t + j : t + i;
    // A top found this far down is not believed and the box's own top is used. With Hc = 80 the
    // limit is row 30.
    if (j > (3 * Hc + 4) / 8)
        top = t;

    // Ink bottom.
    int k = Hc - (mode == 1 ? Hc / 8 : Hc / 4) - 2;
    // This value stands only if the first row tested already lies in the body; each failed step
    // below replaces it.
    int bottom = b - Hc / 8 + 1;
    while (k > Hc / 2
           && !(BassBodyRow(v, k - 1, Hc, w) && BassBodyRow(v, k, Hc, w) && BassBodyRow(v, k + 1, Hc, w))) {
        bottom = t + k - 1;
        --k;
    }
    // The scan goes on up to the middle, so the highest gap in the lower half decides, and
    // whatever hangs below it is cut off.
    for (int y = bottom - t - 3; y >= Hc / 2; --y)
        if (y + 1 < Hc && y >= 0 && v[y + 1] <= 1)
            bottom = t + y - 1;

    const int Hi = bottom - top;
    // Hc is at least 8, so past this test both Hi and w are at least 2 and can serve as divisors.
    if (Hi < Hc / 4 || w < Hc / 4 || w > 2 * Hc)
        return 0;

    // The stave lines taken out of the row profile.
    for (int y = 0; y < Hc; ++y) {
        // A cap of -1 marks a row inside a space, which keeps its count. Other rows are held to
        // the count of a neighbouring space row. This has to follow the searches for top and
        // bottom, which recognise line rows by their full counts.
        int cap = -1;
        if (y < spaceFrom[0])
            cap = v[spaceFrom[0]];
        else if (y > spaceTo[3])
            cap = v[spaceTo[3]];
        else
            for (int s = 0; s + 1 < 4; ++s)
                if (y > spaceTo[static_cast<std::size_t>(s)] && y < spaceFrom[static_cast<std::size_t>(s + 1)])
                    cap = v[spaceFrom[static_cast<std::size_t>(s + 1)]];
        if (cap >= 0 && v[y] > cap)
            v[y] = static_cast<std::int16_t>(cap);
    }

    const int mid = (top + bottom) / 2;
    const int q = (Hi + 2) / 4;
    // Takes image rows, both ends included, and limits them to the profile.
    const auto mean = [&](int from, int to) {
        return RoundedMean(v, std::max(from - t, 0), std::min(to - t, Hc - 1));
    };
    std::array<TFuzzyFeature, 12> f = {
        Feature(0, 0, 0.125, 0.25, 1),   Feature(0.33, 0.55, 0.8, 1, 1),  Feature(0.8, 1.2, 2, 3, 1),
        Feature(1, 1.45, 6, 10, 1),      Feature(0.175, 0.38, 0.8, 1, 1), Feature(0, 0.1, 0.3, 0.5, 1),
        Feature(0.8, 1.05, 3, 4, 1),     Feature(0.15, 0.4, 1, 1, 1.5),   Feature(0, 1.75, 2.25, 4, 1.5),
        Feature(0.05, 0.2, 1, 1, 1.5),   Feature(0, 0.11, 2, 2, 1.5),     Feature(0, 0, 1, 1, 1)};
    RateHeightAtChangeSize(f[1], mode);
    f[0].value = static_cast<double>(top - t) / Hc;
    f[1].value = static_cast<double>(Hi) / Hc;
    f[2].value = static_cast<double>(Hi) / w;
    const int upper = mean(top, mid - 1), lower = mean(mid, bottom - 1);
    // A lower half without ink would divide by zero, so a fixed ratio is used; the same is done
    // for f[6] below.
    f[3].value = lower == 0 ? 6.0 : static_cast<double>(upper) / lower;
    f[4].value = static_cast<double>(mean(top, top + q)) / w;
    f[5].value = static_cast<double>(mean(bottom - q, bottom - 1)) / w;
    const int below = mean(mid, mid + q);
    f[6].value = below == 0 ? 0.8 : static_cast<double>(mean(mid - q, mid)) / below;

    // Feature 7: the edges of the lower body, walking up from the bottom.
    RowProfile(m_image, l, t, r, b, fresh);
    // The walk covers bottom - mid - 5 rows, which is also the divisor below, so this test keeps
    // the divisor at 1 or more.
    if (bottom - mid >= 6) {
        const int searchStart = r - (w + 4) / 8 - 1;
        int good = 0, bad = 0, broken = 0;
        int prevLeft = -1, prevRight = -1;
        for (int y = bottom - 4; y >= mid + 2; --y) {
            // Rows inked over about five sixths of the width are taken for stave lines. The fresh
            // profile is needed here because v has had them capped. The previous edges are kept,
            // so the next row is compared across the line.
            if (y - t < 0 || y - t >= Hc || fresh[y - t] >= (5 * w + 3) / 6)
                continue;
            int from = 0, to = 0;
            int leftEdge = -1;
            for (int x = l; x < r;) {
                if (RowRun(m_image, x, y, from, to)) {
                    leftEdge = std::max(from, l);
                    break;
                }
                x = std::max(to, x + 1);
            }
            int rightEdge = -1;
            for (int x = searchStart; x >= l;) {
                if (RowRun(m_image, x, y, from, to)) {
                    // A run one pixel wide is passed over as a speck unless it starts at the box's
                    // left edge.
                    if (to - from <= 1 && from > l) {
                        x = from - 1;
                        continue;
                    }
                    rightEdge = std::min(x, to - 1);
                    break;
                }
                x = from - 1;
            }
            if (leftEdge < 0 || rightEdge < leftEdge)
                continue;
            if (prevLeft >= 0) {
                // The tail thins towards the lower left, so going up both edges should move right.
                // A row can add two points, hence the limit of 1 on the result.
                good += (leftEdge > prevLeft) + (rightEdge > prevRight);
                bad += (leftEdge < prevLeft) + (rightEdge < prevRight);
            }
            RowRun(m_image, leftEdge, y, from, to);
            const bool oneRun = to > rightEdge;
            // A row counts as broken when its edges belong to separate strokes, or when one run
            // spans half the width without starting at the left edge.
            if ((!oneRun && leftEdge > l && leftEdge < searchStart && rightEdge < searchStart)
                || (oneRun && rightEdge - leftEdge + 1 >= w / 2 && leftEdge > l))
                ++broken;
            prevLeft = leftEdge;
            prevRight = rightEdge;
        }
        // With good = 14, bad = 2, broken = 1 and 20 rows walked the value is (14 - 2 - 2) / 20 =
        // 0.5.
        f[7].value = std::min(1.0, static_cast<double>(good - 2 * broken - bad) / (bottom - mid - 5));
    }

    // Feature 8: the two dots right of the body.
    const int S = (Hc + 2) / 4;
    int dots = 0, firstSpace = -1, secondSpace = -1, firstSpaceTop = 0;
    int dotsRight = r;
    std::int16_t* outline = work.scratch + 3 * segment;
    for (int s = 0; s < 4 && dots < 2; ++s) {
        // Three rows are left off at each end to keep clear of the stave lines: with S = 20 the
        // second space is searched from t + 23 to t + 37.
        const int from = t + s * S + 3, to = t + (s + 1) * S - 3;
        if (to < top || from >= bottom || to < from)
            continue;
        // The windows are tried in turn: one overlapping the box's edge by two columns, one just
        // beyond it, and one twice as wide that allows larger dots. The first hit ends the search,
        // so a space gives at most one dot.
        const struct {
            int left, right, maximum;
        } tries[3] = {{r - 2, r + S / 2 - 2, S / 2}, {r + 1, r + 1 + S / 2, S / 2}, {r + 1, r + 1 + S, S}};
        for (int n = 0; n < 3; ++n) {
            const TShortRect window{static_cast<std::int16_t>(tries[n].left), static_cast<std::int16_t>(from),
                                    static_cast<std::int16_t>(tries[n].right), static_cast<std::int16_t>(to + 1)};
            TShortRect dot;
            const int largest = std::max(3, tries[n].maximum);
            // FindSolidDot is asked only when DetectRoundDot reports nothing; either way the
            // result is read from dot.
            if (DetectRoundDot(window, band, outline, 3, largest, 0, dot) == 0
                && !FindSolidDot(m_image, window, 3, largest, dot))
                continue;
            if (n == 2 && dot.right > r + 1 + S + S / 16)
                continue;
            ++dots;
            dotsRight = std::max<int>(dotsRight, dot.right + 1);
            if (dots == 1) {
                firstSpace = s;
                firstSpaceTop = from;
            } else {
                secondSpace = s;
            }
            break;
        }
    }
    bool merged = false;
    if (dots > 0) {
        int p = 0;
        if (dots > 1) {
            // Each fault costs 0.55: dots not in neighbouring spaces, and a first dot below the
            // body's upper third. Two dots rate 2, 1.45 or 0.9, and a single dot rates 1.
            p += secondSpace != firstSpace + 1;
            p += firstSpaceTop >= top + (Hi + 2) / 3;
        }
        f[8].value = std::min(2.0, dots - 0.55 * p);
    } else {
        // The dots merged with the body: short runs of heavy rows in a band
        // at the body's right side.
        merged = true;
        const int bandLeft = r - (w + 2) / 4, bandRight = r - 2;
        const int bandWidth = bandRight - bandLeft;
        const int rows = bottom - top;
        if (bandWidth > 0 && rows > 0) {
            RowProfile(m_image, bandLeft, top, bandRight, bottom, band);
            const int X = (spaceTo[0] - spaceFrom[0] + 1) / 2;
            for (int y = 0; y < rows; ++y) {
                if (band[y] < bandWidth - 1)
                    continue;
                for (int n = 0; n <= 4; ++n)
                    if (std::abs(top + y - (t + X + n * (Hc + 2) / 4)) <= X + 1) {
                        band[y] = 0;
                        break;
                    }
            }
            const int threshold = std::max(bandWidth / 2, RoundedMean(band, 0, rows - 1));
            int count = 0, runStart = -1, lastWindow = -1;
            // The loop runs one step past the last row to close an open run, but a run reaching
            // the body's end is not counted.
            for (int y = 0; y <= rows; ++y) {
                const int windowIndex = S > 0 ? y / S : 0;
                const bool heavy = y < rows && band[y] >= threshold;
                // A run is also closed where the next window of S rows begins, and lastWindow lets
                // each window count once.
                if (runStart >= 0 && (!heavy || windowIndex != runStart / std::max(S, 1))) {
                    const int length = y - runStart;
                    const int runWindow = runStart / std::max(S, 1);
                    if (y < rows && length >= 3 && length <= Hc / 6 && runWindow != lastWindow) {
                        ++count;
                        lastWindow = runWindow;
                    }
                    runStart = -1;
                }
                if (heavy && runStart < 0 && y < rows)
                    runStart = y;
            }
            // Two runs are the best case: counts of 0 to 4 give 0, 0.5, 1, 0.5 and 0, so merged
            // dots never rate as high as two separate ones.
            f[8].value = count < 3 ? 0.5 * count : 0.5 * (4 - count);
        }
    }

    // Feature 9: the mass centre of the right side's ink row by row.
    {
        // When merged dots were counted, the right quarter of the box is left out so that they do
        // not pull the mass centre.
        const int N = merged && f[8].value > 0 ? r - (w + 2) / 4 : r;
        const int P = (l + N + 1) / 2;
        const int quarter = ((Hi / 2) + 1) / 2;
        int good = 0, bad = 0, empty = 0;
        bool had = false;
        double previous = 0;
        for (int y = 0; y < Hi; ++y) {
            const int row = top + y;
            const int start = y <= quarter ? P + 3 : P - 3;
            int from = 0, to = 0;
            const bool black = RowRun(m_image, start, row, from, to);
            // One run covering the middle and the whole right side has no shape to measure. It
            // counts as empty only if it is white from the box's left edge on.
            if (from <= P && to >= r) {
                if (!black && from <= l)
                    ++empty;
                continue;
            }
            long mass = 0, moment = 0;
            for (int x = start; x < N;) {
                const bool ink = RowRun(m_image, x, row, from, to);
                const int a = std::max(from, start), e = std::min(to, N);
                if (ink && e > a) {
                    mass += e - a;
                    // The moment holds twice the sum of the columns, which keeps it whole: a run
                    // from 10 up to 14 adds 4 to mass and 92 to moment, and 92 / 8 gives the
                    // centre 11.5.
                    moment += static_cast<long>(e - a) * (a + e - 1);
                }
                x = std::max(to, x + 1);
            }
            if (mass == 0)
                continue;
            const double centre = moment / (2.0 * mass) - P;
            if (had) {
                const bool right = centre > previous, left = centre < previous;
                // In the top quarter the outline should swing out to the right, and below it back
                // to the left.
                if (y <= quarter) {
                    good += right;
                    bad += left;
                } else {
                    good += left;
                    bad += right;
                }
            }
            previous = centre;
            had = true;
        }
        f[9].value = Hi > 0 ? (good - bad - 1.5 * empty) / Hi : f[9].lo - 1;
    }

    // Feature 10: the hole under the upper arc.
    if (Hi > 3) {
        int s = l;
        int gapRow = -1, g = 0;
        for (int y = top + 1; y <= top + Hi / 2 - 1 && gapRow < 0; ++y) {
            int from = 0, to = 0;
            bool black = RowRun(m_image, l + 1, y, from, to);
            // A run coming from well left of the box is a stave line or a foreign stroke, so the
            // row is skipped.
            if (black && from <= l - (w + 4) / 8)
                continue;
            if (black)
                s = from;
            bool afterBlack = black;
            for (int x = to; x < r && gapRow < 0;) {
                black = RowRun(m_image, x, y, from, to);
                if (!black && afterBlack) {
                    // Despite their names y1 and y2 are columns, the first and last of the white
                    // gap.
                    const int y1 = from, y2 = to - 1;
                    const int centre = (y1 + y2) / 2;
                    // With l = s = 0 and w = r = 40 the gap's centre must lie in columns 11 to 27,
                    // and y2 - y1 must be over 3.
                    bool passes = centre > s + (w + 2) / 4 && centre <= r - w / 3 && y2 - y1 > (w + 8) / 16;
                    // Further down, a gap counts only with ink one or two rows above its centre,
                    // so that the arc closes it from above.
                    if (passes && y > top + 4)
                        passes = IsBlack(m_image, centre, y - 1) || IsBlack(m_image, centre, y - 2);
                    if (passes) {
                        int a = 0, e = 0;
                        RowRun(m_image, to, y, a, e);
                        // The stroke after the gap must reach beyond about 0.6 of the width, as
                        // the arc's right side does.
                        passes = e - 1 > l + static_cast<int>(std::floor(0.6 * w - 1.5));
                    }
                    if (passes) {
                        int a = 0, e = 0;
                        // The row below must be white at the same column, in a run that stays
                        // inside the box, or the gap is no hole.
                        if (!RowRun(m_image, centre, y + 1, a, e) && a >= l && e <= r) {
                            gapRow = y;
                            g = centre;
                        }
                    }
                }
                afterBlack = black;
                if (to <= x)
                    break;
                x = to;
            }
        }
        int rightMoves = 0, leftMoves = 0;
        // Only a hole opening in the top quarter is followed; otherwise both move counts stay 0.
        if (gapRow >= 0 && gapRow <= top + (Hi + 2) / 4) {
            int from = 0, to = 0;
            RowRun(m_image, g, gapRow, from, to);
            int prevEnd = to, prevBlackEnd = 0;
            int a = 0, e = 0;
            RowRun(m_image, to, gapRow, a, e);
            prevBlackEnd = e;
            // The hole is followed down for at most a fifth of the height, with g moved to the
            // middle of each row's gap so that it keeps to a slanting hole.
            for (int y = gapRow + 1, n = 0; n < (Hi + 3) / 5 && y <= top + Hi / 2 - 1; ++y, ++n) {
                if (RowRun(m_image, g, y, from, to))
                    break;
                RowRun(m_image, to, y, a, e);
                // The row counts as a right move if either the gap's end or the far side of the
                // stroke beyond it moves right.
                const bool right = to > prevEnd || (e <= r && e > prevBlackEnd);
                rightMoves += right;
                leftMoves += to < prevEnd;
                prevEnd = to;
                prevBlackEnd = e;
                g = (from + to - 1) / 2;
            }
        }
        if (rightMoves >= Hi / 20)
            f[10].value = static_cast<double>(rightMoves - leftMoves) / ((Hi + 3) / 5);
    }

    rect = {static_cast<std::int16_t>(l), static_cast<std::int16_t>(top),
            static_cast<std::int16_t>(std::max(r, dotsRight)), static_cast<std::int16_t>(bottom)};
    const double confidence = ScoreFuzzyFeatures(f.data(), static_cast<int>(f.size()));
    // Clearing first ensures that no value of an earlier candidate is left behind in entries the
    // copy does not reach.
    m_clefFeatures = {};
    std::copy(f.begin(), f.end(), m_clefFeatures.begin());
    return confidence;
}

} // namespace jx
