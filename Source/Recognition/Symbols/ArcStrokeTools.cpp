// Thin strokes followed column by column: the strokes that leave a note
// head towards an arc's end, whether a stroke reaches that end, and the
// ends of a thin horizontal line. A stroke ends where it fades out, where
// it runs onto a stave line, or where it runs into something thick.
#include "Symbols/LocArches.h"

#include "Symbols/ArcGeometry.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RectHelpers.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace jx {

namespace {

// Both edges must be lower at end B than at end A. A stroke with one level edge counts as not
// going down.
bool ArcGoesDown(const CLocArches::TStroke& s) { return s.topA < s.topB && s.bottomA < s.bottomB; }

bool ArcIsEmptyStroke(const CLocArches::TStroke& s) { return s.bottomA < s.topA || s.bottomB < s.topB; }

} // namespace

// Hands the rows of the given runs to the run-length image as a flat list and gets back the runs
// of column x that connect to them. The result is emptied first, so out must not be the vector
// passed as runs; the callers keep a separate one and swap.
void CLocArches::ConnectedRuns(const std::vector<TRunPair>& runs, int x, std::vector<TRunPair>& out,
                               const TXYWHRect* clip) const
{
    out.clear();
    std::vector<std::int32_t> intervals, found;
    for (const TRunPair& run : runs) {
        intervals.push_back(run.top);
        intervals.push_back(run.bottom);
    }
    const std::int32_t box[4] = {clip ? clip->x : 0, clip ? clip->y : 0, clip ? clip->width : 0,
                                 clip ? clip->height : 0};
    Image().ListColumnRuns(intervals, x, found, box, 0, true);
    for (std::size_t k = 0; k + 1 < found.size(); k += 2)
        out.push_back({found[k], found[k + 1]});
}

// Returns the row of the stave line that the rows top to bottom run onto, or -1. A line inside the
// rows wins at once. A line beside them counts only when it is close and shows no ink of its own
// apart from the stroke.
int CLocArches::StaveLineNear(int top, int bottom, int x) const
{
    const TStaveLines lines = StaveLinesAt(*m_pStaveInfo, x);
    int nearest = -1, distance = INT_MAX;
    for (int k = 0; k < std::min(5, lines.lineCount); ++k) {
        const int y = lines.y[static_cast<std::size_t>(k)];
        if (top <= y && y <= bottom)
            return y;
        const int d = std::min(std::abs(bottom - y), std::abs(top - y));
        if (d < distance) {
            distance = d;
            nearest = y;
        }
    }
    // A spacing of 20 gives 22 / 5 = 4, so a line up to 3 rows away still counts.
    const int tol = std::max(3, (m_pStaveInfo->spacing + 2) / 5);
    if (nearest < 0 || distance >= tol)
        return -1;
    const TRun at = ColumnRun(x, nearest);
    if (at.black)
        return -1;
    // The line's row is white here, so at.from - 1 and at.to are the nearest black rows above and
    // below. Near ink outside the stroke is taken for the line itself. With the line at 100,
    // tolerance 4 and stroke rows 102 to 104, a white run from 90 to 101 returns 100; ink at row
    // 98 would return -1.
    if ((at.from - 1 < top || at.from - 1 > bottom) && std::abs(at.from - 1 - nearest) <= tol)
        return -1;
    return (top <= at.to && at.to <= bottom) || std::abs(at.to - nearest) > tol ? nearest : -1;
}

// Walks from the start run in direction d, 1 or -1, replacing the current runs by the connected
// runs of the next column. The status tells why it stopped: 0 when the ink or the page ended, 2 at
// a stave line, 3 at something thick.
CLocArches::TStroke CLocArches::FollowStroke(const TSegment& start, int d, int& status)
{
    const int S = m_pStaveInfo->spacing;
    std::vector<TRunPair> current{{start.top, start.bottom}}, previous, next;
    int x = start.x;
    for (;;) {
        // The height runs from the topmost to the lowest run, gaps included, so a spreading fork
        // also stops the walk. A spacing of 20 sets the limit at 83 / 6 = 13 rows.
        if (current.back().bottom - current.front().top + 1 >= (4 * S + 3) / 6) {
            status = 3;
            break;
        }
        if (StaveLineNear(current.front().top, current.back().bottom, x) != -1) {
            status = 2;
            break;
        }
        // Recorded only after both tests, so the column that stops a walk is not marked as visited
        // by it.
        m_visited.push_back({current.front().top, current.back().bottom, x});
        if (x + d < 0 || x + d >= Image().GetWidth()) {
            status = 0;
            break;
        }
        ConnectedRuns(current, x + d, next);
        if (next.empty()) {
            status = 0;
            break;
        }
        previous.swap(current);
        current.swap(next);
        x += d;
    }
    TStroke stroke;
    // After a fade the current runs are the last inked ones. After status 2 or 3 they belong to
    // the obstacle, so the rows come from the column before, while x is the stopping column. A
    // walk stopped in its first column has no previous runs.
    const std::vector<TRunPair>& last = status == 0 ? current : previous;
    if (last.empty())
        return stroke;
    stroke = {start.top, start.bottom, start.x, last.front().top, last.back().bottom, x};
    // A walk to the left is turned round so that A is the left end, which ArcGoesDown and
    // StrokeReachesEnd count on.
    if (x < start.x)
        stroke = {stroke.topB, stroke.bottomB, stroke.xB, stroke.topA, stroke.bottomA, stroke.xA};
    return stroke;
}

// Starts a walk from each ink run of the box that no earlier walk has covered, beginning at the
// box's left side for d = 1 and at its right side for d = -1. Strokes that fade out are dropped,
// yet their columns stay in m_visited, which serves one call only.
void CLocArches::CollectStrokes(const TXYWHRect& box, int d, std::vector<TStroke>& out)
{
    m_visited.clear();
    out.clear();
    for (int k = 0; k < box.width; ++k) {
        const int x = d > 0 ? box.x + k : box.x + box.width - 1 - k;
        for (int y = box.y; y < box.y + box.height;) {
            const TRun run = ColumnRun(x, y);
            // A run that does not get past y would keep the loop on the same row for ever.
            if (run.to <= y)
                break;
            if (run.black && run.from >= box.y) {
                const bool visited = std::any_of(m_visited.begin(), m_visited.end(), [&](const TSegment& v) {
                    return v.x == x && v.top <= run.to - 1 && run.from <= v.bottom;
                });
                if (!visited) {
                    int status = 0;
                    const TStroke stroke = FollowStroke({run.from, run.to - 1, x}, d, status);
                    if (!ArcIsEmptyStroke(stroke) && (status == 2 || status == 3))
                        out.push_back(stroke);
                }
            }
            y = run.to;
        }
    }
}

bool CLocArches::StrokeReachesEnd(const TStroke& stroke, CPoint e, int d, bool cap) const
{
    // Leaving the left head a cup's stroke goes down and a cap's up;
    // reaching the right head the other way round.
    if (ArcGoesDown(stroke) != ((d > 0) != cap))
        return false;
    // The walk starts at the stroke's head end, A for d = 1 and B for d = -1, and stays in a box
    // with that end and e at opposite corners. Connected ink must lead through each column up to
    // e.x, where one of the runs must hold e's row.
    const int baseX = d > 0 ? stroke.xA : stroke.xB;
    const int baseTop = d > 0 ? stroke.topA : stroke.topB;
    const int baseBottom = d > 0 ? stroke.bottomA : stroke.bottomB;
    TXYWHRect box;
    box.width = (e.x - baseX) * d + 1;
    box.height = cap ? baseBottom - e.y + 1 : e.y - baseTop + 1;
    if (box.width <= 0 || box.height <= 0)
        return false;
    box.x = std::min(baseX, e.x);
    box.y = cap ? e.y : baseTop;
    std::vector<TRunPair> runs{{baseTop, baseBottom}}, next;
    for (int x = baseX + d; x >= box.x && x < box.x + box.width; x += d) {
        ConnectedRuns(runs, x, next, &box);
        if (next.empty())
            return false;
        runs.swap(next);
    }
    return std::any_of(runs.begin(), runs.end(), [&](const TRunPair& r) { return r.top <= e.y && e.y <= r.bottom; });
}

bool CLocArches::FindTiedNotePair(const CRect& apex, CPoint e1, CPoint e2, bool cap, const CLocNote*& a,
                                  const CLocNote*& b) const
{
    const CLocStave* stave = m_pPage->StaveAt(m_nCurrentStave);
    if (stave == nullptr)
        return false;
    const int S = m_pStaveInfo->spacing;
    const int span = e2.x - e1.x;
    CRect window(e1.x - span, 0, e1.x + 2 * span + 1, 0);
    if (cap) {
        window.top = apex.top;
        window.bottom = std::max(e1.y, e2.y) + 3 * S;
    } else {
        window.top = std::min(e1.y, e2.y) - 3 * S;
        window.bottom = apex.top;
    }
    m_pPage->ClipBoundsToPage(window);
    if (window.IsRectEmpty())
        return false;
    long long best = -1;
    for (int i = stave->GetStemCount() - 1; i >= 0; --i) {
        const CLocStem& stemA = *stave->GetStem(i);
        for (int k = 0; k < stemA.noteCount; ++k) {
            const CLocNote& first = stemA.notes[static_cast<std::size_t>(k)];
            const CRect& ha = first.rect;
            // The left head's own bounds first: the search for its partner
            // runs over every stem before it.
            if (ha.left < window.left || ha.right > window.right || ha.top < window.top || ha.bottom > window.bottom
                || ha.left > apex.left)
                continue;
            // The partner is the first note of equal position met going back through the stems. If
            // it fails the tests below, no further stem is tried for this head.
            const CLocNote* second = nullptr;
            for (int j = i - 1; j >= 0 && second == nullptr; --j) {
                const CLocStem& stemB = *stave->GetStem(j);
                for (int q = 0; q < stemB.noteCount && second == nullptr; ++q)
                    if (stemB.notes[static_cast<std::size_t>(q)].position == first.position)
                        second = &stemB.notes[static_cast<std::size_t>(q)];
            }
            if (second == nullptr)
                continue;
            const CRect& hb = second->rect;
            if (ha.right - 1 >= hb.left || hb.right > window.right || hb.right <= apex.right)
                continue;
            const long long cost = ArcDistance2(ArcHeadCentre(ha), e1) + ArcDistance2(ArcHeadCentre(hb), e2);
            if (best < 0 || cost < best) {
                best = cost;
                a = &first;
                b = second;
            }
        }
    }
    return best >= 0;
}

// Moves each arc end to the head end of the stroke that leaves its note, but only when ink joins
// that stroke to the old end. Without a pair of heads or of matching strokes both ends stay as
// they are.
void CLocArches::RefineEndsAtNotes(const CRect& apex, CPoint& e1, CPoint& e2, bool cap)
{
    const CLocNote* a = nullptr;
    const CLocNote* b = nullptr;
    if (!FindTiedNotePair(apex, e1, e2, cap, a, b))
        return;
    const int r = (3 * m_pStaveInfo->spacing + 1) / 2;
    // From each head's centre towards the other head, on the arc's side.
    const auto box = [&](const CRect& head, bool leftHead) {
        const int w = head.Width(), h = head.Height();
        const int cx = (2 * head.left - 1 + w) / 2, cy = (2 * head.top - 1 + h) / 2;
        TXYWHRect out{cx, cy, r + w / 2, r + h / 2};
        if (!leftHead)
            out.x = cx - out.width + 1;
        if (cap)
            out.y = cy - out.height + 1;
        m_pPage->ClipRectToPage(out);
        return out;
    };
    const TXYWHRect boxA = box(a->rect, true), boxB = box(b->rect, false);
    if (boxA.width <= 0 || boxA.height <= 0 || boxB.width <= 0 || boxB.height <= 0)
        return;
    std::vector<TStroke> fromA, fromB;
    CollectStrokes(boxA, 1, fromA);
    CollectStrokes(boxB, -1, fromB);
    for (const TStroke& p : fromA)
        for (const TStroke& q : fromB) {
            const int pTop = std::min(p.topA, p.topB), pBottom = std::max(p.bottomA, p.bottomB);
            const int qTop = std::min(q.topA, q.topB), qBottom = std::max(q.bottomA, q.bottomB);
            // The strokes must share rows and lean the right way: for a cap the left one must not
            // go down and the right one must, for a cup the reverse. The first such pair is the
            // last one tried, even if neither stroke reaches its end.
            if (pTop > qBottom || qTop > pBottom || ArcGoesDown(p) == cap || ArcGoesDown(q) != cap)
                continue;
            if (StrokeReachesEnd(p, e1, 1, cap))
                e1 = CPoint(p.xA, cap ? p.bottomA : p.topA);
            if (StrokeReachesEnd(q, e2, -1, cap))
                e2 = CPoint(q.xB, cap ? q.bottomB : q.topB);
            return;
        }
}

// Widens rect sideways to the ends of the line, starting from its bottom row; its top and bottom
// stay, though the walk may drift to other rows. With bridge set it jumps gaps of up to 2 columns
// on the left and 4 on the right.
void CLocArches::TraceLineEnds(CRect& rect, bool bridge, CPoint* left, CPoint* right) const
{
    const int thin = (2 * m_pStaveInfo->lineInk) / 5 + 2;
    // Outwards along the line, row by row of the column's run, as long as
    // the column stays thin.
    CPoint l(rect.left, rect.bottom);
    for (;;) {
        const TRun column = ColumnRun(l.x, l.y);
        if (!column.black || column.to - column.from >= thin)
            break;
        CPoint candidate = l;
        // Later rows overwrite the candidate, so the lowest row that leads on wins, not the
        // longest.
        for (int r = column.from; r < column.to; ++r) {
            const TRun row = RowRun(l.x, r);
            if (row.black && row.from < l.x) {
                candidate = CPoint(row.from, r);
            } else if (bridge && l.x > 0) {
                const TRun gap = RowRun(l.x - 1, r);
                if (!gap.black && gap.from > 0 && gap.to > gap.from && gap.to - gap.from < 3)
                    candidate = CPoint(gap.from - 1, r);
            }
        }
        if (candidate.x >= l.x)
            break;
        l = candidate;
    }
    CPoint rt(rect.right, rect.bottom);
    for (;;) {
        const TRun column = ColumnRun(rt.x - 1, rt.y);
        if (!column.black || column.to - column.from >= thin)
            break;
        CPoint candidate = rt;
        for (int r = column.from; r < column.to; ++r) {
            const TRun row = RowRun(rt.x - 1, r);
            if (row.black && row.to > rt.x) {
                candidate = CPoint(row.to, r);
            } else if (bridge && row.black) {
                const TRun gap = RowRun(row.to, r);
                // The right end is exclusive: a gap over columns 40 to 42 has gap.to = 43 and
                // gives 44, so the next round looks at column 43.
                if (!gap.black && gap.to > gap.from && gap.to - gap.from < 5)
                    candidate = CPoint(gap.to + 1, r);
            }
        }
        if (candidate.x <= rt.x)
            break;
        rt = candidate;
    }
    if (left != nullptr)
        *left = l;
    if (right != nullptr)
        *right = CPoint(rt.x, rt.y + 1);
    rect.left = l.x;
    rect.right = rt.x;
}

} // namespace jx
