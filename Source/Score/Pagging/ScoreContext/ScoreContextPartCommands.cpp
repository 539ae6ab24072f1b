// Pasting at a click, and the commands that act on the current part as a
// whole: ossia and system removal, splitting, joining and swapping the
// selected stems, and normalizing the graphical controllers.
#include "CScoreContext.h"

#include "CCmdTarget.h"
#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "CScoreSelection.h"
#include "Items/CBarlineChunk.h"
#include "Items/CChunkBox.h"
#include "Items/COssiaChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/CScoreClipboard.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <vector>

namespace jx {

namespace {

constexpr UINT kIdsPartDeleteSystem = 44003;
constexpr UINT kIdsPartPaste = 44093;
constexpr UINT kIdsPartSplitVoices = 44099;
constexpr UINT kIdsPartVerticalAlignment = 44136;
constexpr UINT kIdsPartSwapStems = 44155;

// Music pasted into a bar stands at the copy's places moved by the click,
// over or against the notes already there and, past the bar's end, on its
// barline: the columns the paste reached are spaced, so that its notes and
// those standing there make room for one another.
void ScoreContextSpacePastedColumns(CMeasure& target, const CScoreClipboard& clipboard, CEditTransaction& transaction)
{
    const CPart* clip = clipboard.GetClipPart();
    std::size_t columns = (clip ? clip->GetSystemManager()->GetSystemCount() : 0) + 1;
    for (CMeasure* measure = &target; measure && columns > 0; measure = measure->GetNextSystemMeasure(), --columns)
        if (CSystem* system = measure->GetSystem())
            system->RetimeAndLayout(&transaction);
}

} // namespace

// The part is laid out again twice after a paste: the first pass places
// the new columns, the second what their line breaks moved.
static void ScoreContextAfterPaste(CScoreContext& context, IScoreContextView* view)
{
    if (view)
        view->RefreshCommandStates();
    context.RelayoutAndSync();
    context.RelayoutAndSync();
}

void CScoreContext::PasteAtObject(CChunk* chunk, std::int32_t replace)
{
    CScoreClipboard* clipboard = CScoreClipboard::GetApplication();
    if (IsPrintPreview() || !chunk || !clipboard || !m_pTransaction)
        return;
    if (auto* barline = dynamic_cast<CBarlineChunk*>(chunk)) {
        ResyncIfStale();
        CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
        const CSystem* next = barline->GetRight();
        const CSystem* before = barline->GetLeft();
        if (!manager || (!next && !before))
            return;
        // A barline that ends the part pastes after its last system.
        const int index = next ? next->GetIndex() : before->GetIndex() + 1;
        clipboard->Paste(*manager, static_cast<std::size_t>(index), *m_pTransaction, replace != 0);
    } else if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk)) {
        CMeasure* measure = event->GetMeasure();
        if (!measure)
            return;
        m_pTransaction->Begin(kIdsPartPaste);
        clipboard->PasteAt(*measure, event->GetPosition(), *m_pTransaction, replace != 0);
        ScoreContextSpacePastedColumns(*measure, *clipboard, *m_pTransaction);
        if (CSystemManager* manager = measure->GetSystem() ? measure->GetSystem()->GetSystemManager() : nullptr)
            manager->Renumber();
        m_pTransaction->End();
    } else {
        return;
    }
    ScoreContextAfterPaste(*this, m_pView);
}

void CScoreContext::PasteAtPoint(const TBandPoint& record, std::int32_t replace)
{
    CScoreClipboard* clipboard = CScoreClipboard::GetApplication();
    if (IsPrintPreview() || !clipboard || !m_pTransaction)
        return;
    ResyncIfStale();
    if (!m_pStrip)
        return;
    CMeasure* measure = nullptr;
    std::int32_t offset = 0;
    if (!m_pStrip->XToMeasure(record.pageX, measure, &offset, false) || !measure)
        return;
    const std::int32_t position = measure->PositionFromX(offset);
    m_pTransaction->Begin(kIdsPartPaste);
    clipboard->PasteAt(*measure, position, *m_pTransaction, replace != 0);
    ScoreContextSpacePastedColumns(*measure, *clipboard, *m_pTransaction);
    m_pTransaction->End();
    ScoreContextAfterPaste(*this, m_pView);
}

void CScoreContext::DeleteOssiaAt(const TBandPoint& record)
{
    if (!m_pTransaction)
        return;
    ChangePageAt(record);
    HitTest(record, false, 0);
    ResyncIfStale();
    if (!m_pStrip || !m_pStrip->IsOssiaStrip())
        return;
    const std::int32_t x = record.pageX - m_pStrip->GetLeft();
    if (m_pStrip->OssiaRangeAt(x) == 0)
        return;
    COssiaChunkData* range = nullptr;
    for (int index : m_pStrip->GetBoxes()) {
        const CChunkBox& box = m_pStrip->GetBoxPool().GetAt(index);
        if (auto* piece = dynamic_cast<COssiaChunk*>(box.GetOwner()); piece && box.left <= x && x <= box.right) {
            range = dynamic_cast<COssiaChunkData*>(piece->GetData());
            break;
        }
    }
    CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    if (!range || !manager)
        return;
    m_pTransaction->Begin(kIdsDeleteOssia);
    range->Remove(*m_pTransaction);
    // An ossia staff without a range left is never shown: it goes.
    manager->RemoveEmptyOssiaStaves(*m_pTransaction);
    m_pTransaction->End();
    RelayoutAndSync();
}

void CScoreContext::RemoveSystems()
{
    if (!m_pTransaction)
        return;
    ResyncIfStale();
    CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    if (!manager || !m_pLine)
        return;
    std::vector<ScoreId> systems;
    for (const TLineSystem& entry : m_pLine->GetSystems())
        if (entry.system)
            systems.push_back(entry.system->GetObjectId());
    m_pTransaction->Begin(kIdsPartDeleteSystem);
    for (ScoreId id : systems) {
        CSystem* system = manager->FindSystemById(id);
        if (!system)
            continue;
        // The part never loses its last system: that one is emptied.
        if (manager->GetSystemCount() == 1) {
            system->ClearForDeletion(*m_pTransaction);
            break;
        }
        system->DeleteWithContents(*m_pTransaction);
    }
    if (CSystem* first = manager->GetFirstSystem())
        for (std::size_t s = 0; s < first->GetSlotCount(); ++s)
            if (CMeasure* measure = first->GetMeasure(s))
                measure->NormalizeVoicesHere(*m_pTransaction);
    m_pTransaction->End();
    RelayoutAndSync();
}

// The part's stem operation in its own step; split and join replace events
// the selection may list, so its lists are dropped unread.
static void ScoreContextStemCommand(CScoreContext& context, UINT stepName, void (CPart::*operation)(CEditTransaction&))
{
    context.ResyncIfStale();
    CPart* part = context.GetPart();
    CEditTransaction* transaction = context.GetTransaction();
    if (!part || !transaction)
        return;
    transaction->Begin(stepName);
    (part->*operation)(*transaction);
    transaction->End();
    context.DropPendingSelection();
    if (CScoreSelection* selection = context.GetSelection()) {
        selection->ClearBoxes();
        selection->ClearObjects();
    }
    context.ClearSelection(true);
}

void CScoreContext::SplitSelectedStems()
{
    ScoreContextStemCommand(*this, kIdsPartSplitVoices, &CPart::SplitVoices);
}

void CScoreContext::JoinSelectedStems()
{
    ScoreContextStemCommand(*this, kIdsPartVerticalAlignment, &CPart::AlignSelectedChords);
}

void CScoreContext::SwapStems()
{
    ScoreContextStemCommand(*this, kIdsPartSwapStems, &CPart::SwapStems);
}

void CScoreContext::NormalizeVelocity(double factor)
{
    if (!m_pScore || !m_pTransaction)
        return;
    CWaitCursor wait;
    if (m_pScore->ChangeVelocityByFactor(*m_pTransaction, factor) == TRUE)
        UpdateAllViews();
}

void CScoreContext::NormalizeTempo(double factor)
{
    if (!m_pScore || !m_pTransaction)
        return;
    CWaitCursor wait;
    if (m_pScore->EditTempoByFactor(*m_pTransaction, factor) == TRUE) {
        UpdatePageLines();
        UpdateAllViews();
        m_nLayoutStamp = 0;
    }
}

} // namespace jx
