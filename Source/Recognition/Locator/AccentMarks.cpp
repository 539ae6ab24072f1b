// The accent: two strokes that open to the left and meet at a vertex on
// the right, traced column by column through the run-length image.
#include "Locator/MarkProbe.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>

namespace jx {
namespace {

// The black run of column x that overlaps [top, bottom) nearest its
// middle (upper: the highest, lower: the lowest when several do); false
// when none does.
bool OverlappingRun(const CRleImage& image, int x, int top, int bottom, int pick, int& runTop, int& runBottom)
{
    if (x < 0 || x >= image.GetWidth())
        return false;
    bool found = false;
    const int middle = (top + bottom) / 2;
    int bestDistance = 0;
    for (int y = std::max(0, top - 1); y <= std::min(bottom, image.GetHeight() - 1);) {
        int from = y, to = 0;
        const int white = image.GetColumnRun(x, from, to);
        if (to <= y)
            break;
        if (white == 0) {
            const int distance = std::abs((from + to) / 2 - middle);
            const bool better = !found || (pick < 0 ? false : pick > 0 ? true : distance < bestDistance);
            if (better) {
                runTop = from;
                runBottom = to;
                bestDistance = distance;
                found = true;
            }
        }
        y = to;
    }
    return found;
}

int Top(const std::int16_t* arm, int i) { return arm[2 * i]; }
int Bottom(const std::int16_t* arm, int i) { return arm[2 * i + 1]; }

// One arm from the vertex leftwards: its column runs, pick -1 the upper
// and +1 the lower stroke where the two part.
int TraceAccentArm(const CRleImage& image, int vertex, int top, int bottom, int pick, int maxHeight, int maxColumns,
                   std::int16_t* arm)
{
    int n = 0;
    for (int x = vertex; n < maxColumns; --x) {
        int runTop = 0, runBottom = 0;
        if (!OverlappingRun(image, x, top, bottom, pick, runTop, runBottom) || runBottom - runTop > maxHeight)
            break;
        arm[2 * n] = static_cast<std::int16_t>(runTop);
        arm[2 * n + 1] = static_cast<std::int16_t>(runBottom);
        ++n;
        top = runTop;
        bottom = runBottom;
    }
    return n;
}

// Step scores along an edge of the arm: per pixel towards its side, no
// move, per pixel back.
int EdgeScore(const std::int16_t* arm, int n, bool upper)
{
    int score = 0;
    for (int i = 1; i < n; ++i) {
        const int move = upper ? Top(arm, i - 1) - Top(arm, i) : Bottom(arm, i) - Bottom(arm, i - 1);
        if (upper)
            score += move > 0 ? 12 * move : move == 0 ? 2 : 14 * move;
        else
            score += move > 0 ? 11 * move : move == 0 ? 2 : 12 * move;
    }
    return score;
}

// The line from the vertex to the arm's end lies in the arm's run in at
// least three quarters of the columns.
bool IsStraightArm(const std::int16_t* arm, int n)
{
    const int y0 = Top(arm, 0) + Bottom(arm, 0);   // doubled middles
    const int y1 = Top(arm, n - 1) + Bottom(arm, n - 1);
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        const int y2 = y0 + (y1 - y0) * i / std::max(1, n - 1);
        if (2 * Top(arm, i) <= y2 && y2 < 2 * Bottom(arm, i))
            ++inside;
    }
    return 4 * inside >= 3 * n;
}

} // namespace

bool CPageRecognizer::DetectAccent(const TShortRect& band, const TMarkProbe& probe, TShortRect& out) const
{
    const int a = probe.a, b = probe.b;
    const int width = band.right - band.left;
    const int height = band.bottom - band.top;
    const int centre = (band.left + band.right) / 2;
    std::int16_t* upper = probe.outline;
    std::int16_t* lower = probe.outline + 2 * (2 * width + 2);
    for (int y = band.top; y < band.bottom;) {
        int from = y, to = 0;
        const int white = m_image.GetColumnRun(centre, from, to);
        if (to <= y)
            break;
        y = to;
        int rowFrom = centre, rowTo = 0;
        if (white != 0 || from < band.top || to > band.bottom + a || m_image.GetRowRun(rowFrom, rowTo, from) != 0
            || rowTo - rowFrom > 2 * width)
            continue;
        // Along the stroke to the vertex.
        int x = centre, top = from, bottom = to;
        for (int runTop = 0, runBottom = 0; x - centre < 2 * width && OverlappingRun(m_image, x + 1, top, bottom, 0,
                                                                                   runTop, runBottom);) {
            ++x;
            top = runTop;
            bottom = runBottom;
        }
        const int vertex = x;
        const int lengthUp = TraceAccentArm(m_image, vertex, top, bottom, -1, height / 2, 2 * width + 1, upper);
        const int lengthDown = TraceAccentArm(m_image, vertex, top, bottom, 1, height / 2, 2 * width + 1, lower);
        if (lengthUp < 2 || lengthDown < 2 || lengthUp > 2 * lengthDown || lengthDown > 2 * lengthUp)
            continue;
        if (lengthUp == lengthDown) {
            int differ = 0;
            for (int i = 0; i < lengthUp; ++i)
                differ += (Top(upper, i) != Top(lower, i)) + (Bottom(upper, i) != Bottom(lower, i));
            if (3 * differ < 2 * lengthUp)
                continue;
        }
        const int n = std::min(lengthUp, lengthDown) & ~1;
        if (n < b - b / 4 || n > 3 * b || vertex - n / 2 < band.left || vertex - n / 2 >= band.right
            || vertex - n > band.right)
            continue;
        const int mid = n / 2, end = n - 1;
        if (!(Top(upper, 0) >= Top(upper, mid) && Top(upper, mid) >= Top(upper, end) && Top(upper, 0) > Top(upper, end)))
            continue;
        if (!(Bottom(lower, 0) <= Bottom(lower, mid) && Bottom(lower, mid) <= Bottom(lower, end)
              && Bottom(lower, 0) < Bottom(lower, end)))
            continue;
        if (EdgeScore(upper, n, true) <= 3 * n || EdgeScore(lower, n, false) <= 3 * n)
            continue;
        if (!IsStraightArm(upper, n) || !IsStraightArm(lower, n))
            continue;
        out.left = static_cast<std::int16_t>(vertex - n);
        out.right = static_cast<std::int16_t>(vertex + 1);
        out.top = static_cast<std::int16_t>(Top(upper, end));
        out.bottom = static_cast<std::int16_t>(Bottom(lower, end));
        return true;
    }
    return false;
}

} // namespace jx
