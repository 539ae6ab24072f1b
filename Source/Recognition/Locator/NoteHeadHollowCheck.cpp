// Whether an open note head fills the head rectangle. A first stage rates
// its width, its ink and the balance of its halves; a head that passes has
// its hole traced column by column (from both sides when a stave line
// splits the hole) and the hole's outline rated.
#include "Clefs/ClefTypes.h"
#include "Locator/LocNote.h"
#include "Locator/LocPage.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

// The top and bottom edge of the hole in one column; -1 for an edge not
// found.
struct THoleColumn {
    int top = -1;
    int bottom = -1;
};

} // namespace

int CLocNote::TestHollowHead(const std::int16_t* p, const CStaveParams& params, int* hollowStage)
{
    const CRleImage& image = page->GetImage();
    // Right and bottom exclusive.
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int W = rect.Width(), E = rect.Height();
    const int w2 = params.headWidthB;
    if (W <= 1 || E <= 1 || w2 <= 1)
        return 0;
    if (hollowStage != nullptr)
        *hollowStage = 0;
    const int cx = (L + R) / 2, cy = (T + B) / 2;
    const int c = position & 1;

    // ---- First stage: width, ink and the balance of the halves.
    const double f0 = static_cast<double>(W) / w2;
    const int h = W / 8, m = W - 2 * h;
    long long leftSum = 0, rightSum = 0;
    for (int i = h; i <= W - h - 1; ++i)
        (i < W / 2 ? leftSum : rightSum) += p[i];
    const long long total = leftSum + rightSum;
    const int lineInk = params.staveInfo != nullptr ? params.staveInfo->lineInk : 0;
    // On a line the line's own ink is no part of the head.
    const long long ink = c == 1 ? total : std::max<long long>(total - static_cast<long long>((lineInk + 3) / 10) * m, 0);
    const double f1 = m > 0 ? static_cast<double>((ink + m / 2) / m) / E : 0;
    const long long leftMean = W / 2 - h > 0 ? leftSum / (W / 2 - h) : 0;
    const long long rightMean = W - W / 2 - h > 0 ? rightSum / (W - W / 2 - h) : 0;
    const double f2 = leftMean != 0 && rightMean != 0
                          ? static_cast<double>(std::min(leftMean, rightMean)) / std::max(leftMean, rightMean)
                          : 0;
    // The leaks are the first stage's costly feature: a head that could
    // not pass with none is refused before they are counted (rounding is
    // monotonic, so that best score bounds the one counted, and stands as
    // the refused head's score).
    TFuzzyFeature first[5] = {
        {1, 0.66, 1.5, 0.75, 1.25, f0}, {1, 0.2, 0.9, 0.25, 0.75, f1}, {1, 0.44, 1, 0.66, 1, f2},
        {1, 0, 0.33, 0, 0.25, 0},       {},
    };
    score = ScoreFuzzyFeatures(first, 5);
    if (score < 0.75)
        return 0;
    // Rows whose white reaches out of the head: an open shape, no ring.
    const int u = (W + 3) / 5;
    const int probe = side == 1 ? R - u : L + u;
    const int limit = side == 1 ? L + u : R - u;
    int leaks = 0;
    for (int y = T; y < B; ++y) {
        int f = probe, g = 0;
        if (image.GetRowRun(f, g, y) != 0) {
            if (side == 1) {
                leaks += f < L - 2 ? 1 : 0;
                leaks += g > R + 2 && f < cx ? 1 : 0;
                if (limit < f) {
                    int from = f - 1, to = 0;
                    if (image.GetRowRun(from, to, y) == 0 && from > limit)
                        ++leaks;
                }
            } else {
                leaks += g > R + 2 ? 1 : 0;
                leaks += f < L - 2 && cx < g ? 1 : 0;
                if (g < limit) {
                    int from = g, to = 0;
                    if (image.GetRowRun(from, to, y) == 0 && to < limit)
                        ++leaks;
                }
            }
        } else if (side == 0 && y > cy && f > L + 2) {
            ++leaks;
        }
    }
    first[3].value = static_cast<double>(leaks) / E;
    score = ScoreFuzzyFeatures(first, 5);
    if (score < 0.75)
        return 0;
    if (hollowStage != nullptr)
        *hollowStage = 1;

    // ---- The hole traced from the left, low in the head.
    std::vector<THoleColumn> hole;
    hole.reserve(static_cast<std::size_t>(W));
    int j0 = -1, repaired = 0;
    {
        int y = B - E / 4, before = y;
        bool retried = false;
        for (int j = 3; j < W;) {
            int f = y, g = 0;
            if (image.GetColumnRun(L + j, f, g) != 0) {
                if (hole.empty() && j >= W / 2)
                    return 0;
                if (hole.empty())
                    j0 = j;
                hole.push_back({f, g});
                const int f2c = std::max(f, T), g2c = std::min(g, B);
                if (retried) {
                    ++repaired;
                    y = T < f2c && g2c < B ? (f2c + g2c) / 2 : before;
                } else {
                    y = (f2c + g2c) / 2;
                }
                retried = false;
                ++j;
                continue;
            }
            if (!retried && y > cy + 2) {
                // Ink low in the column: try one row higher.
                before = y;
                --y;
                retried = true;
                continue;
            }
            if (!hole.empty())
                break;
            if (retried)
                y = before;
            retried = false;
            ++j;
        }
    }
    if (hole.empty())
        return 0;
    int n = static_cast<int>(hole.size());

    // ---- On a line the line splits the hole: its upper half traced from
    // the right, high in the head.
    int repairedRight = 0;
    if (c == 0) {
        for (THoleColumn& column : hole)
            column.top = cy;
        int y = T + E / 4 - 1, before = y;
        bool retried = false, started = false;
        int j1 = 0, q = 0;
        for (int j = W - 4; j >= 0;) {
            int f = y, g = 0;
            if (image.GetColumnRun(L + j, f, g) != 0) {
                if (!started) {
                    if (j <= (W + 1) / 2)
                        break;
                    started = true;
                    j1 = j;
                    q = j1 - j0;
                    if (q > static_cast<int>(hole.size()))
                        hole.resize(static_cast<std::size_t>(q), {-1, -1});
                }
                if (--q < 0)
                    break;
                THoleColumn& column = hole[static_cast<std::size_t>(q)];
                column.top = f;
                if (q >= n) {
                    if (g < cy) {
                        column.bottom = cy;
                        ++repairedRight;
                    } else {
                        column.bottom = g;
                    }
                }
                const int f2c = std::max(f, T), g2c = std::min(g, B);
                if (retried) {
                    ++repairedRight;
                    y = T < f2c && g2c < B ? (f2c + g2c + 1) / 2 : before;
                } else {
                    y = (f2c + g2c + 1) / 2;
                }
                retried = false;
                --j;
                continue;
            }
            if (!retried && g < cy - 2) {
                // Ink high in the column: try below it.
                before = y;
                y = g;
                retried = true;
                continue;
            }
            if (started)
                break;
            if (retried)
                y = before;
            retried = false;
            --j;
        }
        if (started) {
            // Columns the right trace did not reach beyond the left one's.
            for (int k = n; k < std::max(q, n) && k < static_cast<int>(hole.size()); ++k)
                hole[static_cast<std::size_t>(k)] = {-1, -1};
            const int reach = j1 - j0;
            for (int k = n; k < reach && k < static_cast<int>(hole.size()); ++k) {
                if (hole[static_cast<std::size_t>(k)].bottom == -1)
                    hole[static_cast<std::size_t>(k)].bottom = cy;
            }
            if (reach > n) {
                repaired += reach - n;
                n = reach;
            }
        }
        if (n == 0)
            return 0;
    }
    hole.resize(static_cast<std::size_t>(n), {-1, -1});

    // ---- The hole's outline: inside the head, its top rising to the
    // middle and falling after it, its bottom the other way round.
    int inside = 0;
    for (const THoleColumn& column : hole) {
        inside += column.top != -1 && column.top >= T - 2 ? 1 : 0;
        inside += column.bottom != -1 && column.bottom <= B + 2 ? 1 : 0;
    }
    inside /= 2;
    const double f4 = c == 1 ? static_cast<double>(inside) / W
                             : std::min(static_cast<double>(inside + (W + 4) / 8) / W, 0.95);
    const int J = (3 * E + 4) / 8, K = W / 20 < 2 ? 1 : 2;
    int good = (repairedRight + 1) / 2, bad = 0, leak = 0;
    for (int k = n - 2; k >= 0; --k) {
        const int top = hole[static_cast<std::size_t>(k)].top, next = hole[static_cast<std::size_t>(k + 1)].top;
        if (top == -1)
            continue;
        if (top < T - J) {
            ++leak;
        } else if (k >= n - K - 1) {
            good += top < next ? 1 : 0;
            bad += top > next ? 1 : 0;
        } else {
            good += top > next ? 1 : 0;
            bad += top < next ? 1 : 0;
        }
    }
    if (c == 0 && bad < 3)
        good = std::min(good - bad + 3, n);
    const double f5 = (good - bad - 1.5 * leak) / E;
    good = (repaired + 1) / 2;
    bad = leak = 0;
    for (int k = 1; k < n; ++k) {
        const int bottom = hole[static_cast<std::size_t>(k)].bottom, before = hole[static_cast<std::size_t>(k - 1)].bottom;
        if (bottom > B + J) {
            ++leak;
        } else if (k <= K) {
            good += bottom > before ? 1 : 0;
            bad += bottom < before ? 1 : 0;
        } else {
            good += bottom < before ? 1 : 0;
            bad += bottom > before ? 1 : 0;
        }
    }
    const double f6 = (good - bad - 1.5 * leak) / E;

    TFuzzyFeature second[8] = {
        first[0], first[1], first[2], first[3], {1, 0.33, 1, 0.5, 0.95, f4}, {1, 0.1, 1, 0.25, 1, f5},
        {1, 0.1, 1, 0.25, 1, f6}, {},
    };
    score = ScoreFuzzyFeatures(second, 8);
    if (score <= 0.9)
        return 0;
    solid = 0;
    return 1;
}

} // namespace jx
