// What a measure column carries as a whole, changed as undo steps: its width
// and layout parameters, its multi-measure rest, the time signature that
// starts at it, and the part-wide forms of these.
#include "Items/CKeySignatureChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureSystemValue.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsInsertMultiRest = 44088;

// Null when the system has no part or the part no score. Callers must test it: Resize and
// SetFavSysParam then write the value directly, while SetMultiRest does nothing.
CScore* SystemLayoutScore(const CSystem& system)
{
    CPart* part = system.GetPart();
    return part ? part->GetScore() : nullptr;
}

} // namespace

// Works with or without an open step; SetMultiRest brings its own Begin and End. A count other
// than 0 empties the measures of events first, 0 leaves them alone.
void CSystem::SetMultiRestWithin(CEditTransaction& transaction, std::int32_t count)
{
    if (transaction.IsStepOpen()) {
        SetMultiRest(transaction, count);
        return;
    }
    // A caller working without a step: the same change, directly.
    if (count != 0)
        for (auto& measure : m_measures)
            if (measure)
                measure->DeleteAllEvents(transaction);
    if (CScore* score = SystemLayoutScore(*this))
        transaction.ExecuteOrApply(std::make_unique<COpSystemSetMultiRest>(*score, *this, count));
}

// Goes through an operation only with a transaction, an open step and a score; failing one of them
// the width is set directly and the transaction knows nothing of it. A null transaction is
// therefore allowed.
void CSystem::Resize(CEditTransaction* transaction, std::int32_t width)
{
    CScore* score = SystemLayoutScore(*this);
    if (transaction && transaction->IsStepOpen() && score)
        transaction->Execute(std::make_unique<COpSystemResize>(*score, *this, width));
    else
        SetWidth(width);
}

// Unlike Resize this does not ask whether a step is open but leaves that to ExecuteOrApply; only a
// missing score leads to a direct write.
void CSystem::SetFavSysParam(CEditTransaction& transaction, int number, std::int32_t value)
{
    if (CScore* score = SystemLayoutScore(*this))
        transaction.ExecuteOrApply(std::make_unique<COpSystemFavSysParam>(*score, *this, number, value));
    else
        SetParam(number, value);
}

void CSystem::SetLineSpacing(CEditTransaction& transaction, std::int32_t value)
{
    SetFavSysParam(transaction, systemParamLineSpacing, value);
}

void CSystem::SetLeftIndent(CEditTransaction& transaction, std::int32_t value)
{
    SetFavSysParam(transaction, systemParamLeftIndent, value);
}

void CSystem::SetRightIndent(CEditTransaction& transaction, std::int32_t value)
{
    SetFavSysParam(transaction, systemParamRightIndent, value);
}

void CSystem::SetLabelPosition(CEditTransaction& transaction, std::int32_t value)
{
    SetFavSysParam(transaction, systemParamLabelPosition, value);
}

void CSystem::SetTopOffset(CEditTransaction& transaction, std::int32_t value)
{
    SetFavSysParam(transaction, systemParamTopOffset, value);
}

// Scales from the current values, so 100 changes nothing. The division drops the fraction and
// scaling back may not restore a value: 25 at 150 percent gives 3750 / 100 = 37, and 37 at 67
// percent gives 2479 / 100 = 24.
void CSystem::ScaleLayout(CEditTransaction& transaction, int percent)
{
    SetLineSpacing(transaction, percent * m_params[systemParamLineSpacing] / 100);
    SetLeftIndent(transaction, percent * m_params[systemParamLeftIndent] / 100);
    SetRightIndent(transaction, percent * m_params[systemParamRightIndent] / 100);
    SetLabelPosition(transaction, percent * m_params[systemParamLabelPosition] / 100);
    SetTopOffset(transaction, percent * m_params[systemParamTopOffset] / 100);
    // The product is formed in 64 bits because it can outgrow 32 before the division: 200 percent
    // of 20,000,000 passes through 4,000,000,000, though the result, 40,000,000, fits again.
    Resize(&transaction, static_cast<std::int32_t>(static_cast<std::int64_t>(percent) * m_nWidth / 100));
    for (auto& measure : m_measures)
        if (measure)
            measure->ScaleGeometry(transaction, percent);
}

// Measures are paired by slot, and a slot without a measure on either side is passed over.
// geometryOnly reaches only the measures; the system's own parameters are copied whatever it says.
// The system width is not copied.
void CSystem::CopyLayoutTo(CSystem& target, CEditTransaction& transaction, bool withoutTopOffset, bool geometryOnly)
{
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        if (CMeasure* targetMeasure = target.GetMeasure(i); targetMeasure && m_measures[i])
            m_measures[i]->CopySettingsTo(*targetMeasure, transaction, withoutTopOffset, geometryOnly);
    target.SetLineSpacing(transaction, m_params[systemParamLineSpacing]);
    target.SetLeftIndent(transaction, m_params[systemParamLeftIndent]);
    target.SetRightIndent(transaction, m_params[systemParamRightIndent]);
    target.SetLabelPosition(transaction, m_params[systemParamLabelPosition]);
    if (!withoutTopOffset)
        target.SetTopOffset(transaction, m_params[systemParamTopOffset]);
}

// The score is tested before Begin, so that every step begun here is also ended. Deleting the
// events and setting the count share that step.
void CSystem::SetMultiRest(CEditTransaction& transaction, std::int32_t count)
{
    CScore* score = SystemLayoutScore(*this);
    if (!score)
        return;
    transaction.Begin(kIdsInsertMultiRest);
    if (count != 0)
        for (auto& measure : m_measures)
            if (measure)
                measure->DeleteAllEvents(transaction);
    transaction.ExecuteOrApply(std::make_unique<COpSystemSetMultiRest>(*score, *this, count));
    transaction.End();
}

void CSystem::MergeContentFrom(CSystem& other, CEditTransaction& transaction, bool keepPositions)
{
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        if (CMeasure* otherMeasure = other.GetMeasure(i); otherMeasure && m_measures[i])
            m_measures[i]->MergeContentFrom(*otherMeasure, transaction, keepPositions);
    // The larger count wins, not the sum: 3 and 4 give 4, as do 0 and 4. Zero means that neither
    // column had a rest.
    const std::int32_t count = std::max(m_nMultiRestCount, other.m_nMultiRestCount);
    if (count == 0)
        return;
    int events = 0;
    for (auto& measure : m_measures)
        if (measure)
            events += measure->CountEvents();
    // A nonzero count deletes all events of the column, so it is set only when the merge left
    // none; otherwise the merged notes would go.
    if (events == 0)
        SetMultiRestWithin(transaction, count);
}

void CSystem::HandOverTo(CEditTransaction& transaction, CSystem& target)
{
    const CTimeSignatureChunk* targetSignature = target.GetTimeSignature();
    // A signature that already starts at the target is kept, and this system's own then stays
    // where it is. One merely in force at the target, started elsewhere, does not prevent the
    // move.
    if (TimeSignatureStartsHere() && (!targetSignature || !targetSignature->StartsAt(target))) {
        // The values are read out before Delete, since the chunk inserted at the target is filled
        // from them afterwards.
        const std::int32_t numerator = m_pTimeSignature->GetNumerator();
        const std::int32_t denominator = m_pTimeSignature->GetDenominator();
        const bool courtesy = m_pTimeSignature->GetShowCourtesy();
        m_pTimeSignature->Delete(transaction, nullptr);
        if (CTimeSignatureChunk* moved = CTimeSignatureChunk::Insert(transaction, target, transaction.NextId()))
            moved->ChangeValues(transaction, numerator, denominator, courtesy);
    }
    // Stops at the shorter column: with 4 slots here and 3 there, the fourth measure's key and
    // clef are not handed over.
    const std::size_t slotCount = std::min(m_measures.size(), target.GetSlotCount());
    for (std::size_t i = 0; i < slotCount; ++i)
        if (CMeasure* targetMeasure = target.GetMeasure(i); targetMeasure && m_measures[i])
            m_measures[i]->MoveKeyAndClefTo(transaction, *targetMeasure);
}

// Puts each key signature through ChangeKey with the count, accidental kind and courtesy flag it
// already has. MergeSignatureColumns does this to both columns before merging them.
void CSystem::ReapplyKeySignatures(CEditTransaction& transaction)
{
    for (auto& measure : m_measures)
        if (measure && measure->OwnsKeySignature()) {
            CKeySignatureChunk& key = *measure->GetKeySignature();
            key.ChangeKey(transaction, key.GetCount(), key.GetAccidentalKind(), key.GetShowCourtesy());
        }
}

// Adds to the map without clearing it, so a caller that wants this column alone passes an empty
// one. Measures not shown contribute nothing.
void CSystem::CountItemKinds(std::map<std::uint32_t, int>& counts) const
{
    for (const auto& measure : m_measures)
        if (measure && measure->IsShown())
            measure->CountTags(counts);
    if (TimeSignatureStartsHere())
        ++counts[CTimeSignatureChunk::kTag];
}

void CSystem::ShowRegularMeasures(CEditTransaction& transaction)
{
    for (auto& measure : m_measures)
        if (measure && !measure->IsOssia())
            measure->SetVisible(transaction, true);
}

// ---- Part-wide forms -----------------------------------------------------------------------

void CSystemManager::ScaleWidths(int percent)
{
    // The null transaction makes Resize set each width directly, so no operation records the
    // change.
    for (auto& system : m_systems)
        system->Resize(nullptr,
                       static_cast<std::int32_t>(static_cast<std::int64_t>(percent) * system->GetWidth() / 100));
}

void CSystemManager::SetLineSpacingForAll(CEditTransaction& transaction, std::int32_t value)
{
    for (auto& system : m_systems)
        system->SetFavSysParam(transaction, systemParamLineSpacing, value);
}

void CSystemManager::ApplySpacingToAll(CEditTransaction& transaction, const CSystem& model)
{
    for (auto& system : m_systems) {
        if (system.get() == &model)
            continue;
        system->SetFavSysParam(transaction, systemParamLineSpacing, model.GetParam(systemParamLineSpacing));
        for (std::size_t i = 0; i < model.GetSlotCount(); ++i) {
            const CMeasure* pattern = model.GetMeasure(i);
            CMeasure* measure = system->GetMeasure(i);
            if (!pattern || !measure || !pattern->IsLaidOut())
                continue;
            // Both ends are included and the loop steps by number, so every parameter numbered
            // between these two is copied as well.
            for (int q = measureParamSpaceAbove; q <= measureParamLyricsPosition; ++q)
                measure->SetParam(&transaction, q, pattern->GetParam(q));
        }
    }
}

} // namespace jx
