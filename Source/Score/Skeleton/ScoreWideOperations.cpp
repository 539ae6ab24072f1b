// Changes to the whole score at once: each entry hands its values to every
// part in score order, inside one named step where the change has a name.
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/PartStepNames.h"

namespace jx {

namespace {

// Begins the named step for the lifetime of the object.
class ScoreWideStep {
public:
    ScoreWideStep(CEditTransaction& transaction, UINT nameId) : m_transaction(transaction)
    {
        m_transaction.Begin(nameId);
    }
    ~ScoreWideStep() { m_transaction.End(); }
    ScoreWideStep(const ScoreWideStep&) = delete;
    ScoreWideStep& operator=(const ScoreWideStep&) = delete;

private:
    CEditTransaction& m_transaction;
};

} // namespace

void CScore::SetAccelerandoProperties(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                      std::int32_t kind)
{
    ScoreWideStep step(transaction, kPartStepAccelerandoProperties);
    for (auto& part : m_parts)
        part->SetAccelerandoValues(transaction, begin, end, kind);
}

void CScore::SetCrescendoProperties(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                    std::int32_t kind)
{
    ScoreWideStep step(transaction, kPartStepDynamicsProperties);
    for (auto& part : m_parts)
        part->SetCrescendoValues(transaction, begin, end, kind);
}

void CScore::SetHairpinProperties(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                  std::int32_t kind)
{
    ScoreWideStep step(transaction, kPartStepDynamicsProperties);
    for (auto& part : m_parts)
        part->SetHairpinValues(transaction, begin, end, kind);
}

void CScore::SetDynamicSymbolProperties(CEditTransaction& transaction, std::int32_t volume, std::int32_t kind)
{
    ScoreWideStep step(transaction, kPartStepDynamicSymbolProperties);
    for (auto& part : m_parts)
        part->SetDynamicMarkVolume(transaction, volume, kind);
}

void CScore::SetSlurProperties(CEditTransaction& transaction, std::int32_t value, std::int32_t on)
{
    ScoreWideStep step(transaction, kPartStepSlurProperties);
    for (auto& part : m_parts)
        part->SetSlurValues(transaction, value, on != 0);
}

void CScore::SetTrillProperties(CEditTransaction& transaction, std::int32_t value)
{
    ScoreWideStep step(transaction, kPartStepTrillProperties);
    for (auto& part : m_parts)
        part->SetTrillValue(transaction, value);
}

void CScore::SetTempoProperties(CEditTransaction& transaction, std::int32_t value, std::int32_t kind)
{
    ScoreWideStep step(transaction, kPartStepTempoProperties);
    for (auto& part : m_parts)
        part->SetTempoMarkValue(transaction, value, kind);
}

BOOL CScore::EditTempo(CEditTransaction& transaction)
{
    ScoreWideStep step(transaction, kPartStepEditTempo);
    BOOL any = FALSE;
    for (auto& part : m_parts)
        if (part->DeleteRubatos(transaction))
            any = TRUE;
    return any;
}

BOOL CScore::EditTempoByFactor(CEditTransaction& transaction, double factor)
{
    ScoreWideStep step(transaction, kPartStepEditTempo);
    BOOL any = FALSE;
    for (auto& part : m_parts)
        if (part->SmoothTempoMarks(transaction, factor))
            any = TRUE;
    return any;
}

BOOL CScore::ChangeVelocity(CEditTransaction& transaction)
{
    ScoreWideStep step(transaction, kPartStepChangeVelocity);
    BOOL any = FALSE;
    for (auto& part : m_parts)
        if (part->ResetVelocities(transaction))
            any = TRUE;
    return any;
}

BOOL CScore::ChangeVelocityByFactor(CEditTransaction& transaction, double factor)
{
    ScoreWideStep step(transaction, kPartStepChangeVelocity);
    BOOL any = FALSE;
    for (auto& part : m_parts)
        if (part->SmoothVelocities(transaction, factor))
            any = TRUE;
    return any;
}

void CScore::SetArpeggios(CEditTransaction& transaction, std::int32_t value)
{
    for (auto& part : m_parts)
        part->ForEachMeasure([&](CMeasure& measure) { measure.SetArpeggios(transaction, value); });
}

void CScore::SetStemParamAll(CEditTransaction& transaction, int number, std::int32_t value, bool chords, bool rests)
{
    for (auto& part : m_parts)
        part->ForEachMeasure(
            [&](CMeasure& measure) { measure.SetStemParamOfAll(transaction, number, value, chords, rests); });
}

void CScore::SetTupletText(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal,
                           const CString& text)
{
    for (auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->SetTupletText(transaction, actual, normal, text);
}

BOOL CScore::AlignItemsOfTag(CEditTransaction& transaction, std::uint32_t tag)
{
    BOOL result = FALSE;
    for (auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            result |= manager->ApplyCommonMinimum(transaction, tag) ? TRUE : FALSE;
    return result;
}

CEditTransaction& CScore::CreateTupletsByPattern(CEditTransaction& transaction, const CString& pattern, int mode,
                                                 int voice, std::int32_t actual, std::int32_t normal,
                                                 const CString& text)
{
    for (auto& part : m_parts)
        part->CreateTupletsByPattern(transaction, pattern, mode, voice, actual, normal, text);
    return transaction;
}

BOOL CScore::AutoBeamSelected(CEditTransaction& transaction)
{
    BOOL result = FALSE;
    for (auto& part : m_parts) {
        BOOL beamed = FALSE;
        part->ForEachMeasure([&](CMeasure& measure) {
            const CStaff* staff = measure.GetStaff();
            if (!measure.IsMeasureSelected() || !staff || !staff->IsRegular())
                return;
            measure.AutoBeam(transaction);
            beamed = TRUE;
        });
        result |= beamed;
    }
    return result;
}

BOOL CScore::RetimeSelected(CEditTransaction& transaction)
{
    BOOL result = FALSE;
    for (auto& part : m_parts) {
        CSystemManager* manager = part->GetSystemManager();
        BOOL retimed = FALSE;
        for (std::size_t k = 0; manager && k < manager->GetSystemCount(); ++k) {
            CSystem& system = *manager->GetSystem(k);
            bool selected = false;
            for (std::size_t s = 0; s < system.GetSlotCount() && !selected; ++s)
                selected = system.GetMeasure(s) && system.GetMeasure(s)->IsMeasureSelected();
            if (!selected)
                continue;
            system.RetimeAndLayout(&transaction);
            retimed = TRUE;
        }
        result |= retimed;
    }
    return result;
}

void CScore::DeleteSelection(CEditTransaction& transaction)
{
    for (auto& part : m_parts)
        part->DeleteMarked(transaction);
}

void CScore::ResetTextStyle(CEditTransaction& transaction, int style)
{
    for (auto& part : m_parts)
        part->ForEachMeasure([&](CMeasure& measure) { measure.ResetTextStyle(&transaction, style); });
}

void CScore::SetStyleOfSelectedTexts(CEditTransaction& transaction, int style)
{
    for (auto& part : m_parts)
        part->ForEachMeasure([&](CMeasure& measure) { measure.SetSelectedTextStyle(&transaction, style); });
}

void CScore::RemoveEmptyOssiaStaves(CEditTransaction& transaction)
{
    for (auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->RemoveEmptyOssiaStaves(transaction);
}

void CScore::SpaceVoices()
{
    for (auto& part : m_parts)
        part->ForEachMeasure([](CMeasure& measure) { measure.SpaceVoices(); });
}

void CScore::RenumberMeasures()
{
    for (auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->Renumber();
}

void CScore::RebuildStaffChains()
{
    for (auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->PropagateKeySignatures();
}

void CScore::RecalcAllTimes()
{
    for (auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->RecalcTimes();
}

void CScore::UnhighlightAll()
{
    for (auto& part : m_parts)
        part->UnhighlightAll();
}

} // namespace jx
