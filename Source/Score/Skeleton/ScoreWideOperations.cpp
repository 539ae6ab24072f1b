// Changes to the whole score at once: each entry hands its values to every
// part in score order, inside one named step where the change has a name.
#include "Operations/CEditTransaction.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/PartStepNames.h"

#include <memory>
#include <vector>

namespace jx {

namespace {

// Begins the named step for the lifetime of the object.
class ScoreWideStep {
public:
    // Tying Begin to the constructor and End to the destructor closes the step on each way out of
    // a method, also when it returns a value directly.
    ScoreWideStep(CEditTransaction& transaction, UINT nameId) : m_transaction(transaction)
    {
        m_transaction.Begin(nameId);
    }
    ~ScoreWideStep() { m_transaction.End(); }
    // A copy would call End a second time for a single Begin.
    ScoreWideStep(const ScoreWideStep&) = delete;
    ScoreWideStep& operator=(const ScoreWideStep&) = delete;

private:
    // Held by reference: the transaction has to outlive the step.
    CEditTransaction& m_transaction;
};

// The entry's pass over every part's system manager, in score order.
template <typename Pass>
void ScoreWideManagers(std::vector<std::unique_ptr<CPart>>& parts, Pass pass)
{
    // Parts without a system manager are passed over silently, so the passes need no null check of
    // their own.
    for (auto& part : parts)
        if (CSystemManager* manager = part->GetSystemManager())
            pass(*manager);
}

// An "any" entry: every part is visited; TRUE when one of them changed.
template <typename Visit>
BOOL ScoreWideAny(std::vector<std::unique_ptr<CPart>>& parts, Visit visit)
{
    // The loop does not stop at the first change. Leaving early would keep the later parts
    // unedited; with three parts of which only the second changes, all three are visited and the
    // result is TRUE.
    BOOL any = FALSE;
    for (auto& part : parts)
        if (visit(*part))
            any = TRUE;
    return any;
}

} // namespace

void CScore::SetAccelerandoProperties(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                      std::int32_t kind)
{
    // The step lives until the method returns, so the changes of all parts fall between one Begin
    // and one End. The other property setters below rely on the same scope.
    ScoreWideStep step(transaction, kPartStepAccelerandoProperties);
    for (auto& part : m_parts)
        part->SetAccelerandoValues(transaction, begin, end, kind);
}

void CScore::SetCrescendoProperties(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                    std::int32_t kind)
{
    // Crescendos and hairpins share this step name; they differ only in the part method that
    // receives the values.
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

// Any nonzero value of on counts as true for the parts.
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

// Deletes the rubatos part by part and returns TRUE when at least one part reports a change. The
// result is worked out before the step's destructor calls End, so the edits lie inside the step.
BOOL CScore::EditTempo(CEditTransaction& transaction)
{
    ScoreWideStep step(transaction, kPartStepEditTempo);
    return ScoreWideAny(m_parts, [&](CPart& part) { return part.DeleteRubatos(transaction); });
}

// Uses the step name of EditTempo, but smooths the tempo marks by the factor instead of deleting
// rubatos.
BOOL CScore::EditTempoByFactor(CEditTransaction& transaction, double factor)
{
    ScoreWideStep step(transaction, kPartStepEditTempo);
    return ScoreWideAny(m_parts, [&](CPart& part) { return part.SmoothTempoMarks(transaction, factor); });
}

// Resets the velocities, where ChangeVelocityByFactor smooths them under the same step name. The
// step is begun and ended even if no part changes and FALSE is returned.
BOOL CScore::ChangeVelocity(CEditTransaction& transaction)
{
    ScoreWideStep step(transaction, kPartStepChangeVelocity);
    return ScoreWideAny(m_parts, [&](CPart& part) { return part.ResetVelocities(transaction); });
}

BOOL CScore::ChangeVelocityByFactor(CEditTransaction& transaction, double factor)
{
    ScoreWideStep step(transaction, kPartStepChangeVelocity);
    return ScoreWideAny(m_parts, [&](CPart& part) { return part.SmoothVelocities(transaction, factor); });
}

// Works on the system managers and begins no step here; a caller that wants the change named has
// to open the step around the call. The same holds for the entries below.
void CScore::SetArpeggios(CEditTransaction& transaction, std::int32_t value)
{
    ScoreWideManagers(m_parts, [&](CSystemManager& manager) { manager.SetArpeggios(transaction, value); });
}

void CScore::SetStemParamAll(CEditTransaction& transaction, int number, std::int32_t value, bool chords, bool rests)
{
    ScoreWideManagers(m_parts, [&](CSystemManager& manager) {
        manager.SetStemParamAll(transaction, number, value, chords, rests);
    });
}

void CScore::SetTupletText(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal,
                           const CString& text)
{
    ScoreWideManagers(m_parts,
                      [&](CSystemManager& manager) { manager.SetTupletText(transaction, actual, normal, text); });
}

// Leaves the last argument of ApplyCommonMinimum to its default, while FinishRecognition passes
// false for it.
BOOL CScore::AlignItemsOfTag(CEditTransaction& transaction, std::uint32_t tag)
{
    BOOL result = FALSE;
    ScoreWideManagers(m_parts, [&](CSystemManager& manager) {
        // The |= evaluates its right side each time, so later managers are still aligned after one
        // has returned true; a short-circuiting || would skip them. The conditional keeps the
        // result to TRUE or FALSE.
        result |= manager.ApplyCommonMinimum(transaction, tag) ? TRUE : FALSE;
    });
    return result;
}

// Goes through the parts rather than their managers and returns the transaction it was given, so
// that calls can be chained.
CEditTransaction& CScore::CreateTupletsByPattern(CEditTransaction& transaction, const CString& pattern, int mode,
                                                 int voice, std::int32_t actual, std::int32_t normal,
                                                 const CString& text)
{
    for (auto& part : m_parts)
        part->CreateTupletsByPattern(transaction, pattern, mode, voice, actual, normal, text);
    return transaction;
}

// Collects the result as AlignItemsOfTag does: each manager beams its own selection, and one
// success is enough for TRUE.
BOOL CScore::AutoBeamSelected(CEditTransaction& transaction)
{
    BOOL result = FALSE;
    ScoreWideManagers(m_parts, [&](CSystemManager& manager) {
        result |= manager.AutoBeamSelected(transaction) ? TRUE : FALSE;
    });
    return result;
}

// A manager that changes nothing does not reset a TRUE from an earlier one.
BOOL CScore::RetimeSelected(CEditTransaction& transaction)
{
    BOOL result = FALSE;
    ScoreWideManagers(m_parts, [&](CSystemManager& manager) {
        result |= manager.RetimeSelected(transaction) ? TRUE : FALSE;
    });
    return result;
}

// Handed to the parts themselves, so a part without a system manager is asked as well.
void CScore::DeleteSelection(CEditTransaction& transaction)
{
    for (auto& part : m_parts)
        part->DeleteMarked(transaction);
}

void CScore::ResetTextStyle(CEditTransaction& transaction, int style)
{
    ScoreWideManagers(m_parts, [&](CSystemManager& manager) { manager.ResetTextStyle(transaction, style); });
}

void CScore::SetStyleOfSelectedTexts(CEditTransaction& transaction, int style)
{
    ScoreWideManagers(m_parts, [&](CSystemManager& manager) { manager.SetSelectedTextStyle(transaction, style); });
}

void CScore::RemoveEmptyOssiaStaves(CEditTransaction& transaction)
{
    ScoreWideManagers(m_parts, [&](CSystemManager& manager) { manager.RemoveEmptyOssiaStaves(transaction); });
}

// Takes no transaction, so the managers get none to record the change in. This is also true of the
// renumbering, key signature, time and meter flag passes that follow.
void CScore::SpaceVoices()
{
    ScoreWideManagers(m_parts, [](CSystemManager& manager) { manager.SpaceVoices(); });
}

void CScore::RenumberMeasures()
{
    ScoreWideManagers(m_parts, [](CSystemManager& manager) { manager.Renumber(); });
}

// The chains are rebuilt by letting each manager propagate its key signatures.
void CScore::RebuildStaffChains()
{
    ScoreWideManagers(m_parts, [](CSystemManager& manager) { manager.PropagateKeySignatures(); });
}

void CScore::RecalcAllTimes()
{
    ScoreWideManagers(m_parts, [](CSystemManager& manager) { manager.RecalcTimes(); });
}

void CScore::UpdateMidiMeterFlags()
{
    ScoreWideManagers(m_parts, [](CSystemManager& manager) { manager.UpdateMidiMeterFlags(); });
}

// Visits each part directly, including those that ScoreWideManagers would skip.
void CScore::UnhighlightAll()
{
    for (auto& part : m_parts)
        part->UnhighlightAll();
}

} // namespace jx
