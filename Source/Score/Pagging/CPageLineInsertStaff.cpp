// A staff inserted (or a hidden one shown again) next to a strip of the
// line, and a line split visually at a barline.
#include "CPageLine.h"

#include "CMeasureStrip.h"
#include "Items/CBarlineChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

// Works on indices in the part's full staff list, hidden staves included, and changes nothing
// itself. The order of the cases matters: both ossia kinds are settled first, so the searches at
// the end deal with regular staves alone. A strip without a staff or manager gives the default
// placement, index -1.
TStaffPlacement CPageLine::PlaceNewStaff(const CMeasureStrip& strip, bool after, int kind, std::int32_t x) const
{
    CSystemManager* manager = strip.GetStaff() ? strip.GetStaff()->GetSystemManager() : nullptr;
    if (!manager)
        return {};
    const int d = strip.GetStaffIndex();
    const int n = static_cast<int>(manager->GetStaffCount());
    auto kindOf = [manager](int i) { return manager->GetStaff(i)->GetOssiaKind(); };
    // An ossia staff already there over x takes the new ossia's place.
    auto ossiaInUseAtX = [this, manager, x](int i) {
        const CMeasureStrip* shown = FindStripOfStaff(manager->GetStaff(i));
        return shown && shown->OssiaRangeAt(x) != 0;
    };
    // A negative index is raised to 0, the front of the staff list.
    auto insertAt = [](int index) { return TStaffPlacement{std::max(index, 0), true}; };
    auto use = [](int index) { return TStaffPlacement{index, false}; };

    if (kind == ossiaAbove && !after) {
        // An ossia staff directly above is shared as long as it has no ossia over x. If it has
        // one, the new staff goes in at d, between that ossia staff and the strip's own.
        if (d > 0 && kindOf(d - 1) == ossiaAbove)
            return ossiaInUseAtX(d - 1) ? insertAt(d) : use(d - 1);
        return insertAt(d);
    }
    if (kind == ossiaBelow && !after)
        return insertAt(d);
    if (kind == ossiaAbove && after)
        return insertAt(d + 1);
    if (kind == ossiaBelow && after) {
        // With the strip on staff 4 and an ossia staff below it at 5, a free x gives "use 5". An
        // occupied x gives "insert at 5", which puts the new staff directly under staff 4 and
        // ahead of the older ossia.
        if (d < n - 1 && kindOf(d + 1) == ossiaBelow)
            return ossiaInUseAtX(d + 1) ? insertAt(d + 1) : use(d + 1);
        return insertAt(d + 1);
    }
    // A kind that is none of the three known ones goes to the very end or the very front of the
    // list.
    if (kind != ossiaNone)
        return insertAt(after ? n : 0);

    // A regular staff goes past the ossias that belong to the strip's staff
    // and before those of the next regular staff; a regular staff the line
    // hides there is shown instead.
    int remembered = -1;
    // Take d = 0 and staves 1 below, 2 above, 3 above, 4 regular. Staff 1 is passed, staff 2 is
    // remembered, and at staff 4 the search ends: if the line shows it, the new staff is inserted
    // at 2, ahead of both its ossias; if not, staff 4 itself is used.
    if (after) {
        for (int i = d + 1; i < n; ++i) {
            if (kindOf(i) == ossiaAbove) {
                if (remembered < 0)
                    remembered = i;
                continue;
            }
            if (kindOf(i) != ossiaNone)
                continue;
            if (!FindStripOfStaff(manager->GetStaff(i)))
                return use(i);
            return insertAt(remembered >= 0 ? remembered : i);
        }
        return insertAt(remembered >= 0 ? remembered : n);
    }
    // The same search upwards. Take d = 4 and staves 3 above, 2 below, 1 below, 0 regular and
    // shown: staff 3 belongs to the strip's staff and is passed, staff 2 sets remembered to 3, and
    // the insertion at 3 lands under the upper staff's ossias.
    for (int i = d - 1; i >= 0; --i) {
        if (kindOf(i) == ossiaBelow) {
            if (remembered < 0)
                remembered = i + 1;
            continue;
        }
        if (kindOf(i) != ossiaNone)
            continue;
        if (!FindStripOfStaff(manager->GetStaff(i)))
            return use(i);
        return insertAt(remembered >= 0 ? remembered : i + 1);
    }
    return insertAt(remembered >= 0 ? remembered : 0);
}

CStaff* CPageLine::InsertStaff(CEditTransaction& transaction, CMeasureStrip& strip, bool after, int kind,
                               std::int32_t x)
{
    CStaff* reference = strip.GetStaff();
    CPart* part = reference ? reference->GetPart() : nullptr;
    if (!part || !part->GetSystemManager())
        return nullptr;
    const TStaffPlacement place = PlaceNewStaff(strip, after, kind, x);
    CStaff* staff = place.insert
                        ? part->InsertStaff(transaction, static_cast<std::size_t>(place.index), kind, reference)
                        : part->GetSystemManager()->GetStaff(place.index);
    if (!staff)
        return nullptr;
    // The index is read back from the staff, which serves new and reused staves alike. Ossia
    // staves skip this step, so their measures keep the visibility they have.
    if (kind == ossiaNone) {
        const int index = staff->GetIndex();
        for (const TLineSystem& record : m_systems)
            if (CMeasure* measure = record.system->GetMeasure(static_cast<std::size_t>(index));
                measure && !measure->IsShown())
                measure->SetVisible(transaction, true);
    }
    return staff;
}

void CPageLine::SplitAtBarline(CEditTransaction& transaction, const CBarlineChunk& barline, std::int32_t x)
{
    CSystem* before = barline.GetLeft();
    CSystem* after = barline.GetRight();
    CPart* part = before ? before->GetPart() : nullptr;
    CScore* score = part ? part->GetScore() : nullptr;
    if (!after || !score || m_systems.empty())
        return;
    // Indents and height are read before the first edit, so the sums below use the line as it is
    // laid out now. The height becomes the lift of the second half: with no extra room above and a
    // height of 9000, its top offset is -9000.
    CSystem& first = *m_systems.front().system;
    const std::int32_t firstLeft = first.GetParam(systemParamLeftIndent);
    const std::int32_t firstRight = first.GetParam(systemParamRightIndent);
    const std::int32_t height = GetHeight();
    // With 20000 available, x at 12000 and no indents, the second half gets a left indent of 13800
    // and the first a right indent of 9800. The first then ends at 10200, which leaves 3600
    // between the halves, twice kSplitGap.
    after->SetLeftIndent(transaction, x + firstLeft + kSplitGap);
    first.SetRightIndent(transaction, m_nAvailableWidth + firstRight - x + kSplitGap);
    // Each of the two systems gives up one gap of its width, to match the space the indents take;
    // the lower bound keeps a narrow system at width 1.
    for (CSystem* system : {before, after})
        transaction.ExecuteOrApply(
            std::make_unique<COpSystemResize>(*score, *system, std::max(1, system->GetWidth() - kSplitGap)));
    // The line that now starts with the second system is drawn level with this one.
    after->SetTopOffset(transaction, m_nExtraAbove - height);
    // The second half takes the vertical spacing of this line's first system, staff by staff,
    // since differing values would put its staves at other heights than those beside them. Slots
    // without a measure on either side are left alone.
    for (std::size_t i = 0; i < after->GetSlotCount(); ++i) {
        CMeasure* target = after->GetMeasure(i);
        const CMeasure* model = first.GetMeasure(i);
        if (!target || !model || target == model)
            continue;
        for (int param : {measureParamSpaceAbove, measureParamLineSpacing, measureParamSpaceBelow,
                          measureParamLyricsPosition})
            target->SetParam(&transaction, param, model->GetParam(param));
    }
}

} // namespace jx
