// Editing operations of a part with logic of their own: header values and
// name, creating a staff, deleting the part, the part-wide layout setters
// and the lookups.
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpPartScoreValue.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CStaffBracketEditor.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/PartStepNames.h"

#include <algorithm>
#include <numeric>

namespace jx {

// The change becomes an operation only when a step is open and the part belongs to a score.
// Otherwise SetParam writes the value directly and nothing is handed to the transaction.
void CPart::ChangeParam(CEditTransaction& transaction, int kind, std::int32_t value)
{
    if (transaction.IsStepOpen() && m_pScore)
        transaction.Execute(std::make_unique<COpPartParam>(*m_pScore, *this, kind, value));
    else
        SetParam(kind, value);
}

// Unlike ChangeParam, this does not ask whether a step is open but leaves that to ExecuteOrApply.
// Only a part without a score has its name stored directly.
void CPart::ChangeName(CEditTransaction& transaction, const CString& name)
{
    if (m_pScore)
        transaction.ExecuteOrApply(std::make_unique<COpPartName>(*m_pScore, *this, name));
    else
        m_strName = name;
}

// Inserts the staff, fills it with measures and places it in the bracket groups, all between one
// Begin and End. Null means that there is no score or manager, or that the insertion failed; in
// the last case the step is still closed.
CStaff* CPart::InsertStaff(CEditTransaction& transaction, std::size_t index, std::int32_t ossiaKind,
                           const CStaff* templateStaff)
{
    if (!m_pScore || !m_pManager)
        return nullptr;
    transaction.Begin(kPartStepCreateStaff);
    // The groups are taken before the staff exists, so that the new one
    // joins them as the reference staff's neighbour.
    CStaffBracketEditor editor(*this);
    // An index past the end appends the staff: with 3 staves, index 7 becomes 3.
    const std::size_t at = std::min(index, m_pManager->GetStaffCount());
    // The id is drawn beforehand because the operation and CreateStaffMeasures must both name the
    // same staff by it.
    const ScoreId id = transaction.NextId();
    CStaff* staff = nullptr;
    if (transaction.ExecuteOrApply(std::make_unique<COpStaffIns>(*m_pScore, *this, at, id, ossiaKind)))
        staff = m_pManager->CreateStaffMeasures(transaction, id, templateStaff);
    if (staff) {
        // The clef is taken from the template staff's first measure. Without a template, or
        // without a clef there, the start clef is not touched here.
        const CMeasure* model = templateStaff ? templateStaff->GetMeasure(0) : nullptr;
        const CClefChunk* clef = model ? model->GetStartClef() : nullptr;
        if (CMeasure* first = staff->GetMeasure(0); first && clef)
            first->SetStartClefKind(transaction, clef->GetKind());
        staff->HideAll(transaction);
        editor.InsertStaff(at, *staff, templateStaff);
        editor.Apply(transaction);
    }
    transaction.End();
    return staff;
}

bool CPart::Delete(CEditTransaction& transaction)
{
    // A part without a score gets -1, so a single test covers it and a part the score does not
    // list. The test must come before the cast, which would turn -1 into a huge index.
    const int index = m_pScore ? m_pScore->IndexOfPart(this) : -1;
    if (index < 0)
        return false;
    // The score empties the part through undoable operations and records
    // every header value, so that undo gives the whole part back.
    return m_pScore->DeletePart(transaction, static_cast<std::size_t>(index));
}

// ---- Part-wide layout values -------------------------------------------------------------

void CPart::SetFirstSystemIndent(CEditTransaction& transaction, std::int32_t value)
{
    for (std::size_t k = 0; m_pManager && k < m_pManager->GetSystemCount(); ++k) {
        CSystem& system = *m_pManager->GetSystem(k);
        // Only system 0 is indented, and older indents of the others are cleared: a value of 500
        // gives 500, 0, 0 for three systems.
        system.SetFavSysParam(transaction, systemParamLeftIndent, k == 0 ? value : 0);
        system.SetFavSysParam(transaction, systemParamRightIndent, 0);
    }
}

void CPart::SetStaffSize(CEditTransaction& transaction, std::int32_t value)
{
    ForEachMeasure([&](CMeasure& measure) { measure.SetParam(&transaction, measureParamLineSpacing, value); });
}

// The first value is stored in the systems and the other two in the measures, hence two separate
// passes.
void CPart::SetSystemSpacing(CEditTransaction& transaction, std::int32_t systemValue, std::int32_t above,
                             std::int32_t below)
{
    for (std::size_t k = 0; m_pManager && k < m_pManager->GetSystemCount(); ++k)
        m_pManager->GetSystem(k)->SetFavSysParam(transaction, systemParamLineSpacing, systemValue);
    ForEachMeasure([&](CMeasure& measure) {
        measure.SetParam(&transaction, measureParamSpaceAbove, above);
        measure.SetParam(&transaction, measureParamSpaceBelow, below);
    });
}

void CPart::JustifyAllSystems(CEditTransaction& transaction)
{
    if (m_pManager)
        m_pManager->RetimeSystems(transaction);
}

void CPart::BumpLayoutCounter()
{
    if (m_pScore)
        m_pScore->AdvanceLayoutCounter();
}

// Folds the measures' resolutions into their least common multiple, starting from 1. Values 4, 0
// and 6 give 4, then 4 again, then 12. The 0 is skipped because a multiple taken with it would be
// 0. A part without measures gives 1.
std::int32_t CPart::GetRhythmResolution() const
{
    std::int32_t resolution = 1;
    ForEachMeasure([&](CMeasure& measure) {
        const std::int32_t own = measure.GetRhythmResolution();
        if (own > 0)
            resolution = std::lcm(resolution, own);
    });
    return resolution;
}

// Visits the measures system by system and slot by slot and passes over empty slots. The method is
// const, yet the functor gets measures it may change, which SetStaffSize and SetSystemSpacing rely
// on.
void CPart::ForEachMeasure(const std::function<void(CMeasure&)>& functor) const
{
    for (std::size_t k = 0; m_pManager && k < m_pManager->GetSystemCount(); ++k) {
        const CSystem& system = *m_pManager->GetSystem(k);
        for (std::size_t s = 0; s < system.GetSlotCount(); ++s)
            if (CMeasure* measure = system.GetMeasure(s))
                functor(*measure);
    }
}

// ---- Lookups -----------------------------------------------------------------------------

CStaff* CPart::FindStaff(ScoreId id) const
{
    return m_pManager ? m_pManager->FindStaffById(id) : nullptr;
}

CSystem* CPart::FindSystem(ScoreId id) const
{
    return m_pManager ? m_pManager->FindSystemById(id) : nullptr;
}

} // namespace jx
