/*
 * Runs the transpose dialog and, on OK, transposes the range it names. Stored settings and a copy
 * of the selection go into the dialog; its answers are saved, turned into a range and an interval,
 * and handed to a CTransposeTask inside one transaction. The selection is cleared and the views
 * are refreshed on every path, Cancel included.
 */
#include "TransposeCommand.h"

#include "CMeasureStrip.h"
#include "CScoreContext.h"
#include "CScoreSelection.h"
#include "CTransposeDlg.h"
#include "CTransposeTask.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "TTransposeSettings.h"

#include <algorithm>
#include <memory>

namespace jx {

namespace {

constexpr UINT kIdsTranspose = 44184;

// The index of the system that carries the measure number; the fallback
// when no system does.
int TransposeSystemIndex(const CSystemManager* manager, int number, int fallback)
{
    const CSystem* system = manager ? manager->FindSystemByMeasureNumber(number) : nullptr;
    return system ? system->GetIndex() : fallback;
}

} // namespace

void RunTransposeCommand(CScoreContext& context)
{
    TTransposeSettings settings;
    settings.Load();
    // The copy is owned here until the function returns, so range may point to it throughout the
    // task. A null or empty copy is dropped and the dialog gets a null pointer.
    std::unique_ptr<CScoreSelection> working = context.CopySelection();
    const bool hasSelection = working && !working->IsEmpty();
    if (hasSelection)
        working->CollectMeasures();
    else
        working.reset();

    CTransposeDlg dialog(&context, working.get(), hasSelection);
    settings.ToDialog(dialog);
    context.SyncCursor();
    const CMeasureStrip* strip = context.GetStrip();
    dialog.InitFromMeasure(strip && !strip->GetMeasures().empty() ? strip->GetMeasures().front() : nullptr);
    // Read after InitFromMeasure and before the dialog runs, since the interval in key mode is
    // counted from this key.
    const int fromKey = dialog.GetKey();

    if (dialog.DoModal() == IDOK) {
        // Clamping comes before FromDialog so that the saved settings are within range too; 15
        // half steps are stored and used as 12.
        dialog.m_nOctaves = std::clamp(dialog.m_nOctaves, -2, 2);
        dialog.m_nHalfSteps = std::clamp(dialog.m_nHalfSteps, -12, 12);
        settings.FromDialog(dialog);
        settings.Save();
        // The dialog's positions are one higher than the indexes used here, and position 0 becomes
        // -1.
        const int staff = dialog.m_nPartIndex - 1;
        const int voice = dialog.m_nVoiceIndex - 1;
        const CSystemManager* manager = context.GetPart() ? context.GetPart()->GetSystemManager() : nullptr;
        const CScoreSelection* range = nullptr;
        if (dialog.m_nRangeKind == CTransposeDlg::kRangeSelected) {
            range = working.get();
        } else if (dialog.m_nRangeKind == CTransposeDlg::kRangeMeasures) {
            // An unknown first number falls back to system 0 and an unknown last one to the final
            // system: with 12 systems, an unmatched end gives 11. Without a manager the end is -1.
            const int last = manager ? static_cast<int>(manager->GetSystemCount()) - 1 : -1;
            range = context.SelectRange(TransposeSystemIndex(manager, dialog.m_nFrom, 0),
                                        TransposeSystemIndex(manager, dialog.m_nThrough, last), staff);
        } else {
            range = context.SelectRange(-1, -1, staff);
        }
        CEditTransaction* transaction = context.GetTransaction();
        // Without a range or a transaction the score stays untouched, though the settings have
        // already been saved.
        if (range && transaction) {
            const int mode = dialog.m_nMode;
            CTransposeTask task(*range, voice, dialog.m_nAdjustStems != 0, dialog.m_nTransposeSymbols != 0, mode,
                                dialog.m_nStrategy, dialog.m_nMoveRests != 0);
            int interval = dialog.m_nHalfSteps;
            int direction = dialog.m_nDirection;
            // The two run parameters change meaning with the mode. Clef mode passes the clef as
            // interval and the octaves as direction; key mode passes the key difference, so 1 to 3
            // gives 2; otherwise the half steps stand.
            if (mode == TPitchContext::modeClef) {
                interval = dialog.m_nClef;
                direction = dialog.m_nOctaves;
            } else if (mode == TPitchContext::modeKey) {
                interval = dialog.m_nKey - fromKey;
            }
            // Begin and End enclose the whole run so that its edits form one step.
            transaction->Begin(kIdsTranspose);
            task.SetRunParameters(*transaction, interval, direction, dialog.m_nAskForNewChord != 0);
            TransposeSelection(task);
            transaction->End();
        }
    }
    context.ClearSelection(true);
    context.RelayoutAndSync();
    context.UpdateAllViews();
}

} // namespace jx
