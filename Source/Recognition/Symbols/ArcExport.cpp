// The holder's records into the page result. Hairpins and arcs that the
// page result takes for ties go first; an arc it refused is offered again
// as a slur, unless ties on both sides of it say it is a tie's second
// stroke. Arcs that are a written tuplet's bracket, on a fermata or rest,
// or on a pedal line are left out, and of two overlapping hairpins the
// smaller.
// The page result builds the items for recognition as it always does:
// nothing here touches the editor's state.
#include "Symbols/LocArches.h"

#include "Symbols/ArcGeometry.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "PageResult/PageResult.h"

#include <cmath>

namespace jx {

namespace {

CRect ArcIntersection(const CRect& a, const CRect& b)
{
    CRect r;
    if (!r.IntersectRect(&a, &b))
        return CRect();
    return r;
}

TRecogArc RecogArcOf(const CArcheInfo& a)
{
    TRecogArc arc;
    arc.start = a.end1;
    arc.end = a.end2;
    arc.outline = a.rect;
    arc.box = a.endsRect;
    arc.down = a.below != 0;
    return arc;
}

// How much of [a.left, a.right) the other interval covers, counted from
// whichever of the two starts further right.
int HorizontalOverlap(const CRect& a, const CRect& b)
{
    const CRect& right = a.left >= b.left ? a : b;
    const CRect& left = a.left >= b.left ? b : a;
    return std::max(0, std::min(right.Width(), left.right - right.left));
}

} // namespace

int CArcheInfo::LineAYAt(int x) const
{
    const CPoint& a = lineA[0];
    const CPoint& b = lineA[1];
    if (a.x == b.x)
        return b.y;
    const double slope = static_cast<double>(a.y - b.y) / (a.x - b.x);
    return b.y + static_cast<int>(std::trunc(slope * (x - b.x)));
}

int CArcheInfo::LineBYAt(int x) const
{
    const CPoint& a = lineB[0];
    const CPoint& b = lineB[1];
    if (a.x == b.x)
        return b.y;
    const double slope = static_cast<double>(a.y - b.y) / (a.x - b.x);
    return b.y + static_cast<int>(std::trunc(slope * (x - b.x)));
}

void CArcheInfo::UpdateEndsRect()
{
    endsRect.left = end1.x;
    endsRect.right = end2.x;
    if (below != 0) {
        endsRect.top = std::min(end1.y, end2.y);
        endsRect.bottom = rect.bottom;
    } else {
        endsRect.top = rect.top;
        endsRect.bottom = std::max(end1.y, end2.y);
    }
}

void CArcheInfo::Export(CPageResult& result, int slot, bool allowSlur,
                        const std::vector<const CArcheInfo*>& overlapping)
{
    result.SelectStave(slot, stave);
    if (IsHairpinCode(code)) {
        result.AddHairpin(slot, rect, code == kArcCrescendo ? 1 : 0);
        taken = 1;
        return;
    }
    if (!IsTieOrSlurCode(code))
        return;
    std::vector<TRecogArc> competing;
    competing.reserve(overlapping.size());
    for (const CArcheInfo* other : overlapping)
        competing.push_back(RecogArcOf(*other));
    int tool = code;
    taken = result.AddArc(slot, RecogArcOf(*this), allowSlur, tool, 0, &competing) ? 1 : 0;
    code = tool;
}

bool CTuplet::ContainsRect(const CRect& r) const
{
    return IsComplete() && r.left >= rect.left - 10 && r.right <= rect.right + 10 && r.bottom <= rect.bottom + 10
           && r.top >= rect.top - 10;
}

void CTuplet::Export(CPageResult& result, int slot) const
{
    if (number == 8 && page->HasOttavaIn(numberRect))
        return;
    result.SelectStave(slot, stave);
    CRect r = rect;
    const int H = page->GetStaveHeight(stave);
    if (side > 0) {
        r.NormalizeRect();
        r.bottom -= H / 2;
    } else {
        r.bottom += H / 2;
    }
    result.AddTuplet(slot, r, number);
}

void CLocArches::SetTextAccess(TTextAccess access)
{
    m_text = std::move(access);
    m_cropEngine = CCropEngine(m_text.makeEngine);
}

void CLocArches::Reset()
{
    arcs.clear();
    tuplets.clear();
    endings.clear();
    m_text = TTextAccess();
    m_cropEngine = CCropEngine();
    // The stave records die with the page: no stave is current any more.
    m_pStaveInfo = nullptr;
    m_nCurrentStave = 0;
}

bool CLocArches::InTupletBracket(const CRect& rect) const
{
    for (const auto& t : tuplets)
        if (t->ContainsRect(rect))
            return true;
    return false;
}

bool CLocArches::IsTupletBracketArc(const CRect& ends) const
{
    // A bracket traced as an arc runs from hook to hook: an arc shorter
    // than half of a tuplet is a tie or slur of its notes, and a tuplet that
    // is not written takes nothing from them.
    for (int i = 0; i < static_cast<int>(tuplets.size()); ++i) {
        const CTuplet* t = tuplets[static_cast<std::size_t>(i)].get();
        if (t != nullptr && t->ContainsRect(ends) && 2 * ends.Width() >= t->rect.Width() && IsTupletExportable(i))
            return true;
    }
    return false;
}

bool CLocArches::IsInStemMarkOrRest(const CRect& rect) const
{
    // Both corners inside the box grown by half its size on each side.
    const auto within = [&rect](const CRect& box) {
        CRect grown = box;
        grown.InflateRect(box.Width() / 2, box.Height() / 2);
        return rect.left >= grown.left && rect.top >= grown.top && rect.right <= grown.right
               && rect.bottom <= grown.bottom;
    };
    for (int s = 0; s < m_pPage->GetStaveCount(); ++s) {
        const CLocStave& stave = *m_pPage->StaveAt(s);
        for (int j = 0; j < stave.GetStemCount(); ++j) {
            const CLocStem& stem = *stave.GetStem(j);
            // The fermatas above and below: a fermata's arc is no slur.
            for (const int kind : {2, 3})
                if ((stem.marks & (1u << kind)) != 0 && within(stem.markRects[static_cast<std::size_t>(kind)]))
                    return true;
        }
    }
    for (int i = 0; i < m_pPage->rests.GetCount(); ++i)
        if (within(m_pPage->rests.GetAt(i)->rect))
            return true;
    return false;
}

bool CLocArches::IntersectsLongPedal(const CRect& rect) const
{
    for (int i = 0; i < m_pPage->longPedals.GetCount(); ++i)
        if (!ArcIntersection(rect, m_pPage->longPedals.GetAt(i)->rect).IsRectEmpty())
            return true;
    return false;
}

std::vector<const CArcheInfo*> CLocArches::OverlappingArcs(int i) const
{
    std::vector<const CArcheInfo*> list;
    const CArcheInfo& a = *arcs[static_cast<std::size_t>(i)];
    const int width = a.endsRect.Width();
    if (width <= 0)
        return list;
    for (int j = 0; j < static_cast<int>(arcs.size()); ++j) {
        const CArcheInfo& b = *arcs[static_cast<std::size_t>(j)];
        // A wedge has no ends that could compete for a note.
        if (j == i || b.stave != a.stave || !IsTieOrSlurCode(b.code))
            continue;
        if (HorizontalOverlap(a.endsRect, b.endsRect) * 1000 / width >= 500)
            list.push_back(&b);
    }
    return list;
}

bool CLocArches::IsDuplicateHairpin(int i) const
{
    const CArcheInfo& a = *arcs[static_cast<std::size_t>(i)];
    if (!IsHairpinCode(a.code))
        return false;
    const long long ai = ArcRectArea(a.rect);
    for (int j = 0; j < static_cast<int>(arcs.size()); ++j) {
        const CArcheInfo& b = *arcs[static_cast<std::size_t>(j)];
        if (j == i || b.code != a.code)
            continue;
        const CRect shared = ArcIntersection(a.rect, b.rect);
        if (shared.IsRectEmpty())
            continue;
        const long long aj = ArcRectArea(b.rect);
        const long long x = 2 * ArcRectArea(shared);
        if (ai <= x && aj <= x && (ai < aj || (ai == aj && j < i)))
            return true;
    }
    return false;
}

bool CLocArches::IsDuplicateTuplet(int i) const
{
    if (i < 0 || i >= static_cast<int>(tuplets.size()) || !tuplets[static_cast<std::size_t>(i)])
        return false;
    const CTuplet& q = *tuplets[static_cast<std::size_t>(i)];
    for (int j = 0; j < static_cast<int>(tuplets.size()); ++j) {
        if (!tuplets[static_cast<std::size_t>(j)] || j == i)
            continue;
        const CTuplet& p = *tuplets[static_cast<std::size_t>(j)];
        // A bracket half never completed is never exported: a slur or a
        // slanted bracket's halves left apart would only take the group's
        // own tuplet from it.
        if (!p.IsComplete())
            continue;
        // A bracket read from a long run (kind 1) yields only to another
        // such; kind 2 yields to any but kind 0, kinds 0 and 3 to any.
        if ((q.kind == 2 && p.kind == 0) || (q.kind == 1 && p.kind != 1))
            continue;
        if (p.kind == q.kind && j > i)
            continue;
        if (p.stave != q.stave || p.side != q.side)
            continue;
        const bool numbers = !p.numberRect.IsRectEmpty() && !q.numberRect.IsRectEmpty();
        const CRect shared = numbers ? ArcIntersection(p.numberRect, q.numberRect) : ArcIntersection(p.rect, q.rect);
        if (!shared.IsRectEmpty())
            return true;
    }
    return false;
}

bool CLocArches::IsTupletExportable(int i) const
{
    if (i < 0 || i >= static_cast<int>(tuplets.size()) || !tuplets[static_cast<std::size_t>(i)])
        return false;
    const CTuplet& t = *tuplets[static_cast<std::size_t>(i)];
    if (!t.IsComplete() || t.kind == 3)
        return false;
    if (t.number == 8 && m_pPage->HasOttavaIn(t.numberRect))
        return false;
    return !IsDuplicateTuplet(i) && !IntersectsLongPedal(t.rect);
}

const CTuplet* CLocArches::FindTupletForRect(const CRect& rect) const
{
    for (int i = 0; i < static_cast<int>(tuplets.size()); ++i)
        if (IsTupletExportable(i) && tuplets[static_cast<std::size_t>(i)]->NumberRectCovers(rect))
            return tuplets[static_cast<std::size_t>(i)].get();
    return nullptr;
}

void CLocArches::ExportAll(CPageResult& result, int slot)
{
    const int n = static_cast<int>(arcs.size());
    const auto skipped = [&](int i) {
        const CArcheInfo& a = *arcs[static_cast<std::size_t>(i)];
        return IsTupletBracketArc(a.endsRect) || IsInStemMarkOrRest(a.endsRect) || IsDuplicateHairpin(i);
    };
    // Hairpins, and the arcs the page result takes for ties.
    for (int i = 0; i < n; ++i)
        if (!skipped(i))
            arcs[static_cast<std::size_t>(i)]->Export(result, slot, false, OverlappingArcs(i));
    // The rest as slurs, but not between two ties.
    for (int i = 0; i < n; ++i) {
        CArcheInfo& a = *arcs[static_cast<std::size_t>(i)];
        if (a.taken != 0 || IntersectsLongPedal(a.endsRect))
            continue;
        bool tieAbove = false, tieBelow = false;
        for (int k = 0; k < n && !(tieAbove && tieBelow); ++k) {
            const CArcheInfo& t = *arcs[static_cast<std::size_t>(k)];
            if (t.stave != a.stave || t.code != kArcTie || t.endsRect.left > a.endsRect.right
                || a.endsRect.left > t.endsRect.right)
                continue;
            tieAbove = tieAbove || t.rect.top < a.rect.top;
            tieBelow = tieBelow || a.rect.bottom < t.rect.bottom;
        }
        if (!skipped(i))
            a.Export(result, slot, !(tieAbove && tieBelow) && ConfirmsSlur(a), OverlappingArcs(i));
    }
    // Tuplets by how they were found: brackets, beamed groups, numbers.
    for (const int kind : {1, 2, 0})
        for (int i = 0; i < static_cast<int>(tuplets.size()); ++i)
            if (tuplets[static_cast<std::size_t>(i)] && tuplets[static_cast<std::size_t>(i)]->kind == kind
                && IsTupletExportable(i))
                tuplets[static_cast<std::size_t>(i)]->Export(result, slot);
    for (const auto& e : endings) {
        result.SelectStave(slot, static_cast<int>(e->stave));
        if (!m_pPage->FindGuitarRect(e->rect))
            result.AddEnding(slot, e->rect, e->startHook != 0, e->endHook != 0, e->number);
    }
}

} // namespace jx
