/*
 * Steps back and forth through finished edits held in one vector, with m_nDone as the boundary
 * between done and undone. Push cuts off the undone tail before it appends, so the history stays a
 * single line. Undo has the step build its inverse at that moment and runs it, while Redo runs the
 * stored step again; both go through DoHoldingRespells. Push, Undo and Redo count an autosave edit
 * first, DropRedo and Clear do not.
 */
#include "Operations/COperationHistory.h"

#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Operations/CMultiOperation.h"

#include <algorithm>

namespace jx {

namespace {

constexpr int kOperationHistoryMaxListRows = 1000;

} // namespace

COperationHistory::COperationHistory() = default;

COperationHistory::~COperationHistory()
{
    // Newest first, as steps are dropped everywhere else.
    while (!m_steps.empty())
        m_steps.pop_back();
}

void COperationHistory::CountEdit()
{
    // Undo and Redo count as edits too; a document without a score path model is passed over.
    if (m_pDocument && m_pDocument->GetScorePathModel())
        m_pDocument->CountAutosaveEdit();
}

void COperationHistory::Push(std::unique_ptr<CMultiOperation> step)
{
    CountEdit();
    DropRedo();
    m_steps.push_back(std::move(step));
    m_nDone = static_cast<int>(m_steps.size());
}

bool COperationHistory::Undo()
{
    if (!CanUndo())
        return false;
    CountEdit();
    // The step stays in the vector for Redo, and only the inverse is discarded on return. With
    // m_nDone at 3, the step undone is index 2.
    const std::unique_ptr<COperation> inverse = m_steps[static_cast<std::size_t>(m_nDone - 1)]->CreateInverse();
    DoHoldingRespells(*inverse);
    --m_nDone;
    return true;
}

bool COperationHistory::Redo()
{
    if (!CanRedo())
        return false;
    CountEdit();
    // The cursor moves first, so the index below has the same form as in Undo: m_nDone goes from 2
    // to 3 and step 2 runs.
    ++m_nDone;
    DoHoldingRespells(*m_steps[static_cast<std::size_t>(m_nDone - 1)]);
    return true;
}

void COperationHistory::DoHoldingRespells(COperation& step)
{
    // As when the step was made: each measure it respells renders once.
    if (m_pDocument)
        m_pDocument->GetMidiLink().HoldRespells();
    step.Do();
    if (m_pDocument)
        m_pDocument->GetMidiLink().ReleaseRespells();
}

const CMultiOperation* COperationHistory::GetCurrentStep() const
{
    return m_nDone > 0 ? m_steps[static_cast<std::size_t>(m_nDone - 1)].get() : nullptr;
}

void COperationHistory::DropRedo()
{
    while (static_cast<int>(m_steps.size()) > m_nDone)
        m_steps.pop_back();
}

void COperationHistory::Clear()
{
    DropRedo();
    while (!m_steps.empty())
        m_steps.pop_back();
    m_nDone = 0;
}

std::vector<CString> COperationHistory::GetStepNames(UINT commandId) const
{
    std::vector<CString> names;
    auto add = [&names](const CMultiOperation& step) {
        CString name;
        name.LoadString(step.GetNameId());
        names.push_back(name);
        // False ends the caller's loop after the row just added, so the last permitted row is
        // kept.
        return static_cast<int>(names.size()) < kOperationHistoryMaxListRows;
    };
    if (commandId == kIdEditUndo) {
        // With 5 steps and m_nDone at 3, undo lists steps 2, 1, 0 and redo lists 3, 4. Another
        // command id gives an empty list.
        for (int i = m_nDone - 1; i >= 0 && add(*m_steps[static_cast<std::size_t>(i)]); --i) {
        }
    } else if (commandId == kIdEditRedo) {
        for (int i = m_nDone; i < static_cast<int>(m_steps.size()) && add(*m_steps[static_cast<std::size_t>(i)]); ++i) {
        }
    }
    return names;
}

} // namespace jx
