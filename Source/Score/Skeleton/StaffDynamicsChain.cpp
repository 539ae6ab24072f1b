// Carrying the dynamic mark in force from measure to measure along a staff,
// and the staff-wide changes of dynamic marks and tempo words.
#include "Items/CDynaSymbolChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {
// The staff's flag word: a member of a staff group.
constexpr std::uint32_t kStaffGroupMember = 0x100;
// A pitch word at the middle line of the own staff.
constexpr std::int32_t kStaffMiddleLinePitch = 0x8800400;
} // namespace

void CStaff::UpdateDynamicsChain()
{
    // Every measure takes both links anew, so no link to a mark that has
    // left the staff outlives the pass.
    if (m_bDynamicsHeld)
        return;
    CDynaSymbolChunk* handedOn = nullptr;
    for (CMeasure* measure : m_measures)
        if (measure)
            handedOn = measure->SetStartDynamicsAndRecompute(handedOn);
}

CDynaSymbolChunk* CStaff::CopyDynamicToGroup(CEditTransaction& transaction, CDynaSymbolChunk& mark)
{
    CMeasure* measure = mark.GetMeasure();
    if (!measure || !(m_nBracketing & kStaffGroupMember))
        return nullptr;
    const bool below = (mark.GetPitch() & ~0xFF) < kStaffMiddleLinePitch;
    CStaff* neighbour = below ? GetNextStaff() : GetPreviousStaff();
    if (!neighbour || !(neighbour->GetBracketing() & kStaffGroupMember))
        return nullptr;
    const int systemIndex = measure->GetSystemIndex();
    CMeasure* target = systemIndex >= 0 ? neighbour->GetMeasure(static_cast<std::size_t>(systemIndex)) : nullptr;
    if (!target)
        return nullptr;
    CDynaSymbolChunk* copy = CDynaSymbolChunk::Insert(transaction, *target, mark.GetKind(), mark.GetPosition());
    if (!copy)
        return nullptr;
    copy->SetPitch(&transaction, mark.GetPitch());
    // The twin plays the mark in the partner staff, so it plays it as loud;
    // a mark whose volume was changed is otherwise never found as its twin.
    if (copy->GetVolume() != mark.GetVolume())
        copy->ChangeVolume(transaction, mark.GetVolume());
    copy->SetHidden(transaction, true);
    return copy;
}

void CStaff::SetDynamicSymbolVolume(CEditTransaction& transaction, int volume, int kind)
{
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SetDynamicSymbolVolume(transaction, volume, kind);
}

void CStaff::SetTempoMarkValue(CEditTransaction& transaction, int tempo, int kind)
{
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SetTempoMarkValue(transaction, tempo, kind);
}

} // namespace jx
