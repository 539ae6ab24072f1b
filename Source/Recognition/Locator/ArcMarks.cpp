// Marks traced from an apex down (or up) two arms: the fermata, an arc
// with a dot in its opening, and the wedges of the strong accent and the
// up-bow, two straight strokes meeting at a point. Both are read from the
// run-length image alone; the edge lists live in the caller's buffer.
#include "Locator/MarkProbe.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>

namespace jx {
namespace {

// The black row run through (x, y): its width, 0 for white.
int RowRunAt(const CRleImage& image, int x, int y, int& from, int& to)
{
    from = x;
    to = 0;
    if (y < 0 || y >= image.GetHeight() || x < 0 || x >= image.GetWidth() || image.GetRowRun(from, to, y) != 0)
        return 0;
    return to - from;
}

int EdgeLeft(const std::int16_t* arm, int i) { return arm[2 * i]; }
int EdgeRight(const std::int16_t* arm, int i) { return arm[2 * i + 1]; }

// +8 per pixel an arm's outer edge moves outward from row to row, +1 for
// no move, -10 per pixel inward.
int OutwardScore(const std::int16_t* arm, int rows, bool leftArm)
{
    int score = 0;
    for (int i = 1; i < rows; ++i) {
        const int delta = leftArm ? EdgeLeft(arm, i - 1) - EdgeLeft(arm, i) : EdgeRight(arm, i) - EdgeRight(arm, i - 1);
        score += delta > 0 ? 8 * delta : delta == 0 ? 1 : 10 * delta;
    }
    return score;
}

// Rows whose outer edges lie within a factor 2 of each other around the
// doubled centre column.
int BalancedRows(const TArcTrace& arc, int centre2)
{
    int balanced = 0;
    for (int i = 0; i < arc.rows; ++i) {
        const int dl = centre2 - 2 * EdgeLeft(arc.left, i);
        const int dr = 2 * EdgeRight(arc.right, i) - centre2;
        if (dl > 0 && dr > 0 && dl <= 2 * dr && dr <= 2 * dl)
            ++balanced;
    }
    return balanced;
}

// How many of the 2N edges differ between the arms.
int DifferingEdges(const TArcTrace& arc)
{
    int differ = 0;
    for (int i = 0; i < arc.rows; ++i)
        differ += (EdgeLeft(arc.left, i) != EdgeLeft(arc.right, i)) + (EdgeRight(arc.left, i) != EdgeRight(arc.right, i));
    return differ;
}

// Rounded mean run width of the arm after the rows both arms share.
int MeanWidth(const std::int16_t* arm, int common, int rows)
{
    int sum = 0;
    for (int i = common; i < rows; ++i)
        sum += EdgeRight(arm, i) - EdgeLeft(arm, i) + 1;
    const int n = rows - common;
    return n > 0 ? (2 * sum + 1) / (2 * n) : 0;
}

// Both arms' mean widths after their common part, when they are within a
// factor 2 of each other.
bool ArmWidths(TArcTrace& arc)
{
    int common = 0;
    while (common < arc.rows && EdgeLeft(arc.left, common) == EdgeLeft(arc.right, common)
           && EdgeRight(arc.left, common) == EdgeRight(arc.right, common))
        ++common;
    arc.widthLeft = MeanWidth(arc.left, common, arc.rows);
    arc.widthRight = MeanWidth(arc.right, common, arc.rows);
    return arc.widthLeft > 0 && arc.widthRight > 0 && arc.widthLeft <= 2 * arc.widthRight
           && arc.widthRight <= 2 * arc.widthLeft;
}

// Arms within 2 : 3 of each other; N their shorter length made even; the
// span between their last outer edges.
bool CompareArms(TArcTrace& arc)
{
    const int l = arc.leftLength, r = arc.rightLength;
    if (3 * l < 2 * r || 3 * r < 2 * l)
        return false;
    arc.rows = std::min(l, r) & ~1;
    if (arc.rows < 2)
        return false;
    arc.spanLeft = EdgeLeft(arc.left, arc.rows - 1);
    arc.spanRight = EdgeRight(arc.right, arc.rows - 1);
    return arc.spanLeft < arc.apexX && arc.apexX < arc.spanRight;
}

// The straight line from the apex to the arm's end crosses the arm's run
// in at least 2N / 3 rows.
bool IsStraight(const TArcTrace& arc, const std::int16_t* arm)
{
    const int last = arc.rows - 1;
    const int endX = (EdgeLeft(arm, last) + EdgeRight(arm, last)) / 2;
    int inside = 0;
    for (int i = 0; i <= last; ++i) {
        const int x = arc.apexX + (endX - arc.apexX) * i / std::max(1, last);
        if (EdgeLeft(arm, i) <= x && x <= EdgeRight(arm, i))
            ++inside;
    }
    return 3 * inside >= 2 * arc.rows;
}

int RowFromApex(const TArcTrace& arc, bool apexUp, int offset) { return arc.apexY + (apexUp ? offset : -offset); }

bool RowInBand(const TShortRect& band, int y) { return y >= band.top && y < band.bottom; }

} // namespace

int CPageRecognizer::FindLongestColumnRun(int xFrom, int xTo, int y, int mode, int limit, bool below) const
{
    const auto length = [&](int x) {
        int from = y, to = 0;
        if (x < 0 || x >= m_image.GetWidth() || m_image.GetColumnRun(x, from, to) != 0)
            return 0;
        const int n = below ? to - y : y - from + 1;
        return n >= limit ? 0 : n;
    };
    int best = xFrom, bestLength = 0;
    if (mode == 0) {
        // From the middle outward, the first strictly longest.
        const int middle = (xFrom + xTo) / 2;
        for (int d = 0; middle - d >= xFrom || middle + d <= xTo; ++d)
            for (int x : {middle - d, middle + d}) {
                if (x < xFrom || x > xTo || (d > 0 && x == middle))
                    continue;
                if (const int n = length(x); n > bestLength) {
                    best = x;
                    bestLength = n;
                }
                if (d == 0)
                    break;
            }
        return best;
    }
    for (int x = xFrom; x <= xTo; ++x) {
        const int n = length(x);
        if (n > bestLength || (mode > 0 && n > 0 && n == bestLength)) {
            best = x;
            bestLength = n;
        }
    }
    return best;
}

int CPageRecognizer::FindLongestRunBelow(int xFrom, int xTo, int y, int mode, int limit) const
{
    return FindLongestColumnRun(xFrom, xTo, y, mode, limit, true);
}

int CPageRecognizer::FindLongestRunAbove(int xFrom, int xTo, int y, int mode, int limit) const
{
    return FindLongestColumnRun(xFrom, xTo, y, mode, limit, false);
}

bool CPageRecognizer::ClimbToApex(int x, int runFrom, int runTo, bool apexUp, int b, int& apexX, int& apexY) const
{
    const int away = apexUp ? 1 : -1;
    int y = apexUp ? runFrom : runTo - 1;
    int from = 0, to = 0;
    // Off the stave line or other wide ink the run may start in.
    for (;; y += away) {
        if (RowRunAt(m_image, x, y, from, to) == 0)
            return false;
        if (to - from < 3 * b)
            break;
    }
    for (int steps = 0; steps < m_image.GetHeight(); ++steps) {
        RowRunAt(m_image, x, y, from, to);
        x = apexUp ? FindLongestRunAbove(from, to - 1, y, 0, 3 * b) : FindLongestRunBelow(from, to - 1, y, 0, 3 * b);
        int nextFrom = 0, nextTo = 0;
        const int next = y - away;
        if (RowRunAt(m_image, x, next, nextFrom, nextTo) == 0 || nextTo - nextFrom > 3 * b)
            break;
        y = next;
    }
    apexX = x;
    apexY = y;
    return true;
}

int CPageRecognizer::TraceArm(int x, int y, bool apexUp, bool leftArm, int b, int maxRows, std::int16_t* edges) const
{
    const int away = apexUp ? 1 : -1;
    int previousLeft = x, previousRight = x;
    int rows = 0;
    for (;;) {
        int from = 0, to = 0;
        if (RowRunAt(m_image, x, y, from, to) == 0)
            return rows;
        if (rows >= maxRows)
            return -1;
        if (to - from > 2 * b) {
            // A stave line or a beam across the arm: the arm keeps its edges
            // and goes on near them.
            from = std::max(from, previousLeft - b);
            to = std::min(to, previousRight + b + 1);
        } else {
            previousLeft = from;
            previousRight = to - 1;
        }
        edges[2 * rows] = static_cast<std::int16_t>(previousLeft);
        edges[2 * rows + 1] = static_cast<std::int16_t>(previousRight);
        ++rows;
        const int third = std::max(1, (to - from) / 3);
        const int first = leftArm ? from : to - third;
        const int last = leftArm ? from + third - 1 : to - 1;
        x = apexUp ? FindLongestRunBelow(first, last, y, leftArm ? -1 : 1, 3 * b)
                   : FindLongestRunAbove(first, last, y, leftArm ? -1 : 1, 3 * b);
        y += away;
    }
}

bool CPageRecognizer::TraceArc(const TShortRect& band, bool apexUp, int b, int runFrom, int runTo,
                               std::int16_t* edges, TArcTrace& arc) const
{
    const int centre = (band.left + band.right) / 2;
    if (!ClimbToApex(centre, runFrom, runTo, apexUp, b, arc.apexX, arc.apexY))
        return false;
    int from = 0, to = 0;
    if (RowRunAt(m_image, arc.apexX, arc.apexY, from, to) > b)
        return false;
    const int middle = (from + to - 1) / 2;
    if (middle < band.left || middle >= band.right)
        return false;
    const int height = band.bottom - band.top;
    arc.left = edges;
    arc.right = edges + 2 * (height + 1);
    arc.leftLength = TraceArm(arc.apexX, arc.apexY, apexUp, true, b, height, arc.left);
    arc.rightLength = TraceArm(arc.apexX, arc.apexY, apexUp, false, b, height, arc.right);
    return arc.leftLength > 0 && arc.rightLength > 0;
}

template <typename Shape>
bool CPageRecognizer::ForEachArc(const TShortRect& band, bool apexUp, int b, std::int16_t* edges, Shape&& shape) const
{
    const int centre = (band.left + band.right) / 2;
    for (int y = band.top; y < band.bottom;) {
        int from = y, to = 0;
        const int white = m_image.GetColumnRun(centre, from, to);
        if (to <= y)
            break;
        y = to;
        TArcTrace arc;
        if (white != 0 || !TraceArc(band, apexUp, b, from, to, edges, arc) || !CompareArms(arc))
            continue;
        // Both arms move away from each other.
        const int n = arc.rows;
        if (OutwardScore(arc.left, n, true) < 2 * n || OutwardScore(arc.right, n, false) < 2 * n)
            continue;
        if (shape(arc))
            return true;
    }
    return false;
}

bool CPageRecognizer::DetectFermata(const TShortRect& band, bool apexUp, const TMarkProbe& probe, TShortRect& out,
                                    int widths[2]) const
{
    widths[0] = widths[1] = 0;
    const int a = probe.a, b = probe.b;
    const int height = band.bottom - band.top;
    std::int16_t* dotOutline = probe.outline + 4 * (height + 1);
    return ForEachArc(band, apexUp, b, probe.outline, [&](TArcTrace& arc) {
        const int n = arc.rows;
        const int span = arc.spanRight - arc.spanLeft + 1;
        if (2 * n < a || span < b || span > 4 * b || !RowInBand(band, RowFromApex(arc, apexUp, n / 2)))
            return false;
        if (2 * BalancedRows(arc, arc.spanLeft + arc.spanRight) <= n)
            return false;
        // A straight stroke has both arms on the same pixels.
        if (5 * DifferingEdges(arc) < 3 * n || !ArmWidths(arc))
            return false;
        // The dot in the arc's opening: from half-way down the arms, where
        // they have left the opening's columns, to a little past their ends.
        const int innerLeft = EdgeRight(arc.left, n / 2) + 1;
        const int innerRight = EdgeLeft(arc.right, n / 2);
        const int nearRow = RowFromApex(arc, apexUp, n / 2);
        const int farRow = RowFromApex(arc, apexUp, n + n / 4);
        const TShortRect window{static_cast<std::int16_t>(innerLeft), static_cast<std::int16_t>(std::min(nearRow, farRow)),
                                static_cast<std::int16_t>(innerRight),
                                static_cast<std::int16_t>(std::max(nearRow, farRow) + 1)};
        if (window.right <= window.left || window.bottom <= window.top)
            return false;
        TShortRect dot{};
        if (DetectRoundDot(window, probe.profile, dotOutline, 2, span, 0, dot) == 0)
            return false;
        out.left = static_cast<std::int16_t>(arc.spanLeft);
        out.right = static_cast<std::int16_t>(arc.spanRight + 1);
        if (apexUp) {
            out.top = static_cast<std::int16_t>(arc.apexY);
            out.bottom = static_cast<std::int16_t>(std::max(arc.apexY + n, static_cast<int>(dot.bottom)));
        } else {
            out.top = static_cast<std::int16_t>(std::min(arc.apexY - n + 1, static_cast<int>(dot.top)));
            out.bottom = static_cast<std::int16_t>(arc.apexY + 1);
        }
        widths[0] = arc.widthLeft;
        widths[1] = arc.widthRight;
        return true;
    });
}

bool CPageRecognizer::DetectWedge(const TShortRect& band, bool apexUp, const TMarkProbe& probe, TShortRect& out,
                                  int widths[2]) const
{
    widths[0] = widths[1] = 0;
    const int a = probe.a, b = probe.b;
    return ForEachArc(band, apexUp, b, probe.outline, [&](TArcTrace& arc) {
        const int n = arc.rows;
        const int span = arc.spanRight - arc.spanLeft + 1;
        if (n < a || 2 * span < b || span > 3 * b || 2 * span > 3 * (band.right - band.left)
            || !RowInBand(band, RowFromApex(arc, apexUp, n / 2)))
            return false;
        if (2 * BalancedRows(arc, 2 * arc.apexX) <= n)
            return false;
        if (!IsStraight(arc, arc.left) || !IsStraight(arc, arc.right))
            return false;
        out.left = static_cast<std::int16_t>(arc.spanLeft);
        out.right = static_cast<std::int16_t>(arc.spanRight + 1);
        out.top = static_cast<std::int16_t>(apexUp ? arc.apexY : arc.apexY - n + 1);
        out.bottom = static_cast<std::int16_t>(apexUp ? arc.apexY + n : arc.apexY + 1);
        // A single stroke traced twice is no wedge; the probes refuse it.
        if (5 * DifferingEdges(arc) < 3 * n) {
            widths[0] = widths[1] = -1;
            return true;
        }
        ArmWidths(arc);
        widths[0] = arc.widthLeft;
        widths[1] = arc.widthRight;
        return true;
    });
}

} // namespace jx
