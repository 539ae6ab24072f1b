// What a band drawn with a spanning tool makes when the button comes up:
// the slur and the trill line here, the other symbols through their own
// insertions.
#include "CScoreContext.h"

#include "CChunkListManager.h"
#include "CMeasureStrip.h"
#include "CPaletteManager.h"
#include "CScoreSelection.h"
#include "Items/CLongChunkData.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

namespace {

// String ids passed to Begin, so each names the step its insertion opens.
constexpr UINT kIdsRangeInsertLegato = 44054;
constexpr UINT kIdsRangeInsertTrill = 44076;
// Three steps over the chords, never below six steps above the top line.
constexpr std::int32_t kTrillRaise = 768;
// A step is 256 units and the top line is 0x8800800, so six steps above it is 0x8800E00.
constexpr std::int32_t kTrillLowest = 0x8800E00;

} // namespace

// Picks the insertion from the tool id alone. An id outside these branches changes nothing.
void CScoreContext::ApplyRangeTool(int tool, bool hidden)
{
    // Has to come before the dispatch, because the insertions ask the band for IsUpward to decide
    // which side of the notes their symbol takes.
    if (m_pRubberBand)
        m_pRubberBand->UpdateUpward();
    CScoreSelection* selection = m_pSelection.get();
    const CPaletteManager& palette = CPaletteManager::Instance();
    if (tool == 16436)
        InsertLegato(*selection, hidden);
    else if (tool == 16556)
        InsertArpeggio(selection);
    else if (tool == 16504 || tool == 16505)
        InsertHairpin(selection, tool, hidden);
    else if (tool == 16506 || tool == 16507)
        InsertCrescendoLine(selection, tool, hidden);
    else if (tool == 16526 || tool == 16527 || tool == 16552)
        InsertTempoLine(selection, tool, hidden);
    else if ((tool >= 16498 && tool <= 16503) || tool == 16561)
        InsertTuplet(selection, tool, palette.m_nCustomGroupDivisions, palette.m_nCustomGroupValue, hidden);
    else if (tool == 16546 || tool == 16547)
        InsertOttavaLine(selection, tool, hidden);
    else if (tool == 16440)
        InsertTrill(*selection, hidden);
    else if (tool == 16534 || tool == 16535)
        InsertPedalLine(selection, tool, hidden);
}

void CScoreContext::InsertLegato(CScoreSelection& selection, bool hidden)
{
    // The strip is read after the resync, so the staff used below belongs to the current state.
    ResyncIfStale();
    if (!m_pStrip)
        return;
    CStemListManager stems;
    // Leaving here, before Begin, avoids a step without content.
    if (!stems.CollectOnStaff(selection.GetObjects(), m_pStrip->GetStaff(), 2))
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsRangeInsertLegato);
    // A failed creation and a result that is not a slur both give null here, so the settings are
    // skipped and control still reaches End.
    if (auto* slur = dynamic_cast<CSlurChunkData*>(
            CreateSpanOverStems(CSlurChunkData::kTag, MakeScoreTag("slu["), MakeScoreTag("slu]"), stems, 0))) {
        slur->SetVoiceEx(transaction, selection.GetCommonVoice());
        if (hidden)
            slur->Hide(transaction, true);
        // Drawn upwards, the slur goes under the notes.
        slur->PlaceSide(transaction, m_pRubberBand && m_pRubberBand->IsUpward());
    }
    // Pairs with Begin whether or not a slur was made.
    transaction.End();
    RelayoutAndSync();
}

void CScoreContext::InsertTrill(CScoreSelection& selection, bool hidden)
{
    ResyncIfStale();
    if (!m_pStrip)
        return;
    CStemListManager stems;
    if (!stems.CollectOnStaff(selection.GetObjects(), m_pStrip->GetStaff(), 1))
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsRangeInsertTrill);
    if (CLongChunkData* trill =
            CreateSpanOverStems(MakeScoreTag("tri-"), MakeScoreTag("tri["), MakeScoreTag("tri]"), stems, 0)) {
        // The trill gets voice 0, where the slur takes the common voice of the selection.
        trill->SetVoiceEx(transaction, 0);
        if (hidden)
            trill->Hide(transaction, true);
        // A chord top on the top line gives 0x8800800 + 0x300 = 0x8800B00, which is raised to
        // 0x8800E00. A top at 0x8801000 gives 0x8801300 and is kept.
        trill->SetBasePitchEx(transaction, std::max(stems.HighestTop() + kTrillRaise, kTrillLowest));
    }
    transaction.End();
    // The staff updates its long chunks after the step has ended and before the relayout.
    if (CStaff* staff = m_pStrip ? m_pStrip->GetStaff() : nullptr)
        staff->UpdateLongChunks();
    RelayoutAndSync();
}

} // namespace jx
