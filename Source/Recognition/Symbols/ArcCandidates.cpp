// A long run as the flat top of a cap or the flat bottom of a cup: its legs
// followed to their ends, the ends moved onto tied heads, the candidate
// measured, tested and stored. Inside the stave the legs are followed more
// strictly, since every stave line crosses them.
#include "Symbols/LocArches.h"

#include "Locator/LocPage.h"
#include "Locator/RleImage.h"
#include "Managers/LocMgrSigns.h"
#include "Symbols/LongPedalAnalyser.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace jx {

bool CLocArches::ThickColumnsExceed(const CRect& span, int y, bool weighted) const
{
    const int T = m_params.beamThickness;
    const int c = static_cast<int>(std::trunc(T * 0.8));
    const int w = span.Width();
    double sum = 0;
    for (int x = span.left; x < span.right; ++x) {
        const TRun column = ColumnRun(x, y);
        if (!column.black || column.to - column.from <= c)
            continue;
        sum += 1.0 / w;
        if (weighted && column.to - column.from > 2 * T)
            sum += 4.0 / w;
        if (sum > 0.4)
            return true;
    }
    return false;
}

bool CLocArches::IsThinRun(const CRect& run) const { return !ThickColumnsExceed(run, run.top, false); }

bool CLocArches::TraceArc(const CRect& run, bool cap, int minRise)
{
    if (InTupletBracket(run))
        return false;
    const int y = run.top;
    if (InsideStave((run.left + run.right) / 2, y)) {
        CRect clef = run;
        if (m_pPage->FindClefRect(clef))
            return false;
        return TraceVariant(run, cap ? EArcVariant::CapInStave : EArcVariant::CupInStave, minRise);
    }
    // A beam or a filled shape is thick under most of the run.
    if (!IsThinRun(run))
        return false;
    return TraceVariant(run, cap ? EArcVariant::CapOutside : EArcVariant::CupOutside, minRise);
}

bool CLocArches::TraceVariant(const CRect& run, EArcVariant variant, int minRise)
{
    const bool cap = variant == EArcVariant::CapOutside || variant == EArcVariant::CapInStave;
    const bool inStave = variant == EArcVariant::CapInStave || variant == EArcVariant::CupInStave;
    const int N = m_params.headWidthB;
    const int T = m_params.beamThickness;
    if (inStave && !IsThinRun(run))
        return false;
    const int y = run.top;
    const CPoint s1(run.left, y), s2(run.right - 1, y);
    CPoint e1 = s1, e2 = s2;
    m_nHandOvers = 0;
    if (!FollowEnd(s1, e1, true, cap, true, inStave) || !FollowEnd(s2, e2, true, cap, false, inStave))
        return false;
    if (e1.x >= s1.x)
        e1 = s1;
    if (e2.x <= s2.x)
        e2 = s2;
    RefineEndsAtNotes(CRect(run.left, y, run.right, y + 1), e1, e2, cap);

    const int h1 = cap ? e1.y - y : y - e1.y;
    const int h2 = cap ? e2.y - y : y - e2.y;
    if (std::max(h1, h2) < 0.6 * T) {
        if (variant == EArcVariant::CupOutside) {
            // A flat cup under the notes may be a pedal line.
            CRect line(run.left, std::min(e1.y, e2.y), s2.x, std::max(e1.y, e2.y));
            if (line.Height() < m_pStaveInfo->spacing)
                line.top = line.bottom - m_pStaveInfo->spacing;
            if (line.top < 0)
                line.OffsetRect(0, -line.top);
            TryLongPedalLine(line);
        }
        return false;
    }
    // An arc over half the page needs both legs.
    if (Image().GetWidth() / 2 < e2.x - e1.x && std::min(h1, h2) < T)
        return false;
    if ((e2.x - e1.x) - (s2.x - s1.x) < N / 2)
        return false;

    CArcheInfo arc(&Image(), m_pPage);
    arc.rect = ThickenApex(run, cap);
    arc.code = std::abs(e1.y - e2.y) < T ? kArcTie : kArcSlur;
    arc.below = cap ? 0 : 1;
    arc.end1 = e1;
    arc.end2 = e2;
    arc.UpdateEndsRect();
    if (arc.endsRect.Height() < minRise)
        return false;
    arc.stave = inStave ? m_nCurrentStave
                        : StaveForSide(m_nCurrentStave, cap ? -1 : 1, arc.rect.left, arc.rect.CenterPoint().y);
    if (inStave) {
        if (JoinInStaveArc(arc) || IsNotArcInStave(arc))
            return false;
    } else {
        if (variant == EArcVariant::CupOutside && TryLongPedalLine(arc.endsRect))
            return false;
        // An arc with a number beside it stays a slur: brackets are drawn
        // straight, and the arcs that were taken for round brackets were
        // slurs over a triplet or over a word read as a number.
        if (MergeWithKnownArc(arc) || arc.IsNotArc(m_params) || IsThickArc(arc))
            return false;
    }
    arcs.push_back(std::make_unique<CArcheInfo>(arc));
    return true;
}

int CLocArches::StaveForSide(int s, int side, int x, int y) const
{
    const int n = m_pPage->GetStaveCount();
    int result = s;
    if (s >= 1 && side >= 1 && y < StaveTopAt(s, x)) {
        // A cup above its stave may hang under the stave above.
        const int d1 = StaveTopAt(s, x) - y;
        if (d1 > 0 && StaveParamsOf(s - 1) != nullptr && (y - StaveBottomAt(s - 1, x)) / 4 < d1)
            result = s - 1;
    } else if (s < n - 1 && side < 0 && y > StaveBottomAt(s, x)) {
        // A cap below its stave may stand over the notes of the next.
        const int d1 = y - StaveBottomAt(s, x);
        if (d1 > 0 && StaveParamsOf(s + 1) != nullptr && (StaveTopAt(s + 1, x) - y) / 4 < d1)
            result = s + 1;
    }
    return std::clamp(result, 0, std::max(0, n - 1));
}

CRect CLocArches::ThickenApex(const CRect& run, bool cap) const
{
    CRect apex = run;
    const int y0 = cap ? run.top : run.bottom;
    const int T = m_params.beamThickness;
    const int width = run.Width();
    // The first thin column from either end gives the stroke's thickness.
    for (int k = 0; k < width; ++k) {
        const TRun column = ColumnRun(run.left + k, y0);
        if (column.black && column.to - column.from < T) {
            if (cap)
                apex.bottom = column.to;
            else
                apex.top = column.from;
            break;
        }
    }
    for (int k = 0; k < width; ++k) {
        const TRun column = ColumnRun(run.right - 1 - k, y0);
        if (column.black && column.to - column.from < T) {
            if (cap)
                apex.bottom = std::max(apex.bottom, column.to);
            else
                apex.top = std::min(apex.top, column.from);
            break;
        }
    }
    return apex;
}

bool CLocArches::TryLongPedalLine(const CRect& rect) const
{
    if (IntersectsLongPedal(rect))
        return true;
    CLongPedalAnalyser analyser(&Image(), &m_params);
    if (!analyser.Analyse(rect))
        return false;
    // A line that meets one found before joins it, notches and all.
    CLocMgrLongPedal& pedals = m_pPage->longPedals;
    CRect box = analyser.line;
    std::vector<int> notches;
    for (int i = 0; i < pedals.GetCount(); ++i) {
        const auto& entry = static_cast<const CLocMgrLongPedal::TPedalData&>(*pedals.GetAt(i));
        CRect common;
        if (!common.IntersectRect(&box, &entry.rect))
            continue;
        box = CRect(std::min(box.left, entry.rect.left), std::min(box.top, entry.rect.top),
                    std::max(box.right, entry.rect.right), std::max(box.bottom, entry.rect.bottom));
        notches = entry.steps;
        pedals.RemoveAt(i);
        break;
    }
    for (const int x : analyser.notches)
        if (std::find(notches.begin(), notches.end(), x) == notches.end())
            notches.push_back(x);
    pedals.Add(m_nCurrentStave, box, notches);
    return true;
}

} // namespace jx
