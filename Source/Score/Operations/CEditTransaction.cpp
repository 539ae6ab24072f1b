/*
 * Runs atoms at once and gathers the successful ones into a step, while the MIDI link holds its
 * respells from the step's opening to its close. End, Cancel and the destructor each release that
 * hold only if a step was opened, which keeps hold and release paired.
 */
#include "Operations/CEditTransaction.h"

#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COperationHistory.h"
#include "Operations/CScoreAtomOperation.h"
#include "base/Logging.h"

#include <cassert>

namespace jx {

// Without a counter the pointer refers to a member of this same object, so a plain copy would
// count on the original's ids.
CEditTransaction::CEditTransaction(CScoreDocumentCore* document, COperationHistory* history, ScoreId* idCounter)
    : m_pDocument(document), m_pHistory(history), m_pIdCounter(idCounter ? idCounter : &m_nOwnCounter)
{
}

CEditTransaction::~CEditTransaction()
{
    if (!m_pStep)
        return;
    LOG(WARNING) << "edit transaction destroyed with an open step";
    if (m_pDocument)
        m_pDocument->GetMidiLink().ReleaseRespells();
}

void CEditTransaction::Begin(UINT nameId)
{
    if (++m_nNesting != 1)
        return;
    m_pStep = std::make_unique<CMultiOperation>(nameId);
    if (m_pDocument)
        m_pDocument->GetMidiLink().HoldRespells();
}

bool CEditTransaction::Execute(std::unique_ptr<CAtomOperation> atom)
{
    if (!m_pStep) {
        LOG(ERROR) << "operation executed without an open step";
        assert(!"Execute needs an open step");
        return false;
    }
    // Document and score must be set before Do, which looks up its target through them.
    atom->SetContext(m_pDocument);
    if (m_pScoreOverride)
        if (auto* score = dynamic_cast<CScoreAtomOperation*>(atom.get()))
            score->SetScore(m_pScoreOverride);
    if (!atom->Do())
        return false;
    // Stored only after it succeeded, since Add may merge the atom into an earlier one.
    m_pStep->Add(std::move(atom));
    return true;
}

bool CEditTransaction::ExecuteOrApply(std::unique_ptr<CAtomOperation> atom)
{
    if (m_pStep)
        return Execute(std::move(atom));
    if (m_pScoreOverride)
        if (auto* score = dynamic_cast<CScoreAtomOperation*>(atom.get()))
            score->SetScore(m_pScoreOverride);
    return atom->Do();
}

void CEditTransaction::End()
{
    // After Begin, Begin, Cancel the nesting is 0, so the two Ends still to come do nothing.
    if (m_nNesting <= 0 || --m_nNesting != 0)
        return;
    std::unique_ptr<CMultiOperation> step = std::move(m_pStep);
    // The measures the step respelled render while every measure it removed
    // still lives in its atoms.
    if (m_pDocument)
        m_pDocument->GetMidiLink().ReleaseRespells();
    if (step && step->GetCount() > 0 && m_pHistory) {
        if (m_pDocument)
            m_pDocument->MarkModified();
        m_pHistory->Push(std::move(step));
    }
}

void CEditTransaction::Cancel()
{
    if (!m_pStep)
        return;
    // The changes are taken back while respells are still held.
    std::unique_ptr<COperation> inverse = m_pStep->CreateInverse();
    inverse->Do();
    if (m_pDocument)
        m_pDocument->GetMidiLink().ReleaseRespells();
    m_pStep.reset();
    m_nNesting = 0;
}

ScoreId CEditTransaction::NextId()
{
    // One more increment would wrap to 0, which is kNoScoreId.
    CHECK(*m_pIdCounter != UINT32_MAX) << "object ids exhausted";
    return ++*m_pIdCounter;
}

} // namespace jx
