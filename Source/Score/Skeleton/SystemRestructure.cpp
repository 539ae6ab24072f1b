// Changing which measures stand in which column and staff slot: a column
// split in two, the visible measures of one column stacked under those of
// another, and the visible staves of a column reordered.
#include "Items/CClefChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureSystemValue.h"
#include "Operations/COpScoreStructure.h"
#include "Operations/COpStaffValue.h"
#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

constexpr UINT kIdsMultiRestStep = 44088;

CScore* RestructureScore(const CSystemManager& manager)
{
    return manager.GetPart() ? manager.GetPart()->GetScore() : nullptr;
}

// The ossia staves directly above (kind ossiaAbove, the topmost first) or
// below (kind ossiaBelow, the nearest first) a regular staff.
std::vector<CStaff*> RestructureOssiaRun(const CStaff& staff, std::int32_t kind)
{
    std::vector<CStaff*> run;
    const bool above = kind == ossiaAbove;
    for (CStaff* other = above ? staff.GetPreviousStaff() : staff.GetNextStaff();
         other && other->GetOssiaKind() == kind; other = above ? other->GetPreviousStaff() : other->GetNextStaff())
        run.push_back(other);
    if (above)
        std::reverse(run.begin(), run.end());
    return run;
}

// The staff's n-th ossia staff of the kind; for n one past the run a new one
// is made (above: directly over the staff; below: under the last one) with
// measures in every column whose geometry follows the model's first measure.
// Null for an ossia staff and past the next free number.
CStaff* RestructureGetOrCreateOssia(CEditTransaction& transaction, CStaff& staff, std::int32_t kind, std::size_t n,
                                    const CStaff* model)
{
    CSystemManager* manager = staff.GetSystemManager();
    CScore* score = manager ? RestructureScore(*manager) : nullptr;
    if (!score || !staff.IsRegular())
        return nullptr;
    const std::vector<CStaff*> run = RestructureOssiaRun(staff, kind);
    if (n < run.size())
        return run[n];
    if (n > run.size())
        return nullptr;
    const int at = kind == ossiaAbove ? staff.GetIndex() : staff.GetIndex() + static_cast<int>(run.size()) + 1;
    const ScoreId id = transaction.NextId();
    if (!transaction.ExecuteOrApply(std::make_unique<COpStaffIns>(*score, *manager->GetPart(),
                                                                  static_cast<std::size_t>(at), id, kind)))
        return nullptr;
    CStaff* created = manager->CreateStaffMeasures(transaction, id, nullptr);
    const CMeasure* pattern = model ? model->GetMeasure(0) : nullptr;
    if (created && pattern)
        for (std::size_t k = 0; k < created->GetMeasureCount(); ++k)
            if (CMeasure* measure = created->GetMeasure(k))
                measure->SetGeometry(&transaction, pattern->GetParam(measureParamSpaceAbove),
                                     pattern->GetParam(measureParamSpaceBelow),
                                     pattern->GetParam(measureParamLineSpacing));
    return created;
}

// A clef of the kind at the measure's start, its own: the clef in force
// before it stays as it was for the measures before.
void RestructureGiveStartClef(CEditTransaction& transaction, CMeasure& measure, int kind)
{
    CClefChunk* clef = measure.FindOwnStartClef();
    if (!clef)
        clef = CClefChunk::Insert(transaction, measure, 0, transaction.NextId());
    if (clef)
        clef->SetKind(transaction, kind);
}

} // namespace

CSystem* CSystem::Split(std::int32_t x, CEditTransaction& transaction)
{
    if (!m_pManager)
        return nullptr;
    CScore* score = RestructureScore(*m_pManager);
    const int index = GetIndex();
    if (!score || index == kNotFound)
        return nullptr;
    const std::int32_t width = m_nDisplayWidth;
    if (!m_pManager->CreateSystem(transaction, static_cast<std::size_t>(index) + 1, true))
        return nullptr;
    CSystem& next = *GetNextSystem();
    const std::size_t slotCount = std::min(m_measures.size(), next.GetSlotCount());
    for (std::size_t i = 0; i < slotCount; ++i)
        if (m_measures[i] && next.GetMeasure(i))
            m_measures[i]->SplitAt(x, *next.GetMeasure(i), transaction);
    Resize(&transaction, x);
    next.Resize(&transaction, width - x);
    // A split in the left half gives the rest to the new column.
    if (m_nMultiRestCount != 0 && x < width / 2) {
        next.SetMultiRestWithin(transaction, m_nMultiRestCount);
        const bool ownStep = transaction.IsStepOpen();
        if (ownStep)
            transaction.Begin(kIdsMultiRestStep);
        transaction.ExecuteOrApply(std::make_unique<COpSystemSetMultiRest>(*score, *this, 0));
        if (ownStep)
            transaction.End();
    }
    for (std::size_t i = 0; i < slotCount; ++i)
        if (m_measures[i] && next.GetMeasure(i))
            m_measures[i]->CopySettingsTo(*next.GetMeasure(i), transaction, true, false);
    next.SetLineSpacing(transaction, m_params[systemParamLineSpacing]);
    next.SetLeftIndent(transaction, m_params[systemParamLeftIndent]);
    next.SetRightIndent(transaction, m_params[systemParamRightIndent]);
    next.SetLabelPosition(transaction, m_params[systemParamLabelPosition]);
    return &next;
}

bool CSystem::MergeInto(CSystem& target, CEditTransaction& transaction)
{
    CSystemManager* manager = m_pManager;
    CPart* part = manager ? manager->GetPart() : nullptr;
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score || &target == this || target.GetSystemManager() != manager)
        return false;
    const std::size_t slotCount = m_measures.size();
    auto lastVisible = [](const CSystem& system) {
        std::size_t end = system.GetSlotCount();
        while (end > 0 && !(system.GetMeasure(end - 1) && system.GetMeasure(end - 1)->IsShown()))
            --end;
        return end;   // one past the last visible measure
    };
    // Every slot up to this column's last visible measure moves; all of them
    // must find room below the target's visible block before anything is
    // changed, so that a join that does not fit changes nothing. Only a part
    // of one staff grows a staff for them.
    const std::size_t moving = lastVisible(*this);
    const std::size_t free = target.GetSlotCount() - lastVisible(target);
    if (moving > free && manager->HasSeveralStaves())
        return false;
    for (std::size_t a = lastVisible(target); a < lastVisible(target) + std::min(moving, free); ++a)
        if (!target.GetStaffOfSlot(a))
            return false;
    for (std::size_t i = 0; i < moving; ++i)
        if (!GetStaffOfSlot(i))
            return false;
    // Notes are staff steps read under the clef in force: every measure that
    // moves, and every one that follows a changed place in its staff, keeps
    // the clef it was read under.
    struct KeptClef {
        CMeasure* measure;
        int kind;
        bool own;
    };
    std::vector<KeptClef> clefsKept;
    const auto keepClef = [&clefsKept](CMeasure* measure) {
        if (measure && measure->GetStartClef())
            clefsKept.push_back({measure, measure->GetStartClef()->GetKind(), measure->FindOwnStartClef() != nullptr});
    };
    for (std::size_t i = 0; i < moving; ++i)
        keepClef(GetMeasure(i));
    for (const CSystem* follower : {target.GetNextSystem(), GetNextSystem()})
        if (follower && follower != this && follower != &target)
            for (std::size_t i = 0; i < follower->GetSlotCount(); ++i)
                keepClef(follower->GetMeasure(i));
    for (std::size_t i = 0; i < slotCount && i < moving; ++i) {
        CStaff* source = GetStaffOfSlot(i);
        if (!source)
            return false;
        const std::size_t a = lastVisible(target);
        CStaff* destination = nullptr;
        if (a == target.GetSlotCount()) {
            const ScoreId id = transaction.NextId();
            transaction.ExecuteOrApply(std::make_unique<COpStaffIns>(*score, *part, a, id, ossiaNone));
            destination = manager->CreateStaffMeasures(transaction, id, nullptr);
            if (!destination)
                return false;
            transaction.ExecuteOrApply(std::make_unique<COpStaffBracketing>(*score, *destination, source->GetBracketing()));
            transaction.ExecuteOrApply(
                std::make_unique<COpStaffTemplate>(*score, *destination, source->GetVoiceTableIndex()));
        } else {
            destination = target.GetStaffOfSlot(a);
        }
        if (!destination)
            return false;
        transaction.ExecuteOrApply(std::make_unique<COpSwapMeasures>(*score, *destination, target, *source, *this));
    }
    if (score->GetDocument())
        score->GetDocument()->GetMidiLink().TakeOverSystem(target, *this);
    if (!DeleteWithContents(transaction))
        return false;
    for (std::size_t s = 0; s < manager->GetStaffCount(); ++s)
        manager->GetStaff(static_cast<int>(s))->PropagateClefs();
    // A staff whose first measure went away may have no clef in force at
    // all. The deleted column handed its clefs on; those a measure did not
    // have before and that now repeat the clef in force go again.
    for (const KeptClef& kept : clefsKept) {
        CClefChunk* clef = kept.measure->GetStartClef();
        if (!clef || clef->GetKind() != kept.kind)
            RestructureGiveStartClef(transaction, *kept.measure, kept.kind);
        if (!kept.own)
            kept.measure->RemoveRedundantClefs(transaction);
    }
    return true;
}

bool CSystem::MergeFrom(CSystem& target, CSystem& source, CEditTransaction& transaction)
{
    return source.MergeInto(target, transaction);
}

void CSystem::SwapOssiaMeasures(CEditTransaction& transaction, CStaff& first, CSystem& firstSystem, CStaff& second,
                                CSystem& secondSystem)
{
    CSystemManager* manager = first.GetSystemManager();
    CScore* score = manager ? RestructureScore(*manager) : nullptr;
    if (!score)
        return;
    for (std::int32_t kind : {ossiaAbove, ossiaBelow}) {
        const std::size_t levels =
            std::max(RestructureOssiaRun(first, kind).size(), RestructureOssiaRun(second, kind).size());
        for (std::size_t k = 0; k < levels; ++k) {
            const std::vector<CStaff*> firstRun = RestructureOssiaRun(first, kind);
            const std::vector<CStaff*> secondRun = RestructureOssiaRun(second, kind);
            CStaff* a = RestructureGetOrCreateOssia(transaction, first, kind, k,
                                                    k < secondRun.size() ? secondRun[k] : nullptr);
            CStaff* b = RestructureGetOrCreateOssia(transaction, second, kind, k,
                                                    k < firstRun.size() ? firstRun[k] : nullptr);
            if (a && b)
                transaction.ExecuteOrApply(
                    std::make_unique<COpSwapMeasures>(*score, *a, firstSystem, *b, secondSystem));
        }
    }
}

void CSystem::ReorderStaves(const std::vector<int>& permutation, CEditTransaction& transaction, int mode)
{
    CSystemManager* manager = m_pManager;
    CScore* score = manager ? RestructureScore(*manager) : nullptr;
    if (!score)
        return;
    // Old regular index -> new regular index, for the visible measures.
    std::vector<std::pair<int, int>> moves;
    std::size_t entry = 0;
    int regular = 0;
    std::size_t visible = 0;
    for (std::size_t s = 0; s < m_measures.size(); ++s) {
        const CStaff* staff = GetStaffOfSlot(s);
        if (!staff || !staff->IsRegular())
            continue;
        if (m_measures[s]->IsShown()) {
            ++visible;
            if (entry < permutation.size() && permutation[entry] != regular)
                moves.emplace_back(regular, permutation[entry]);
            ++entry;
        }
        ++regular;
    }
    if (visible != permutation.size())
        return;
    // Where each original regular measure stands now: each move swaps the
    // measure to its place, and a place once filled is never touched again
    // because the places are distinct.
    std::vector<int> standing(static_cast<std::size_t>(regular));
    for (int r = 0; r < regular; ++r)
        standing[static_cast<std::size_t>(r)] = r;
    for (const auto& [from, to] : moves) {
        if (to < 0 || to >= regular)
            continue;
        const int at = static_cast<int>(std::find(standing.begin(), standing.end(), from) - standing.begin());
        if (at == to)
            continue;
        CStaff* a = manager->GetRegularStaff(at);
        CStaff* b = manager->GetRegularStaff(to);
        if (!a || !b)
            continue;
        transaction.ExecuteOrApply(std::make_unique<COpSwapMeasures>(*score, *a, *this, *b, *this));
        SwapOssiaMeasures(transaction, *b, *this, *a, *this);
        std::swap(standing[static_cast<std::size_t>(at)], standing[static_cast<std::size_t>(to)]);
    }
    if (mode == kReorderRestOfPart)
        if (CSystem* next = GetNextSystem())
            next->ReorderStaves(permutation, transaction, mode);
}

} // namespace jx
