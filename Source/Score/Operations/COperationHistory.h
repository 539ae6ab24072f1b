// The undo history of a document: finished steps, oldest first, and a
// cursor on the last done step. Steps before the cursor are done, steps
// after it undone; a new step drops the undone ones.
#pragma once

#include "CString.h"

#include <memory>
#include <vector>

namespace jx {

class COperation;

class CMultiOperation;
class CScoreDocumentCore;

class COperationHistory {
public:
    COperationHistory();
    COperationHistory(const COperationHistory&) = delete;
    COperationHistory& operator=(const COperationHistory&) = delete;
    ~COperationHistory();

    // The document whose autosave count edits move; not owned.
    void SetDocument(CScoreDocumentCore* document) { m_pDocument = document; }

    // Drops the undone steps, appends the step and puts the cursor on it.
    void Push(std::unique_ptr<CMultiOperation> step);
    // Performs the inverse of the step at the cursor and moves back; false
    // when nothing is done.
    bool Undo();
    // Moves forward and performs that step; false when nothing is undone.
    bool Redo();
    bool CanUndo() const { return m_nDone > 0; }
    bool CanRedo() const { return m_nDone < static_cast<int>(m_steps.size()); }
    // The step at the cursor, null when none is done: a mark to compare.
    const CMultiOperation* GetCurrentStep() const;
    int GetUndoCount() const { return m_nDone; }
    int GetRedoCount() const { return static_cast<int>(m_steps.size()) - m_nDone; }
    // Deletes the undone steps without counting an edit.
    void DropRedo();
    // Deletes every step: after a change that cannot be taken back, the
    // steps before it no longer find what they changed.
    void Clear();
    // Rows of the undo (57643) or redo (57644) drop-down: the names of the
    // steps from the nearest one on, at most 1000.
    std::vector<CString> GetStepNames(UINT commandId) const;

private:
    void CountEdit();
    void DoHoldingRespells(COperation& step);

    std::vector<std::unique_ptr<CMultiOperation>> m_steps;
    int m_nDone = 0;   // the cursor is on step m_nDone - 1
    CScoreDocumentCore* m_pDocument = nullptr;
};

constexpr UINT kIdEditUndo = 57643;
constexpr UINT kIdEditRedo = 57644;

} // namespace jx
