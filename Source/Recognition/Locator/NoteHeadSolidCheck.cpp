// Whether a filled note head fills the head rectangle: nearly all black
// decides at once; otherwise seven shape features (width against the
// expected head, the outline rising to the middle and falling after it, the
// ink of the core, no tall strokes or holes inside) are rated together.
#include "Clefs/ClefTypes.h"
#include "Locator/LocNote.h"
#include "Locator/LocPage.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

namespace {

TShortRect ShortRect(int left, int top, int right, int bottom)
{
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

// White gaps of row y strictly between columns left and right.
int WhiteGapsBetween(const CRleImage& image, int y, int left, int right)
{
    int gaps = 0;
    for (int x = left; x <= right;) {
        int start = x, to = 0;
        const int white = image.GetRowRun(start, to, y);
        if (to <= x)
            break;
        if (white != 0 && x > left && to <= right)
            ++gaps;
        x = to;
    }
    return gaps;
}

} // namespace

int CLocNote::TestSolidHead(const std::int16_t* p, double& outScore, const CStaveParams& params)
{
    const CRleImage& image = page->GetImage();
    // Right and bottom exclusive.
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int W = rect.Width(), E = rect.Height();
    const int w1 = params.headWidthA, H = params.staveHeight;
    if (W <= 1 || E <= 1 || w1 <= 1)
        return 0;
    const int cx = (L + R) / 2;

    const int m = W - 3;
    long long inked = 0;
    for (int i = 1; i <= m; ++i)
        inked += p[i];
    if (m > 0 && inked > m * E * 0.975) {
        outScore = score = 1;
        return 1;
    }
    if (m > 0 && inked < m * E / 2)
        return 0;

    const double f0 = W < H / 4 ? static_cast<double>(W) / std::max(1, H / 4 + w1 - W - 1) : static_cast<double>(W) / w1;
    if (W < 3 * E / 4 || W < H / 6)
        return 0;

    // The outline: rising towards the middle from both ends.
    int rises = 0, falls = 0;
    for (int i = 1; i <= cx - 1 - L; ++i) {
        rises += p[i] > p[i - 1] ? 1 : 0;
        falls += p[i] < p[i - 1] ? 1 : 0;
    }
    for (int i = W - 2; i >= cx + 2 - L; --i) {
        rises += p[i + 1] < p[i] ? 1 : 0;
        falls += p[i] < p[i + 1] ? 1 : 0;
    }
    const double f1 = static_cast<double>(rises - falls) / W;

    // Ink of the middle columns.
    const int coreLeft = L + W / 4, coreRight = std::min(R - W / 4, R - 1);
    long long middle = 0;
    for (int x = coreLeft; x <= coreRight; ++x)
        middle += p[x - L];
    const double f3 = static_cast<double>(middle) / std::max(1, (coreRight - coreLeft + 1) * E);

    // The features read from the profile alone come first; the others cost
    // row and column walks. A head that could not pass with the features
    // not yet measured at their best is refused before they are measured.
    // Rounding is monotonic, so that best score bounds the one measured;
    // it stands as the score of the refused head.
    TFuzzyFeature features[8] = {
        {1.15, 0.6, 1.55, 0.75, 1.3, f0}, {1, -0.2, 1, -0.15, 1, f1},   {1, -0.15, 1, 0, 1, 0},
        {0.5, 0.6, 1, 0.8, 1, f3},        {1.75, 0.91, 1, 0.96, 1, 1}, {1, 0, 1.5, 0, 2.5, 0},
        {1.15, 0, 0.525, 0, 0.425, 0},    {},
    };
    const auto couldPass = [&] {
        const double best = ScoreFuzzyFeatures(features, 8);
        if (best > 0.85)
            return true;
        outScore = score = best;
        return false;
    };
    if (!couldPass())
        return 0;

    // The rows widen towards the turning row and narrow after it.
    const int inset = (E + 5) / 8;
    const int t = T + inset, b = B - 1 - inset;
    int good = 3, bad = 0;
    std::int16_t* rows = params.GetTrBuf(5);
    int minimum = 0, maximum = 0, average = 0;
    if (b - 1 >= t + 1) {
        std::fill(rows, rows + (b - t + 1), 0);
        image.GetRowProfile(ShortRect(L, t, R, b + 1), minimum, maximum, average, rows, image.RowData());
        good = 0;
        const int turn = side == 1 ? b + (3 * t - 3 * b - 6) / 8 : t + (3 * b - 3 * t + 6) / 8;
        const int mid = (b + t + 1) / 2;
        const auto between = [&](int i) { return (mid <= i && i <= turn) || (turn <= i && i <= mid); };
        for (int i = t + 1; i <= b - 1; ++i) {
            const int now = rows[i - t], before = rows[i - 1 - t];
            const bool rise = now > before, fall = now < before;
            if (i < turn) {
                good += rise ? 1 : 0;
                bad += fall && !between(i) ? 1 : 0;
            } else {
                good += fall ? 1 : 0;
                bad += rise && !between(i) ? 1 : 0;
            }
        }
        if (bad < 3)
            good += 3 - bad;
    }
    const double f2 = static_cast<double>(good - 2 * bad) / E;

    // The ink of the core, its rows and columns end-exclusive.
    const int coreTop = T + 2 * (E / 8), coreBottom = B - 2 * (E / 8) - 1;
    double f4 = 0;
    if (coreRight > coreLeft && coreBottom > coreTop) {
        std::fill(rows, rows + (coreBottom - coreTop), 0);
        image.GetRowProfile(ShortRect(coreLeft, coreTop, coreRight, coreBottom), minimum, maximum, average, rows,
                            image.RowData());
        int sum = 0;
        for (int y = 0; y < coreBottom - coreTop; ++y)
            sum += rows[y];
        f4 = static_cast<double>(sum) / ((coreRight - coreLeft) * (coreBottom - coreTop));
    }

    features[2].value = f2;
    features[4].value = f4;
    if (!couldPass())
        return 0;

    // Tall strokes through the head (a stem or barline it touches) and
    // rows broken into pieces.
    CRect wide(L - W / 8, T - E / 2, R + W / 8, B + E / 2);
    wide &= CRect(0, 0, image.GetWidth(), image.GetHeight());
    int f5 = 0;
    const int ww = wide.Width(), wh = wide.Height();
    std::int16_t* cols = params.GetTrBuf(5);
    if (ww > 0 && wh > 0) {
        std::fill(cols, cols + ww, 0);
        image.GetColumnProfile(ShortRect(wide.left, wide.top, wide.right, wide.bottom), minimum, maximum, average, cols,
                               image.ColumnData());
        const int tall = (7 * wh + 4) / 8;
        bool inTall = false;
        for (int i = std::max(2, (W + 2) / 4 + 1); i < ww - (W + 2) / 4 - 1; ++i) {
            if (cols[i] < tall) {
                inTall = false;
                continue;
            }
            if (!inTall && E / 2 + (cols[i - 1] + cols[i - 2]) / 2 < (cols[i] + cols[i + 1]) / 2)
                f5 += 2;
            inTall = true;
        }
    }
    for (int y = T; y < B; ++y)
        f5 += WhiteGapsBetween(image, y, L, R - 1) > 2 ? 1 : 0;

    // The side away from the stem: rows that do not reach it, and holes in
    // the anchored quarter's columns.
    int open = 0;
    const int probe = side == 1 ? R - W / 4 : L + W / 4;
    for (int y = T; y < B; ++y) {
        int from = probe, to = 0;
        const int white = image.GetRowRun(from, to, y);
        if (white != 0 || (side == 1 ? to - 1 < R - 1 : from > L + 2))
            ++open;
    }
    const int midRow = (wide.top + wide.bottom - 1) / 2;
    for (int x = side == 1 ? R - W / 4 : L; x <= (side == 1 ? R - 1 : L + W / 4); ++x) {
        int from = midRow, to = 0;
        const int white = image.GetColumnRun(x, from, to);
        if (white == 0 && from < 0)
            continue;
        if (from > T + (E + 4) / 8 && to - 1 < B - (E + 4) / 8)
            open += 2;
    }
    const double f6 = static_cast<double>(open) / E;

    features[5].value = f5;
    features[6].value = f6;
    outScore = score = ScoreFuzzyFeatures(features, 8);
    return score > 0.85 ? 1 : 0;
}

} // namespace jx
