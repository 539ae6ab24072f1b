// Edits of one staff as a whole: its ossia staves, clearing it, its drum
// set and pan, and the group flags of the part after a staff went.
#include "Items/CMidiChunk.h"
#include "Operations/COpStaffValue.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CStaffBracketEditor.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/StaffEditStep.h"

namespace jx {

namespace {

// The pan controller: its value is a 14-bit controller value.
constexpr int kStaffEditPanController = 10;

} // namespace

int CStaff::CountTopOssias() const
{
    if (!IsRegular())
        return -1;
    int count = 0;
    const int index = GetIndex();
    if (index == kNotFound)
        return 0;
    while (const CStaff* above = m_pManager->GetStaff(index - count - 1)) {
        if (above->GetOssiaKind() != ossiaAbove)
            break;
        ++count;
    }
    return count;
}

int CStaff::CountBottomOssias() const
{
    if (!IsRegular())
        return -1;
    int count = 0;
    const int index = GetIndex();
    if (index == kNotFound)
        return 0;
    while (const CStaff* below = m_pManager->GetStaff(index + count + 1)) {
        if (below->GetOssiaKind() != ossiaBelow)
            break;
        ++count;
    }
    return count;
}

CStaff* CStaff::GetTopOssia(int n) const
{
    const int count = CountTopOssias();
    if (n < 0 || n >= count)
        return nullptr;
    return m_pManager->GetStaff(GetIndex() - count + n);
}

CStaff* CStaff::GetBottomOssia(int n) const
{
    const int count = CountBottomOssias();
    if (n < 0 || n >= count)
        return nullptr;
    return m_pManager->GetStaff(GetIndex() + 1 + n);
}

namespace {

// A new ossia staff at the index, its measures spaced like the model's first.
CStaff* StaffEditCreateOssia(CEditTransaction& transaction, CSystemManager& manager, std::int32_t kind,
                             std::size_t index, const CStaff& model)
{
    const CMeasure* pattern = model.GetMeasure(0);
    if (!pattern)
        return nullptr;
    CStaff* ossia = manager.CreateStaff(transaction, kind, index);
    if (!ossia)
        return nullptr;
    for (std::size_t k = 0; k < ossia->GetMeasureCount(); ++k)
        if (CMeasure* measure = ossia->GetMeasure(k))
            for (int q = measureParamSpaceAbove; q <= measureParamLineSpacing; ++q)
                measure->SetParam(&transaction, q, pattern->GetParam(q));
    return ossia;
}

} // namespace

CStaff* CStaff::GetOrCreateTopOssia(CEditTransaction& transaction, int n, const CStaff* model)
{
    const int count = CountTopOssias();
    if (count < 0 || n < 0 || n > count)
        return nullptr;
    if (n < count)
        return GetTopOssia(n);
    // Directly above this staff, below the existing top ossias.
    if (!model)
        return nullptr;
    return StaffEditCreateOssia(transaction, *m_pManager, ossiaAbove, static_cast<std::size_t>(GetIndex()), *model);
}

CStaff* CStaff::GetOrCreateBottomOssia(CEditTransaction& transaction, int n, const CStaff* model)
{
    const int count = CountBottomOssias();
    if (count < 0 || n < 0 || n > count)
        return nullptr;
    if (n < count)
        return GetBottomOssia(n);
    if (!model)
        return nullptr;
    return StaffEditCreateOssia(transaction, *m_pManager, ossiaBelow,
                                static_cast<std::size_t>(GetIndex() + count + 1), *model);
}

void CStaff::ClearContent(CEditTransaction& transaction)
{
    if (IsRegular()) {
        for (int n = CountTopOssias() - 1; n >= 0; --n)
            GetTopOssia(n)->ClearContent(transaction);
        for (int n = 0, count = CountBottomOssias(); n < count; ++n)
            GetBottomOssia(n)->ClearContent(transaction);
    }
    DeleteSpanners(transaction);
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->DeleteContents(transaction, true);
}

void CStaff::ChangeDrumSet(CEditTransaction& transaction, const CPercussionMap& map)
{
    CPart* part = GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score) {
        m_percussionMap = map;
        return;
    }
    StaffEditStep step(transaction, kIdsChangeDrumSet);
    transaction.ExecuteOrApply(std::make_unique<COpStaffDrumSet>(*score, *this, map));
}

void CStaff::SetPan(CEditTransaction& transaction, int value)
{
    StaffEditStep step(transaction, kIdsChangeControllerValue);
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        CMeasure* first = GetMeasure(0);
        if (!first)
            continue;
        StaffEditStep inner(transaction, kIdsChangeControllerValue);
        CControlEvChunk::Insert(transaction, *first, transaction.NextId(), 0, voice, kStaffEditPanController,
                                (value & 127) * 128);
    }
}

void CPart::NormalizeBracketing(CEditTransaction& transaction)
{
    CStaffBracketEditor editor(*this);
    editor.Normalize();
    if (transaction.IsStepOpen()) {
        editor.Apply(transaction);
        return;
    }
    for (std::size_t index = 0; index < editor.GetCount(); ++index)
        editor.GetStaff(index)->SetBracketingDirect(editor.GetFlags(index));
}

void CSystemManager::DeleteSelection(CEditTransaction& transaction)
{
    std::vector<CSystem*> systems;
    for (auto& system : m_systems)
        systems.push_back(system.get());
    for (CSystem* system : systems) {
        for (std::size_t slot = 0; slot < system->GetSlotCount(); ++slot)
            if (CMeasure* measure = system->GetMeasure(slot))
                measure->DeleteSelection(transaction);
        if (!system->NoMeasureVisible())
            continue;
        if (m_systems.size() < 2) {
            Clear(transaction);
            return;
        }
        system->DeleteWithContents(transaction);
    }
    // What is left of the voices continues from the first column on.
    if (CSystem* first = GetFirstSystem())
        for (std::size_t slot = 0; slot < first->GetSlotCount(); ++slot)
            if (CMeasure* measure = first->GetMeasure(slot))
                measure->NormalizeVoices(transaction, false, false);
}

} // namespace jx
