// Whether a traced candidate is an arc, and whether it is one already
// stored: a straight line, a stub without one leg, a beam piece or a filled
// blob is no arc; a candidate sharing an end with a stored arc, or
// continuing it at the same height, is merged into it. Inside the stave a
// piece that the lines cut off is joined to the arc it belongs to.
#include "Symbols/LocArches.h"

#include "Symbols/ArcGeometry.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

bool ArcSamePoint(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }

bool ArcIsStunted(const CArcheInfo& arc)
{
    return std::abs(arc.end1.x - arc.rect.left) < 2 || std::abs(arc.end2.x - arc.rect.right) < 2;
}

double ArcBoxFill(const CRleImage& image, const CRect& box)
{
    const long long area = ArcRectArea(box);
    if (area <= 0)
        return 1.0;
    return static_cast<double>(image.CountColumnsBlack(box.left, box.top, box.Width(), box.Height(), nullptr)) / area;
}

// The boxes beside the apex that the legs run through, nearly all black:
// a blob or a beam rather than two thin legs.
bool ArcLegBoxesFilled(const CRleImage& image, const CArcheInfo& arc)
{
    const CRect left(arc.end1.x, std::min(arc.rect.top, arc.end1.y), arc.rect.left,
                     std::max(arc.rect.bottom, arc.end1.y));
    const CRect right(arc.rect.right, std::min(arc.rect.top, arc.end2.y), arc.end2.x,
                      std::max(arc.rect.bottom, arc.end2.y));
    return (ArcBoxFill(image, left) + ArcBoxFill(image, right)) * 0.5 > 0.9;
}

} // namespace

bool CArcheInfo::IsNotArc(const CStaveParams& params)
{
    const int N = params.headWidthB;
    const int T = params.beamThickness;
    const int legL = rect.left - end1.x;
    const int legR = end2.x - rect.right;
    if (endsRect.Width() > 10 * N && endsRect.Height() <= 1.2 * T)
        return true;
    // With one leg missing, the other must bend away from the apex: a
    // slur whose other end runs into a stem's top rises little more than
    // a third of its reach, a straight line not at all.
    if (legL <= 0 || legR <= 0) {
        const int a = legL <= 0 ? legR : legL;
        const CPoint& e = legL <= 0 ? end2 : end1;
        const int b = std::min(std::abs(e.y - rect.bottom), std::abs(e.y - rect.top));
        if (a < 0)
            return true;
        if (a > 0) {
            const double ratio = static_cast<double>(b) / a;
            if ((a < N && ratio < 0.75) || ratio < 0.3)
                return true;
        }
    }
    // A long leg ending level with the apex is a straight line.
    if (legR > 2 * N && std::max(std::abs(end2.y - rect.top), std::abs(end2.y - rect.bottom)) < T)
        return true;
    if (legL > 2 * N && std::max(std::abs(end1.y - rect.top), std::abs(end1.y - rect.bottom)) < T)
        return true;
    if (rect.Width() > 3 * N && legL + legR < N)
        return true;
    if (page != nullptr && page->FindGuitarRect(rect))
        return true;
    if (legL + legR >= rect.Width())
        return false;
    return ArcLegBoxesFilled(*image, *this);
}

bool CLocArches::IsThickArc(const CArcheInfo& arc) const
{
    const int N = m_params.headWidthB;
    if (arc.end2.x - arc.rect.left >= 2 * N && arc.rect.right - arc.end1.x >= 2 * N)
        return false;
    if (arc.end2.x - arc.rect.right >= 3 && arc.rect.left - arc.end1.x >= 3)
        return false;
    return ThickColumnsExceed(arc.rect, arc.below != 0 ? arc.rect.bottom : arc.rect.top, true);
}

bool CLocArches::MergeWithKnownArc(const CArcheInfo& arc)
{
    for (const auto& stored : arcs)
        if (IsTieOrSlurCode(stored->code) && arc.MergeInto(*stored))
            return true;
    return false;
}

bool CArcheInfo::MergeInto(CArcheInfo& stored) const
{
    CRect shared;
    if (!shared.IntersectRect(&endsRect, &stored.endsRect))
        return false;
    if (ArcSamePoint(stored.end1, end1) || ArcSamePoint(stored.end2, end2))
        return true;
    if (ArcIsStunted(*this))
        return true;
    if (ArcIsStunted(stored)) {
        stored = *this;
        return true;
    }
    // A cap and a cup over one place: the one that the other covers less
    // of stays.
    if ((below != 0) != (stored.below != 0)) {
        const double ls = static_cast<double>(ArcRectArea(shared)) / static_cast<double>(ArcRectArea(stored.endsRect));
        const double ln = static_cast<double>(ArcRectArea(shared)) / static_cast<double>(ArcRectArea(endsRect));
        if (std::max(ls, ln) > 0.5) {
            if (ls > ln)
                stored = *this;
            return true;
        }
    }
    const double height = stored.rect.Height();
    if (std::abs(stored.rect.CenterPoint().y - rect.CenterPoint().y) >= 0.2 * height)
        return false;
    // A piece continuing the stored arc at its height extends it.
    if (rect.left - stored.rect.right > 0 && rect.left - stored.rect.right < 0.3 * height) {
        stored.rect.right = rect.right;
        stored.end2 = end2;
        stored.UpdateEndsRect();
        return true;
    }
    if (stored.rect.left - rect.right > 0 && stored.rect.left - rect.right < 0.3 * height) {
        stored.rect.left = rect.left;
        stored.end1 = end1;
        stored.UpdateEndsRect();
        return true;
    }
    return false;
}

bool CLocArches::JoinInStaveArc(const CArcheInfo& arc)
{
    if (MergeWithKnownArc(arc))
        return true;
    const int N = m_params.headWidthB;
    const int T = m_params.beamThickness;
    const int cy = arc.rect.CenterPoint().y;
    CPoint p;
    if (std::abs(arc.end2.x - arc.rect.right) < 2)
        p = CPoint(RowRun(arc.end2.x, cy).to, cy);
    else if (std::abs(arc.end1.x - arc.rect.left) < 2)
        p = CPoint(RowRun(arc.end1.x - 1, cy).from - 1, cy);
    else
        return false;
    for (const auto& stored : arcs) {
        CArcheInfo& t = *stored;
        if (!IsTieOrSlurCode(t.code))
            continue;
        if (std::abs(t.end1.y - arc.end2.y) < T && std::abs(t.end1.x - arc.end2.x) < 1.5 * N) {
            t.end1 = arc.end1;
            t.UpdateEndsRect();
            return true;
        }
        if (std::abs(t.end2.y - arc.end1.y) < T && std::abs(t.end2.x - arc.end1.x) < 1.5 * N) {
            t.end2 = arc.end2;
            t.UpdateEndsRect();
            return true;
        }
        if (p.x >= t.rect.left && p.x <= t.rect.right && p.y >= t.rect.top && p.y <= t.rect.bottom) {
            t.rect.left = std::min(t.rect.left, arc.rect.left);
            t.rect.right = std::max(t.rect.right, arc.rect.right);
            if (arc.end1.x < t.end1.x)
                t.end1 = arc.end1;
            else
                t.end2 = arc.end2;
            t.UpdateEndsRect();
            return true;
        }
    }
    return false;
}

bool CLocArches::IsNotArcInStave(const CArcheInfo& arc) const
{
    const int N = m_params.headWidthB;
    const int T = m_params.beamThickness;
    // A long flat piece is a tie only between two heads of one pitch.
    if (arc.endsRect.Width() > 10 * N && arc.endsRect.Height() <= 1.2 * T && !JoinsEqualNotes(arc))
        return true;
    const int rise = arc.below == 0 ? std::max(arc.end1.y - arc.rect.top, arc.end2.y - arc.rect.top)
                                    : std::max(arc.rect.bottom - arc.end1.y, arc.rect.bottom - arc.end2.y);
    if (rise < 2 * arc.rect.Height() && arc.end2.x - arc.end1.x > 10 * N && !JoinsEqualNotes(arc))
        return true;
    const int legs = (arc.rect.left - arc.end1.x) + (arc.end2.x - arc.rect.right);
    return legs < arc.rect.Width() && ArcLegBoxesFilled(Image(), arc);
}

bool CLocArches::JoinsEqualNotes(const CArcheInfo& arc) const
{
    const CLocStave* stave = m_pPage->StaveAt(m_nCurrentStave);
    if (stave == nullptr)
        return false;
    const long long S = m_pStaveInfo->spacing;
    const long long R2 = 2 * (2 * S) * (2 * S);
    for (int i = stave->GetStemCount() - 1; i >= 0; --i) {
        const CLocStem& stemA = *stave->GetStem(i);
        for (int k = 0; k < stemA.noteCount; ++k) {
            const CLocNote& a = stemA.notes[static_cast<std::size_t>(k)];
            // Only the nearest earlier head of the same pitch is tried.
            const CLocNote* b = nullptr;
            for (int j = i - 1; j >= 0 && b == nullptr; --j) {
                const CLocStem& candidate = *stave->GetStem(j);
                for (int q = 0; q < candidate.noteCount && b == nullptr; ++q)
                    if (candidate.notes[static_cast<std::size_t>(q)].position == a.position)
                        b = &candidate.notes[static_cast<std::size_t>(q)];
            }
            // Heads on stems count as stemless ones do: a long tie between
            // two quarters inside the stave lies as flat as a line piece.
            if (b == nullptr || a.rect.right - 1 >= b->rect.left)
                continue;
            if (ArcDistance2(ArcHeadCentre(a.rect), arc.end1) <= R2 && ArcDistance2(ArcHeadCentre(b->rect), arc.end2) <= R2)
                return true;
        }
    }
    return false;
}

} // namespace jx
