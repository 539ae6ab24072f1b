// The way every change reaches a document's score: Begin opens a step,
// Execute performs an atom and stores it in the step, End closes the step
// and gives it to the undo history. Begins nest: only the outermost Begin
// opens a step and only the outermost End closes it, so one change and a
// command of a hundred changes both make exactly one undo step. Cancel
// takes back what the open step did.
//
// Without a history the same operations run and each finished step is
// thrown away: loading, the clipboard's score, recognition and MIDI
// conversion build scores this way with the same editing methods.
#pragma once

#include "CString.h"
#include "Core/ScoreIds.h"

#include <memory>

namespace jx {

class CAtomOperation;
class CMultiOperation;
class COperationHistory;
class CScoreDocumentCore;
class IScorePathModel;

class CEditTransaction {
public:
    // Without an id counter the transaction keeps one of its own, from 0.
    CEditTransaction(CScoreDocumentCore* document, COperationHistory* history, ScoreId* idCounter);
    CEditTransaction(const CEditTransaction&) = delete;
    CEditTransaction& operator=(const CEditTransaction&) = delete;
    // A step still open is discarded (its changes stay).
    ~CEditTransaction();

    // nameId: the text id of the step's name in the undo list.
    void Begin(UINT nameId);
    // Performs the atom and keeps it in the open step (merging it into an
    // earlier atom of the same target where it can). False when no step is
    // open (a caller's fault: asserted in debug builds) or the atom's
    // target cannot be found; the atom is then discarded and nothing changed.
    bool Execute(std::unique_ptr<CAtomOperation> atom);
    // Execute while a step is open; otherwise the atom is performed at once
    // and dropped, for editing methods that also work without a step.
    bool ExecuteOrApply(std::unique_ptr<CAtomOperation> atom);
    // At the outermost level: a step with atoms goes to the history and
    // marks the document modified; an empty step, or any step without a
    // history, leaves no trace.
    void End();
    // Takes back everything the open step did and closes the transaction at
    // any depth. Nothing when no step is open.
    void Cancel();
    // Increments the counter and returns the new value: 1 first.
    ScoreId NextId();

    int GetNesting() const { return m_nNesting; }
    bool IsStepOpen() const { return m_pStep != nullptr; }
    COperationHistory* GetHistory() const { return m_pHistory; }
    CScoreDocumentCore* GetDocument() const { return m_pDocument; }
    void SetHistory(COperationHistory* history) { m_pHistory = history; }
    // When set, score atoms work on this score instead of the document's.
    IScorePathModel* GetScoreOverride() const { return m_pScoreOverride; }
    void SetScoreOverride(IScorePathModel* score) { m_pScoreOverride = score; }
    // The score a step's atoms find their objects in: the override when set,
    // else the item's own score.
    IScorePathModel* PathScore(IScorePathModel* own) const { return m_pScoreOverride ? m_pScoreOverride : own; }
    // The same while a step is open; null means the edit is made directly.
    IScorePathModel* RecordingScore(IScorePathModel* own) const { return IsStepOpen() ? PathScore(own) : nullptr; }

private:
    int m_nNesting = 0;
    CScoreDocumentCore* m_pDocument;
    IScorePathModel* m_pScoreOverride = nullptr;
    std::unique_ptr<CMultiOperation> m_pStep;
    COperationHistory* m_pHistory;
    ScoreId m_nOwnCounter = kNoScoreId;
    ScoreId* m_pIdCounter;
};

} // namespace jx
