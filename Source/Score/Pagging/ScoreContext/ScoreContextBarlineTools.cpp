// Insert mode: a barline tool clicked inside a measure splits its system
// there, and the alternative-ending tools mark the barline under the
// pointer. Each click is one named step.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "Items/CBarlineChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

// The split path maps a page x to a measure and an offset through the strip, splits that measure's
// system there and writes the barline kind on the split system's end barline. Relayout, optional
// beaming and the staff updates follow the split inside the same Begin and End pair. The ending
// path changes only the barline it is given and keeps its progress in the palette: the selected
// tool decides whether a click starts or closes an ending.
constexpr UINT kBarlineStepInsert = 44012;
constexpr UINT kBarlineStepAltRepeat = 44122;

void AutoBeamSystem(CEditTransaction& transaction, CSystem* system)
{
    if (!system)
        return;
    for (std::size_t slot = 0; slot < system->GetSlotCount(); ++slot)
        if (CMeasure* measure = system->GetMeasure(slot))
            measure->AutoBeam(transaction);
}

// The check keeps a tool that is already selected from being toggled a second time.
void SelectTool(CPaletteManager& palette, int tool)
{
    if (!palette.IsToolSelected(tool))
        palette.ToggleTool(tool);
}

} // namespace

void CScoreContext::InsertBarlineBySplit(std::int32_t pageX, int kind)
{
    CMeasure* measure = nullptr;
    std::int32_t offset = 0;
    if (!m_pStrip || !m_pStrip->XToMeasure(pageX, measure, &offset, false) || !measure)
        return;
    CSystem* system = measure->GetSystem();
    CSystemManager* manager = system ? system->GetSystemManager() : nullptr;
    if (!manager)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kBarlineStepInsert);
    // The line's columns keep their present widths, so undo gives them back
    // after the split narrows one of them.
    if (m_pLine)
        for (const TLineSystem& column : m_pLine->GetSystems())
            if (column.system)
                column.system->Resize(&transaction, column.system->GetDisplayWidth());
    // On a null result the kind, relayout and beaming are skipped, but the step is still closed
    // and the resync still runs.
    CSystem* next = system->Split(offset, transaction);
    if (next) {
        if (CBarlineChunk* barline = system->GetEndBarline())
            barline->SetParam(transaction, barlineParamKind, kind);
        RelayoutAndSync();
        if ((CPaletteManager::Instance().GetMode() & modeAutoBeaming) != 0) {
            AutoBeamSystem(transaction, system);
            AutoBeamSystem(transaction, next);
        }
        // The split concerns the whole system, so each staff of the manager is brought up to date,
        // not just the one under the pointer.
        for (std::size_t s = 0; s < manager->GetStaffCount(); ++s)
            if (CStaff* staff = manager->GetStaff(static_cast<int>(s))) {
                staff->PropagateKeySignatures();
                staff->UpdateLongChunks();
            }
    }
    transaction.End();
    ResyncIfStale();
}

// An owner that is null or no barline leaves both the score and the selected tool as they were.
void CScoreContext::ApplyAlternativeEnding(CChunk* owner)
{
    auto* barline = dynamic_cast<CBarlineChunk*>(owner);
    if (!barline)
        return;
    CPaletteManager& palette = CPaletteManager::Instance();
    CEditTransaction& transaction = *m_pTransaction;
    if (palette.IsToolActive(toolEndingStart)) {
        // The dialog works on a local mask, so a cancel opens no step. Endings 1 and 2 together
        // give bits 0 and 1, a mask of 3.
        std::uint32_t mask = barline->GetEndingNumbers();
        if (m_pDialogs->RunAlternativeEnding(mask)) {
            transaction.Begin(kBarlineStepAltRepeat);
            barline->SetEndingNumbers(transaction, mask);
            transaction.End();
        }
        // Cancelled or not, the next click closes the ending.
        SelectTool(palette, toolEndingEnd);
    } else if (palette.IsToolActive(toolEndingEnd)) {
        transaction.Begin(kBarlineStepAltRepeat);
        barline->SetEndsEnding(transaction, true);
        transaction.End();
        SelectTool(palette, toolEndingStart);
    }
}

} // namespace jx
