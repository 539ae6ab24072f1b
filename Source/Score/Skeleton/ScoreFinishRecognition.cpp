// The passes that make a score of joined recognized pages consistent as a
// whole, after each page was read on its own.
#include "Skeleton/CScore.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CGuitarChordChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/IScorePageLayout.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsScoreRemoveUselessClefs = 44094;

} // namespace

void CScore::FinishRecognition(CProgressInterface* progress, IScorePartPages& pages)
{
    // Recognition is not undoable: every change is made directly.
    CEditTransaction transaction(m_pDocument, nullptr, GetIdCounter());

    // A score without parts still announces a range of 1, so the progress never gets an empty
    // range.
    if (progress)
        progress->BeginRange(static_cast<int>(std::max<std::size_t>(m_parts.size(), 1)));
    for (auto& part : m_parts) {
        part->ApplyDefaultStaffTemplates(transaction, progress);
        if (progress)
            progress->Step(1);
    }
    if (progress)
        progress->EndRange();

    transaction.Begin(0);
    for (auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager()) {
            // The dynamics are copied first, so the times are recalculated with the copies already
            // in place.
            manager->CopyDynamicsToBraceStaves(transaction);
            manager->RecalcTimes();
        }
    // The layout fills the page lists that UpdateLines is given below, so it has to run first.
    // PagesChanged is called again after the lines, because UpdateLayout reported the pages before
    // that pass.
    UpdateLayout(pages);
    for (auto& part : m_parts)
        part->UpdateLines(transaction, pages.PagesOf(*part));
    pages.PagesChanged();
    transaction.End();

    // The clefs go in a named step of their own, begun only after the unnamed one has ended.
    transaction.Begin(kIdsScoreRemoveUselessClefs);
    for (auto& part : m_parts)
        part->RemoveRedundantClefs(transaction);
    transaction.End();

    for (auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->SpreadFirstVisibleSpacing(transaction);
    // This opens and closes its own step, so it stands outside the Begin and End pairs above.
    SetTempoFromTimeSignature(transaction);
    for (auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->ApplyCommonMinimum(transaction, CGuitarChordChunk::kTag, false);
}

} // namespace jx
