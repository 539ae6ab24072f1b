// Ties between close heads of equal pitch, whose apex is too short for the
// row scan: every pair of equal-position heads on neighbouring stems has a
// zone above and below it searched for a short run, the stroke is followed
// from both ends of the run, its shape checked, and the short-tie net has
// the last word. A tie leaving the first or last note of the stave is
// searched against a head imagined a stave height beyond it.
#include "Symbols/LocArches.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/RectHelpers.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The net's answers for a tie curving below and above its ends.
constexpr int kShortTieBelow = 207;
constexpr int kShortTieAbove = 208;

CPoint Centre(const TXYWHRect& r) { return CPoint((2 * r.x + r.width - 1) / 2, (2 * r.y + r.height - 1) / 2); }

} // namespace

int CLocArches::SkipThickPart(const std::vector<TRunPair>& runs, int x, int step, std::vector<TRunPair>& out) const
{
    out.clear();
    if (runs.empty())
        return -1;
    const int S = m_pStaveInfo->spacing;
    const int limit = std::clamp(x + step * (1 + (S + 1) / 2), 0, Image().GetWidth() - 1);
    if (x + step == limit)
        return -1;
    for (int c = x + step; c != limit; c += step) {
        ConnectedRuns(runs, c, out);
        if (out.empty())
            return -1;
        if (out.back().bottom - out.front().top + 1 < (4 * S + 3) / 6
            && StaveLineNear(out.front().top, out.back().bottom, c) != -1)
            return c;
    }
    out.clear();
    return -1;
}

CPoint CLocArches::FollowStrokePath(const TSegment& start, int d, int side) const
{
    const int S = m_pStaveInfo->spacing;
    const int m = std::max(3, (2 * S + 5) / 10);
    const int thick = (4 * S + 3) / 6;
    const int growthLimit = m_pStaveInfo->lineInk / std::max(1, m_pStaveInfo->columns[0].lineCount);
    std::vector<TRunPair> current{{start.top, start.bottom}}, next;
    std::vector<TSegment> path;
    int x = start.x;
    bool previousOnline = false;
    TRunPair previous;
    while (!current.empty()) {
        if (current.back().bottom - current.front().top + 1 >= thick) {
            const int c = SkipThickPart(current, x, d, next);
            if (c < 0)
                break;
            path.insert(path.end(), static_cast<std::size_t>(std::abs(c - x)), TSegment{0, -1, 0});
            x = c;
            current.swap(next);
        }
        const TRunPair extent{current.front().top, current.back().bottom};
        const bool online = StaveLineNear(extent.top, extent.bottom, x) != -1;
        if (online && previousOnline) {
            const int growth = side > 0 ? extent.bottom - previous.bottom : previous.top - extent.top;
            if (growth >= growthLimit)
                break;
        }
        // A stroke that comes back over a column it passed is going round
        // a head: it ends there.
        const int k = (x - start.x) * d;
        int back = -1;
        for (int i = std::min(k - m, static_cast<int>(path.size()) - 1); i >= 0; --i)
            if (path[static_cast<std::size_t>(i)].bottom >= path[static_cast<std::size_t>(i)].top) {
                back = i;
                break;
            }
        path.push_back({extent.top, extent.bottom, x});
        if (back >= 0 && side != 0) {
            const TSegment& e = path[static_cast<std::size_t>(back)];
            const bool returned = side > 0 ? extent.top <= e.top && extent.bottom <= e.bottom
                                           : e.top <= extent.top && e.bottom <= extent.bottom;
            if (returned) {
                current = {{e.top, e.bottom}};
                x = back * d + start.x;
                break;
            }
        }
        if (x + d < 0 || x + d >= Image().GetWidth())
            break;
        ConnectedRuns(current, x + d, next);
        // Where the stroke fades out its last column is its end.
        if (next.empty())
            break;
        if (online) {
            const TRunPair kept = side > 0 ? next.back() : next.front();
            next.assign(1, kept);
        }
        previous = extent;
        previousOnline = online;
        current.swap(next);
        x += d;
    }
    if (current.empty())
        return side > 0 ? CPoint(start.x, start.bottom) : CPoint(start.x, start.top);
    return side > 0 ? CPoint(x, current.back().bottom) : CPoint(x, current.front().top);
}

bool CLocArches::CheckShortArc(const TXYWHRect& q, const TXYWHRect& r, int side, const TXYWHRect& middle, CPoint p,
                               CPoint e) const
{
    const int S = m_pStaveInfo->spacing;
    const int d = (2 * S + 5) / 10;
    if (e.x - p.x > m_params.staveHeight || p.x < q.x || e.x > r.x + r.width - 1 || middle.x - p.x < d
        || e.x - middle.width - middle.x + 1 < d)
        return false;
    // The arc's middle inside a head is the head's own outline.
    const CPoint centre((p.x + e.x) / 2, (std::min({p.y, middle.y, e.y}) + std::max({p.y, middle.y, e.y})) / 2);
    for (int s = 0; s < m_pPage->GetStaveCount(); ++s) {
        const CLocStave* stave = m_pPage->StaveAt(s);
        for (int i = 0; stave != nullptr && i < stave->GetStemCount(); ++i) {
            const CLocStem* stem = stave->GetStem(i);
            for (int j = 0; stem != nullptr && j < stem->noteCount; ++j)
                if (stem->notes[static_cast<std::size_t>(j)].rect.PtInRect(centre))
                    return false;
        }
    }
    const int h1 = (p.y - middle.y) * side;
    const int h2 = (e.y - middle.y) * side;
    if (h1 < S / 5 || h2 < S / 5)
        return false;
    if (h1 >= S / 4 && h2 >= S / 4)
        return true;
    // A low arc with both ends on stave lines is a piece of the lines.
    const TRun a = ColumnRun(p.x, p.y), b = ColumnRun(e.x, e.y);
    return StaveLineNear(a.from, a.to - 1, p.x) == -1 || StaveLineNear(b.from, b.to - 1, e.x) == -1;
}

void CLocArches::FindShortTies()
{
    CLocStave* stave = m_pPage->GetStave(m_nCurrentStave);
    const int n = stave->GetStemCount();
    const int S = m_pStaveInfo->spacing;
    const int H = m_params.staveHeight;
    const auto both = [this](const TXYWHRect& q, const TXYWHRect& r) {
        FindTieBetween(q, r, +1);
        FindTieBetween(q, r, -1);
    };
    for (int c = n - 1; c >= 1; --c) {
        CLocStem* left = stave->GetStem(c);
        for (int i = 0; i < left->noteCount; ++i) {
            const CLocNote& a = *left->GetNote(i);
            const TXYWHRect q = AsXYWH(a.rect);
            bool paired = false;
            for (int k = c - 1; k >= 0 && !paired; --k) {
                CLocStem* right = stave->GetStem(k);
                for (int j = 0; j < right->noteCount && !paired; ++j) {
                    const CLocNote& b = *right->GetNote(j);
                    const TXYWHRect r = AsXYWH(b.rect);
                    if (b.position == a.position && std::abs(q.x + q.width - 1 - r.x) <= S + H) {
                        both(q, r);
                        paired = true;
                    }
                }
            }
        }
    }
    if (n <= 0)
        return;
    CLocStem* first = stave->GetStem(n - 1);
    for (int i = 0; i < first->noteCount; ++i) {
        const TXYWHRect r = AsXYWH(first->GetNote(i)->rect);
        TXYWHRect q = r;
        q.x -= H;
        both(q, r);
    }
    CLocStem* last = stave->GetStem(0);
    for (int i = 0; i < last->noteCount; ++i) {
        const TXYWHRect q = AsXYWH(last->GetNote(i)->rect);
        TXYWHRect r = q;
        r.x += H;
        both(q, r);
    }
}

void CLocArches::FindTieBetween(const TXYWHRect& q, const TXYWHRect& r, int dir)
{
    const int b = (3 * m_pStaveInfo->spacing + 1) / 2;
    const CPoint qc = Centre(q), rc = Centre(r);
    TXYWHRect zone{qc.x, 0, rc.x - qc.x + 1, 0};
    if (dir > 0) {
        zone.y = q.y - b;
        zone.height = rc.y + b - q.y;
    } else {
        zone.y = qc.y + 1;
        zone.height = r.y + r.height + b - zone.y;
    }
    m_pPage->ClipRectToPage(zone);
    if (zone.width <= 0 || zone.height <= 0)
        return;
    std::vector<std::pair<CPoint, CPoint>> pairs;
    const int last = zone.x + zone.width - 1;
    for (int i = 0; i < zone.height; ++i) {
        const int row = dir > 0 ? zone.y + i : zone.y + zone.height - 1 - i;
        for (int x = zone.x; x <= last;) {
            const TRun run = RowRun(x, row);
            if (run.to <= x)
                break;
            if (run.black && run.from >= zone.x && run.to <= last + 1)
                TestTieRun(q, r, dir, TXYWHRect{run.from, row, run.to - run.from, 1}, pairs);
            x = run.to;
        }
    }
}

void CLocArches::TestTieRun(const TXYWHRect& q, const TXYWHRect& r, int dir, const TXYWHRect& run,
                            std::vector<std::pair<CPoint, CPoint>>& pairs)
{
    const int S = m_pStaveInfo->spacing;
    const int H = m_params.staveHeight;
    const int row = run.y;
    const int t = (4 * S + 3) / 6;
    const int lastX = run.x + run.width - 1;
    const TRun a = ColumnRun(run.x, row), b = ColumnRun(lastX, row);
    // An end as tall as this touches a head or a stem.
    if (a.to - a.from >= t || b.to - b.from >= t || run.width < (S + 1) / 2)
        return;
    const CPoint endL = FollowStrokePath({a.from, a.to - 1, run.x}, -1, dir);
    const CPoint endR = FollowStrokePath({b.from, b.to - 1, lastX}, +1, dir);
    if (!CheckShortArc(q, r, dir, run, endL, endR))
        return;
    const std::pair<CPoint, CPoint> tried(endL, endR);
    if (std::find(pairs.begin(), pairs.end(), tried) != pairs.end())
        return;
    pairs.push_back(tried);

    CArcheInfo tie(&Image(), m_pPage);
    tie.code = kArcTie;
    tie.below = dir < 0 ? 1 : 0;
    tie.rect = ThickenApex(CRect(run.x, row, run.x + run.width, row), dir > 0);
    tie.end1 = endL;
    tie.end2 = endR;
    tie.UpdateEndsRect();
    tie.stave = StaveForSide(m_nCurrentStave, -dir, tie.rect.left, tie.rect.CenterPoint().y);

    // A tie the row scan found already is not stored twice. Its ends box
    // must also cover a fair share of the known one: a short tie under the
    // curve of a slur lies wholly inside the slur's box and is its own arc.
    TXYWHRect box = AsXYWH(tie.rect), ends = AsXYWH(tie.endsRect);
    m_pPage->ClipRectToPage(box);
    m_pPage->ClipRectToPage(ends);
    if (box.width > 0 && box.height > 0 && ends.width > 0 && ends.height > 0) {
        for (const auto& known : arcs) {
            const TXYWHRect knownBox = AsXYWH(known->rect), knownEnds = AsXYWH(known->endsRect);
            if (knownBox.width <= 0 || knownBox.height <= 0 || knownEnds.width <= 0 || knownEnds.height <= 0)
                continue;
            const long long shared = OverlapArea(ends, knownEnds);
            const long long smaller = std::min(RectArea(ends), RectArea(knownEnds));
            const long long larger = std::max(RectArea(ends), RectArea(knownEnds));
            if (shared * 1000 / smaller >= 500 && shared * 1000 / larger >= 250)
                return;
        }
    }
    const int top = std::min({endL.y, endR.y, row});
    const TXYWHRect tieBox{endL.x, top, endR.x - endL.x + 1, std::max({endL.y, endR.y, row}) - top + 1};
    if (!m_pPage->IsRectInPage(tieBox.x, tieBox.y, tieBox.width, tieBox.height))
        return;
    const TXYWHRect square{(2 * tieBox.x + tieBox.width - 1) / 2 - H / 2, (2 * tieBox.y + tieBox.height - 1) / 2 - H / 2,
                           H, H};
    if (!m_pPage->IsRectInPage(square.x, square.y, square.width, square.height))
        return;
    // The net runs last, once per pair of ends.
    if (classifyShortTie(square) != (dir > 0 ? kShortTieAbove : kShortTieBelow))
        return;
    arcs.push_back(std::make_unique<CArcheInfo>(tie));
}

} // namespace jx
