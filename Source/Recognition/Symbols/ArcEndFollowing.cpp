// The legs of an arc followed from the ends of its flat run, row by row,
// along the leg's outer edge, to where the stroke ends. Where the leg
// widens (it meets a note head or crosses another symbol) a tracer
// carries it on along its own straight direction until it leaves the ink.
#include "Symbols/LocArches.h"

#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// A follower hands over to a tracer, which may start a follower again; each
// round moves the end at least two rows and columns on, so real strokes
// end long before this.
constexpr int kArcMaxHandOvers = 64;

} // namespace

bool CLocArches::InsideStave(int x, int y) const
{
    const int top = StaveTopAt(m_nCurrentStave, x);
    return top <= y && y <= top + m_params.staveHeight;
}

void CLocArches::GetGapBand(int x, int y, int& bandTop, int& bandBottom) const
{
    const int d = static_cast<int>(std::trunc(0.1 * m_pStaveInfo->spacing));
    const int s = m_nCurrentStave;
    const int bottom = StaveBottomAt(s, x);
    if (bottom < y) {
        bandTop = bottom + d;
        bandBottom = s + 1 < m_nStaveCount && StaveParamsOf(s + 1) != nullptr ? StaveTopAt(s + 1, x) - d
                                                                              : Image().GetHeight();
    } else {
        bandBottom = StaveTopAt(s, x) - d;
        bandTop = s > 0 && StaveParamsOf(s - 1) != nullptr ? StaveBottomAt(s - 1, x) + d : 0;
    }
}

bool CLocArches::FollowLeftEndDown(CPoint s, CPoint& e, bool flag) { return FollowEnd(s, e, flag, true, true, false); }
bool CLocArches::FollowRightEndDown(CPoint s, CPoint& e, bool flag) { return FollowEnd(s, e, flag, true, false, false); }
bool CLocArches::FollowLeftEndUp(CPoint s, CPoint& e, bool flag) { return FollowEnd(s, e, flag, false, true, false); }
bool CLocArches::FollowRightEndUp(CPoint s, CPoint& e, bool flag) { return FollowEnd(s, e, flag, false, false, false); }

bool CLocArches::FollowEnd(CPoint s, CPoint& e, bool flag, bool down, bool left, bool inStave)
{
    const int N = m_params.headWidthB;
    const int T = m_params.beamThickness;
    const int W = m_pStaveInfo->lineInk;
    const int step = down ? 1 : -1;
    int bandTop = 0, bandBottom = 0, n = 0;
    if (!inStave) {
        GetGapBand(s.x, s.y, bandTop, bandBottom);
        n = (down ? bandBottom : bandTop) - s.y;
    }
    const TRun start = RowRun(s.x, s.y);
    if (!start.black)
        return false;
    int l = start.from, m = start.to;
    int rememberedFrom = -1, rememberedTo = -1, j = 0;
    // Down the left leg the leg may stay wider than a head before the
    // tracer takes over; up the legs of a cup it may not.
    const double narrow = down ? 1.5 * N : N;
    for (int i = s.y;; i += step) {
        TRun run = RowRun(left ? l : m - 1, i);
        if (run.to <= run.from)
            return true;
        if (!run.black) {
            // A gap of up to three pixels in the leg is bridged.
            if (inStave || (left ? run.to - l > 3 : m - run.from > 3))
                return true;
            run = left ? RowRun(run.to, i) : RowRun(run.from - 1, i);
            if (!run.black)
                return true;
        }
        const int f = run.from, g = run.to;
        bool widens = false;
        if (inStave) {
            widens = 2 * (m - l) < g - f;
        } else {
            const bool pastBand = down ? i > bandBottom : i < bandTop;
            const bool doubled = !down && !left ? 2 * (m - l) <= g - f : 2 * (m - l) < g - f;
            widens = (3 * N < g - f && (std::abs(n) < W / 5 || pastBand))
                     || ((m - l < narrow || std::abs(n) < 2) && doubled);
        }
        if (widens) {
            if (m_nHandOvers < kArcMaxHandOvers) {
                ++m_nHandOvers;
                ExtendEnd(CPoint(l, i - step), e, s.x, inStave || flag, down, left, inStave);
                --m_nHandOvers;
            }
            return true;
        }
        // A leg that runs into a straight stroke keeps one edge in place:
        // its end is where that began.
        if (std::abs(m - g) < 2 || std::abs(l - f) < 2) {
            if (std::abs(rememberedTo - g) < 2 || std::abs(rememberedFrom - f) < 2) {
                if (++j > T / 2) {
                    e = CPoint(left ? rememberedFrom : rememberedTo - 1, i - step * j);
                    return true;
                }
            } else {
                j = 1;
                rememberedFrom = l;
                rememberedTo = m;
            }
        }
        e = CPoint(left ? f : g - 1, i);
        l = f;
        m = g;
        n -= step;
    }
}

bool CLocArches::ExtendUpRightWalk(const CArcheInfo& guide, CPoint p, int& xe, int& ye) const
{
    // Up the right leg each next column must connect to the end so far.
    xe = p.x;
    ye = p.y;
    for (int x = p.x + 1; x < Image().GetWidth(); ++x) {
        const int y = guide.LineAYAt(x);
        bool connected = false;
        for (int c = xe; c <= x && !connected; ++c) {
            const TRun column = ColumnRun(c, y);
            if (column.to <= column.from)
                return true;
            connected = column.black && column.to > ye;
        }
        if (!connected)
            return true;
        xe = x;
        ye = y;
    }
    return true;
}

void CLocArches::ExtendEnd(CPoint a, CPoint& e, int bLimit, bool flag, bool down, bool left, bool inStave)
{
    const TRun base = RowRun(a.x, a.y);
    const CPoint p((base.from + base.to) / 2, a.y);
    // The continuation column: where the column through the leg's last row
    // goes on beyond it.
    int x1 = -1, y1 = 0;
    if (left) {
        for (int x = base.to - 1; x >= p.x && x1 < 0; --x) {
            const TRun column = ColumnRun(x, a.y);
            if (down ? column.from != a.y : column.to != a.y + 1) {
                x1 = x;
                y1 = down ? column.from : column.to - 1;
            }
        }
    } else {
        for (int x = a.x; x <= p.x && x1 < 0; ++x) {
            const TRun column = ColumnRun(x, a.y);
            if (!column.black)
                return;
            if (down ? column.from != a.y : column.to - 1 != a.y) {
                x1 = x;
                y1 = down ? column.from : column.to - 1;
            }
        }
    }
    if (x1 < 0)
        return;
    const TRun across = RowRun(x1, y1);
    CPoint q((across.from + across.to) / 2, y1);
    bool probeBlack = across.black;
    if (flag && (left ? bLimit < q.x : q.x < bLimit)) {
        probeBlack = IsBlack(bLimit, y1);
        if (probeBlack)
            q.x = bLimit;
    }
    // The guide line through P and Q, stored as the tracers always have.
    CArcheInfo guide(nullptr, nullptr);
    const bool onA = down == left;
    if (onA) {
        guide.lineA[0] = p;
        guide.lineA[1] = q;
    } else if (left) {
        guide.lineB[0] = p;
        guide.lineB[1] = q;
    } else {
        guide.lineB[0] = q;
        guide.lineB[1] = p;
    }
    int xe = p.x, ye = p.y;
    if (!down && !left) {
        ExtendUpRightWalk(guide, p, xe, ye);
    } else if (down && !left && !probeBlack) {
        return;
    } else {
        const int dx = left ? -1 : 1;
        for (int x = p.x + dx;; x += dx) {
            const int y = onA ? guide.LineAYAt(x) : guide.LineBYAt(x);
            if (!IsBlack(x, y))
                break;
            xe = x;
            ye = y;
        }
    }
    const bool moved = (down ? ye - p.y > 1 : p.y - ye > 1) && (left ? p.x - xe > 1 : xe - p.x > 1);
    if (!moved)
        return;
    const TRun there = RowRun(xe, ye);
    const bool narrow = there.to - there.from < m_params.headWidthB;
    if (inStave) {
        if (narrow)
            e = CPoint(xe, ye);
        return;
    }
    e = CPoint(xe, ye);
    if (narrow)
        FollowEnd(CPoint(xe, ye), e, false, down, left, false);
}

} // namespace jx
