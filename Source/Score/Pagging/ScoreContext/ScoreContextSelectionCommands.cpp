// The view's commands on the selected notes and measures, and the resets of
// the graphical velocity and tempo controllers of the whole score.
#include "CScoreContext.h"

#include "AfxMessageBox.h"
#include "CCmdTarget.h"
#include "CScoreLayout.h"
#include "CScoreSelection.h"
#include "Items/CGuitarChordChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

constexpr UINT kIdsSelectionBeamNotes = 44016;
constexpr UINT kIdsSelectionFlipStems = 44092;
constexpr UINT kIdsSelectionDefaultVoices = 44100;
constexpr UINT kIdsSelectionAutoBeams = 44194;
constexpr UINT kIdsSelectionAutoSpace = 44195;
// The text of the message box, not the name of a step.
constexpr UINT kIdsSelectionSelectAllFirst = 44196;
constexpr UINT kIdsSelectionHalfBeams = 44197;
constexpr UINT kIdsSelectionDeleteArticulations = 44199;
constexpr UINT kIdsSelectionAlignSymbols = 41745;

// The step opened for the object's lifetime.
class SelectionCommandStep {
public:
    // Begin runs here and End in the destructor, so a step also closes on an early return. The
    // transaction is held by reference and must outlive the object.
    SelectionCommandStep(CEditTransaction& transaction, UINT nameId) : m_transaction(transaction)
    {
        m_transaction.Begin(nameId);
    }
    ~SelectionCommandStep() { m_transaction.End(); }
    // A copy would call End a second time for a single Begin.
    SelectionCommandStep(const SelectionCommandStep&) = delete;
    SelectionCommandStep& operator=(const SelectionCommandStep&) = delete;

private:
    CEditTransaction& m_transaction;
};

} // namespace

// The commands change beams, events and stems the selection may list: its
// item lists are dropped unread (the part deselected them already) before
// the selection is cleared.
static void ScoreContextForgetSelectedItems(CScoreContext& context)
{
    // The pending selection may list the same items, so it goes too.
    context.DropPendingSelection();
    if (CScoreSelection* selection = context.GetSelection()) {
        selection->ClearBoxes();
        selection->ClearObjects();
    }
}

// The inner block closes the step before the layout runs. The selection is cleared last, after its
// lists have been emptied.
void CScoreContext::BeamSelectedNotes()
{
    if (!m_pTransaction)
        return;
    {
        SelectionCommandStep step(*m_pTransaction, kIdsSelectionBeamNotes);
        ResyncIfStale();
        if (m_pPart)
            m_pPart->BeamSelection(*m_pTransaction);
    }
    RelayoutAndSync();
    RelayoutAndSync();
    // Must stay ahead of ClearSelection, which would otherwise still find the lists of items the
    // beaming has changed.
    ScoreContextForgetSelectedItems(*this);
    ClearSelection(true);
}

// Returns what the system manager reports, false without a part or manager. Relayout and clearing
// take place in either case.
bool CScoreContext::FlipSelectedStems()
{
    if (!m_pTransaction)
        return false;
    bool changed = false;
    {
        SelectionCommandStep step(*m_pTransaction, kIdsSelectionFlipStems);
        ResyncIfStale();
        if (CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr)
            changed = manager->FlipSelectedStems(*m_pTransaction);
    }
    RelayoutAndSync();
    ClearSelection(true);
    return changed;
}

void CScoreContext::ToggleHalfBeamDirection()
{
    if (!m_pTransaction)
        return;
    ResyncIfStale();
    {
        SelectionCommandStep step(*m_pTransaction, kIdsSelectionHalfBeams);
        if (m_pPart)
            m_pPart->ToggleHalfBeamDirection(*m_pTransaction);
    }
    ScoreContextForgetSelectedItems(*this);
    ClearSelection(true);
}

void CScoreContext::SetDefaultVoices()
{
    if (!m_pTransaction)
        return;
    ResyncIfStale();
    {
        SelectionCommandStep step(*m_pTransaction, kIdsSelectionDefaultVoices);
        if (m_pPart) {
            // The permanent voices are removed first, so the normalizing below starts without
            // them.
            m_pPart->ClearPermanentVoices(*m_pTransaction);
            CSystemManager* manager = m_pPart->GetSystemManager();
            // Goes through the measures of the first staff, one for each system, and skips systems
            // where that staff has no measure.
            if (CStaff* first = manager ? manager->GetStaff(0) : nullptr)
                for (std::size_t k = 0; k < manager->GetSystemCount(); ++k)
                    if (CMeasure* measure = first->GetMeasure(k))
                        measure->NormalizeVoicesHere(*m_pTransaction);
        }
    }
    ScoreContextForgetSelectedItems(*this);
    ClearSelection(true);
}

void CScoreContext::DeleteSelectedArticulations()
{
    if (!m_pTransaction)
        return;
    ResyncIfStale();
    // Has no inner block, so the step ends with the method. The selection is left standing.
    SelectionCommandStep step(*m_pTransaction, kIdsSelectionDeleteArticulations);
    if (CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr)
        manager->DeleteSelectedArticulations(*m_pTransaction);
}

// The automatic beaming or spacing of the selected measures of every part;
// with none selected the user is told to select first.
static void ScoreContextApplyAuto(CScore& score, CEditTransaction& transaction, CScoreLayout* layout, UINT stepName,
                                  BOOL (CScore::*apply)(CEditTransaction&))
{
    // Lives to the end of the function, so the message box and the relayouts both fall inside the
    // step.
    SelectionCommandStep step(transaction, stepName);
    // The pointer to member lets beaming and spacing share this code. FALSE is taken to mean that
    // no measure was selected.
    if (!(score.*apply)(transaction)) {
        CString text;
        text.LoadString(kIdsSelectionSelectAllFirst);
        AfxMessageBox(text, MB_OK, 0);
    }
    if (layout) {
        layout->RelayoutAll();
        layout->RelayoutAll();
    }
}

void CScoreContext::ApplyAutoBeaming()
{
    if (m_pScore && m_pTransaction)
        ScoreContextApplyAuto(*m_pScore, *m_pTransaction, m_pLayout, kIdsSelectionAutoBeams, &CScore::AutoBeamSelected);
    // Runs even when there was no score or transaction to work on.
    SyncCursor();
}

void CScoreContext::ApplyAutoSpacing()
{
    if (m_pScore && m_pTransaction)
        ScoreContextApplyAuto(*m_pScore, *m_pTransaction, m_pLayout, kIdsSelectionAutoSpace, &CScore::RetimeSelected);
    SyncCursor();
}

void CScoreContext::AlignGuitarChords()
{
    if (!m_pScore || !m_pTransaction)
        return;
    {
        SelectionCommandStep step(*m_pTransaction, kIdsSelectionAlignSymbols);
        // Finds its items by tag across the score, so it does not depend on the selection.
        m_pScore->AlignItemsOfTag(*m_pTransaction, CGuitarChordChunk::kTag);
    }
    RelayoutAndSync();
}

void CScoreContext::ResetVelocityControllers()
{
    if (!m_pScore || !m_pTransaction)
        return;
    // Shows the wait cursor until the method returns.
    CWaitCursor wait;
    // Opens no step of its own, and the views are refreshed only on a result of exactly TRUE.
    if (m_pScore->ChangeVelocity(*m_pTransaction) == TRUE)
        UpdateAllViews();
}

void CScoreContext::ResetTempoControllers()
{
    if (!m_pScore || !m_pTransaction)
        return;
    CWaitCursor wait;
    if (m_pScore->EditTempo(*m_pTransaction) == TRUE) {
        // The page lines are brought up to date before the views, so the redraw uses the new
        // state.
        UpdatePageLines();
        UpdateAllViews();
    }
}

} // namespace jx
