// Hairpins: a long run on one line of a wedge is followed down to the
// vertex, the other line is followed away from it, and the wedge is kept
// when its two lines are about as long, it stands in a gap between staves
// clear of their lines, and its inside is white up to where the lines meet.
#include "Symbols/LocArches.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

bool HairpinSameRect(const CRect& a, const CRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Runs on two rows of a wedge's thick upper line both lead to it, the one
// a row lower or higher than the other: rects a pixel apart are one wedge.
bool HairpinSameWedge(const CArcheInfo& stored, const CArcheInfo& wedge)
{
    const CRect& a = stored.rect;
    const CRect& b = wedge.rect;
    return stored.code == wedge.code && stored.stave == wedge.stave && std::abs(a.left - b.left) <= 1
           && std::abs(a.top - b.top) <= 1 && std::abs(a.right - b.right) <= 1 && std::abs(a.bottom - b.bottom) <= 1;
}

double HairpinLength(CPoint a, CPoint b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

// Whether the lines' lengths agree and the wedge is wide and open enough.
bool HairpinLengthsAgree(double len1, double len2, int N)
{
    return std::abs(len1 - len2) <= std::max<double>(N, 0.4 * std::min(len1, len2));
}

// A followed line whose run keeps both edges within tol of where they
// were stalls: a short stall is a kink, a long one (more rows than limit)
// or a short run that stays put is no thin slanted line.
struct THairpinStall {
    int tol;
    int x0 = 0, e0 = 0, c = 0;

    // The run [a, b) after [x, e): false when the follow fails.
    bool Moves(int x, int e, int a, int b, double limit)
    {
        if (std::abs(e - b) >= tol && std::abs(x - a) >= tol) {
            c = 0;
        } else if (c == 0) {
            x0 = x;
            e0 = e;
            c = 1;
        } else if (std::abs(e0 - b) >= tol && std::abs(x0 - a) >= tol) {
            c = 0;
        } else {
            ++c;
            if ((b - a < 2 * tol && std::abs(e0 - b) < tol && std::abs(x0 - a) < tol) || c > limit)
                return false;
        }
        return true;
    }
};

// Ink at x in the row or the rows next to it.
bool HairpinInkNear(const CLocArches& arches, int x, int row)
{
    return arches.IsBlack(x, row - 1) || arches.IsBlack(x, row) || arches.IsBlack(x, row + 1);
}

} // namespace

int CLocArches::TopLineAt(const CStaveParams& params, int x)
{
    const TStaveInfo& info = *params.staveInfo;
    return info.columns[0].y[0] + static_cast<int>(std::trunc((x - info.leftX) * params.skew));
}

bool CLocArches::FollowLineDownLeft(CPoint& p, CPoint q) const
{
    const int tol = static_cast<int>(std::trunc(0.2 * m_params.headWidthB));
    const int B = m_params.beamThickness;
    const TRun start = RowRun(p.x, p.y);
    int x = start.black ? start.from : p.x;
    int e = start.black ? start.to : q.x;
    THairpinStall stall{tol};
    for (int y = p.y + 1; y < Image().GetHeight(); ++y) {
        TRun run = RowRun(x, y);
        if (run.to <= run.from)
            break;
        if (!run.black) {
            if (run.to - x >= tol)
                break;
            run = RowRun(run.to, y);
            if (!run.black)
                break;
        } else if (run.from > 0) {
            // A short break left of the run belongs to the line.
            const TRun gap = RowRun(run.from - 1, y);
            if (!gap.black && gap.to - gap.from < tol && gap.from > 0 && IsBlack(gap.from - 1, y))
                run.from = RowRun(gap.from - 1, y).from;
        }
        const int a = run.from, b = run.to;
        if (!stall.Moves(x, e, a, b, 0.6 * B))
            return false;
        p = CPoint(a, y);
        x = a;
        e = b;
    }
    return p.y != q.y;
}

bool CLocArches::FollowLineDownRight(CPoint p, CPoint& q) const
{
    const int tol = static_cast<int>(std::trunc(0.2 * m_params.headWidthB));
    const int B = m_params.beamThickness;
    const TRun start = RowRun(q.x - 1, q.y);
    int x = start.black ? start.from : p.x;
    int e = start.black ? start.to : q.x;
    THairpinStall stall{tol};
    for (int y = q.y + 1; y < Image().GetHeight(); ++y) {
        TRun run = RowRun(e - 1, y);
        if (run.to <= run.from)
            break;
        if (!run.black) {
            if (e - run.from >= tol || run.from == 0)
                break;
            run = RowRun(run.from - 1, y);
            if (!run.black)
                break;
        } else if (run.to < Image().GetWidth()) {
            const TRun gap = RowRun(run.to, y);
            if (!gap.black && gap.to - gap.from < tol && IsBlack(gap.to, y))
                run.to = RowRun(gap.to, y).to;
        }
        const int a = run.from, b = run.to;
        if (!stall.Moves(x, e, a, b, B / 2))
            return false;
        q = CPoint(b - 1, y);
        x = a;
        e = b;
    }
    return q.y != p.y;
}

bool CLocArches::FindCrescendo(CRect& run)
{
    const int N = m_params.headWidthB;
    const int T = m_params.beamThickness;
    const int y = run.top;
    const int top = StaveTopAt(m_nCurrentStave, (run.left + run.right) / 2);
    if (top < y && y < top + m_params.staveHeight)
        return false;
    // The upper line down to the vertex.
    CPoint v(run.left, y);
    const CPoint open(run.right, y);
    if (!FollowLineDownLeft(v, open))
        return false;
    const double len1 = HairpinLength(v, open);
    CRect r(v.x, y, run.right, v.y);
    if (r.Height() < 1 || r.Width() < 2 * N)
        return false;
    // The lower line from the vertex: the longest followed from the
    // vertex's rows.
    const TRun column = ColumnRun(v.x, v.y);
    CPoint bestP, bestQ;
    int best = -1, lastRow = -1, moving = run.right;
    for (int row = column.from; row < column.to; ++row) {
        if (std::abs(v.y - row) > 0.8 * T)
            break;
        lastRow = row;
        const TRun across = RowRun(v.x, row);
        CPoint p(v.x, row), q(across.to, row);
        if (!across.black)
            continue;
        const bool followed = FollowLineDownRight(p, q);
        moving = q.x;
        if (followed && q.x - v.x > best) {
            best = q.x - v.x;
            bestP = p;
            bestQ = q;
        }
    }
    // A line followed from the vertex's rows that still ends within them
    // is the upper line's own thick end: the lower line is then sought
    // under the vertex, as where the wedge is drawn open.
    if (best >= 0 && bestQ.y < column.to)
        best = -1;
    if (best < 0) {
        if (column.to - v.y > 1 || r.Width() <= 3 * N)
            return false;
        // The lower line may begin just under the vertex without touching
        // the upper one, or, where the wedge is drawn open at its vertex,
        // as a thin line up to two thirds of a spacing under it: it is
        // looked for there, as the mirror does.
        const int first = (lastRow >= 0 ? lastRow : v.y) + 2;
        int r2 = first;
        TRun at = RowRun(v.x, r2);
        while (!at.black && at.to - v.x > N && r2 < v.y + (2 * m_pStaveInfo->spacing) / 3)
            at = RowRun(v.x, ++r2);
        if (r2 == first ? at.to - v.x > N : !at.black || ColumnRun(v.x, r2).to - r2 >= T)
            return false;
        if (!at.black)
            at = RowRun(at.to, r2);
        // A line still inked half a head beyond the vertex runs past it: it
        // is another symbol's, not the start of the wedge's lower line.
        if (HairpinInkNear(*this, v.x - N / 2, r2))
            return false;
        bestP = CPoint(at.from, r2);
        bestQ = CPoint(moving, r2);
        if (!FollowLineDownRight(bestP, bestQ))
            return false;
    }
    CArcheInfo wedge(&Image(), m_pPage);
    wedge.lineA[0] = v;
    wedge.lineA[1] = open;
    wedge.lineB[0] = bestP;
    wedge.lineB[1] = bestQ;
    const double len2 = HairpinLength(bestP, bestQ);
    r.right = std::min<int>(r.right, bestQ.x);
    r.top = wedge.LineAYAt(r.right);
    r.bottom = wedge.LineBYAt(r.right);
    if (r.Width() < 2 * N || r.Height() < 0.6 * m_pStaveInfo->lineInk)
        return false;
    wedge.rect = r;
    if (wedge.AssignHairpinStave(m_params, m_nCurrentStave, m_nStaveCount) || !HairpinLengthsAgree(len1, len2, N)
        || !wedge.VerifyCrescendo(m_params))
        return false;
    wedge.code = kArcCrescendo;
    wedge.endsRect = r;
    run = r;
    for (const auto& stored : arcs)
        if (HairpinSameWedge(*stored, wedge))
            return true;
    arcs.push_back(std::make_unique<CArcheInfo>(wedge));
    return true;
}

bool CLocArches::FindDecrescendo(CRect& run)
{
    const int N = m_params.headWidthB;
    const int T = m_params.beamThickness;
    const int y = run.top;
    const int top = StaveTopAt(m_nCurrentStave, (run.left + run.right) / 2);
    if (top < y && y < top + m_params.staveHeight)
        return false;
    const CPoint open(run.left, y);
    CPoint v(run.right, y);
    if (!FollowLineDownRight(open, v))
        return false;
    const double len1 = HairpinLength(open, v);
    CRect r(run.left, y, v.x, v.y);
    if (r.Height() < 1 || r.Width() < 2 * N)
        return false;
    const TRun column = ColumnRun(v.x, v.y);
    CPoint bestP, bestQ;
    int best = -1, lastRow = -1;
    for (int row = column.from; row < column.to; ++row) {
        if (std::abs(v.y - row) > 0.8 * T)
            break;
        lastRow = row;
        const TRun across = RowRun(v.x, row);
        CPoint p(across.from, row);
        const CPoint q(v.x, row);
        if (across.black && FollowLineDownLeft(p, q) && v.x - p.x > best) {
            best = v.x - p.x;
            bestP = p;
            bestQ = q;
        }
    }
    if (best >= 0 && bestP.y < column.to)
        best = -1;
    if (best < 0) {
        if (column.to - v.y > 1)
            return false;
        const int first = (lastRow >= 0 ? lastRow : v.y) + 2;
        int r2 = first;
        TRun at = RowRun(v.x, r2);
        while (!at.black && v.x - at.from > N && r2 < v.y + (2 * m_pStaveInfo->spacing) / 3)
            at = RowRun(v.x, ++r2);
        if (r2 == first ? v.x - at.from > N : !at.black || ColumnRun(v.x, r2).to - r2 >= T)
            return false;
        if (!at.black && at.from > 0)
            at = RowRun(at.from - 1, r2);
        if (HairpinInkNear(*this, v.x + N / 2, r2))
            return false;
        bestP = CPoint(at.from, r2);
        bestQ = CPoint(v.x, r2);
        if (!FollowLineDownLeft(bestP, bestQ))
            return false;
    }
    CArcheInfo wedge(&Image(), m_pPage);
    wedge.lineB[0] = open;
    wedge.lineB[1] = v;
    wedge.lineA[0] = bestP;
    wedge.lineA[1] = bestQ;
    const double len2 = HairpinLength(bestP, bestQ);
    r.left = std::max<int>(r.left, bestP.x);
    r.top = wedge.LineBYAt(r.left);
    r.bottom = wedge.LineAYAt(r.left);
    if (r.Width() < 2 * N || r.Height() < 0.6 * m_pStaveInfo->lineInk)
        return false;
    wedge.rect = r;
    if (!HairpinLengthsAgree(len1, len2, N) || wedge.AssignHairpinStave(m_params, m_nCurrentStave, m_nStaveCount)
        || !wedge.VerifyDecrescendo(m_params))
        return false;
    wedge.code = kArcDecrescendo;
    wedge.endsRect = r;
    run = r;
    // Both sweeps meet the same wedge; it is kept once.
    for (const auto& stored : arcs)
        if (HairpinSameRect(stored->rect, r) && stored->code == wedge.code && stored->stave == wedge.stave)
            return true;
    arcs.push_back(std::make_unique<CArcheInfo>(wedge));
    return true;
}

namespace {

// A wedge in the gap between two staves is the upper stave's, set under
// its notes as hairpins are even where the gap's middle lies nearer the
// lower stave; it is the lower one's only when it stands by more than a
// stave height nearer that stave's first line, over its notes.
bool TakesLowerStave(int fromUpper, int fromLower, int staveHeight)
{
    return fromUpper - fromLower > staveHeight;
}

} // namespace

bool CArcheInfo::AssignHairpinStave(const CStaveParams& params, int s, int staveCount)
{
    const CPoint centre = rect.CenterPoint();
    const int d = static_cast<int>(std::trunc(0.1 * params.staveInfo->spacing));
    const auto paramsOf = [&](int k) -> const CStaveParams* {
        if (k == s)
            return &params;
        const CLocStave* stave = k >= 0 && k < staveCount ? page->StaveAt(k) : nullptr;
        return stave != nullptr && stave->Params().staveInfo != nullptr ? &stave->Params() : nullptr;
    };
    const int topS = CLocArches::TopLineAt(params, centre.x);
    const int bottomS = topS + params.staveHeight;
    if (bottomS < rect.bottom) {
        const int b = bottomS + d;
        if (rect.top <= b)
            return true;
        const CStaveParams* next = s + 1 < staveCount ? paramsOf(s + 1) : nullptr;
        if (next == nullptr) {
            stave = s;
            return false;
        }
        const int t = CLocArches::TopLineAt(*next, centre.x) - d;
        if (rect.bottom >= t)
            return true;
        stave = TakesLowerStave(std::abs(b - centre.y), std::abs(t - centre.y), params.staveHeight) ? s + 1 : s;
        return false;
    }
    const int a = topS - d;
    if (a <= rect.bottom)
        return true;
    const CStaveParams* previous = s > 0 ? paramsOf(s - 1) : nullptr;
    if (previous == nullptr) {
        stave = s;
        return false;
    }
    const int b = CLocArches::TopLineAt(*previous, centre.x) + previous->staveHeight + d;
    if (rect.top <= b)
        return true;
    stave = TakesLowerStave(std::abs(b - centre.y), std::abs(a - centre.y), params.staveHeight) ? s : s - 1;
    return false;
}

namespace {

// The inside of a wedge scanned from its open end towards its vertex: it
// must stay white between the two lines until they close up, and they
// must meet near the rect's end. upper and lower give the lines' rows.
template <typename Upper, typename Lower>
bool HairpinInsideClean(const CRleImage& image, const CRect& rect, const CStaveParams& params, int start, int step,
                        double ratioLimit, double meetLimit, Upper upper, Lower lower)
{
    const int N = params.headWidthB;
    const int T = params.beamThickness;
    const int width = rect.Width();
    bool open = false;
    int n = 0, c = 0, sum = 0, total = 0, i = start;
    bool stopped = false;
    for (int k = 0; k <= width; ++k, i += step) {
        const int u = upper(i), v = lower(i);
        int from = (u + v) / 2, to = from;
        const bool black = image.GetColumnRun(i, from, to) == 0 && to > from;
        if (black) {
            if (open && width > 3.0 * N && v - u <= 2.0 / 3.0 * T) {
                stopped = true;
                break;
            }
            ++n;
            sum += c;
            c = 0;
            if (n > N)
                return false;
        } else {
            total += n;
            n = 0;
            if (from >= u - T / 2 && to <= v + T / 2) {
                open = true;
            } else if (++c > N) {
                return false;
            }
        }
    }
    const int scanned = std::abs(i - start);
    if (scanned > 0 && static_cast<double>(sum + total + c + n) / scanned > ratioLimit)
        return false;
    if (!stopped)
        return true;
    const int end = start + step * width;
    while (i != end && lower(i) - upper(i) > 0)
        i += step;
    return static_cast<double>(std::abs(end - i)) / width <= meetLimit;
}

} // namespace

bool CArcheInfo::VerifyCrescendo(const CStaveParams& params) const
{
    if (image == nullptr || rect.Width() <= 0)
        return false;
    return HairpinInsideClean(
        *image, rect, params, rect.right, -1, 0.45, 0.25, [this](int x) { return LineAYAt(x); },
        [this](int x) { return LineBYAt(x); });
}

bool CArcheInfo::VerifyDecrescendo(const CStaveParams& params) const
{
    if (image == nullptr || rect.Width() <= 0)
        return false;
    return HairpinInsideClean(
        *image, rect, params, rect.left, 1, 0.25, 0.35, [this](int x) { return LineBYAt(x); },
        [this](int x) { return LineAYAt(x); });
}

} // namespace jx
