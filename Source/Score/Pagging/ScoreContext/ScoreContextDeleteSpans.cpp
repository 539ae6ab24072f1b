// Delete mode on the marks that join one item to another: the two-chord
// tremolo, alternative endings, ties, glissandi, a program change's event.
#include "CScoreContext.h"

#include "CPaletteManager.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CBarlineChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CGlissChunkData.h"
#include "Items/CGuitarChordChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CMidiChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/IMemberSpanData.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

// Removes the marks that tie one item to another, chosen by the item's tag and the active tool.
// DeleteOwnerByGroup calls it last; true uses up the click even if there was nothing to remove,
// and false hands the item back for possible whole deletion. Where only a link goes, the item and
// m_pHitBox stay; where the item itself goes, m_pHitBox is cleared.
constexpr UINT kIdsDeleteTremolo = 44193;
constexpr UINT kIdsRemoveAltRepeat = 44123;
constexpr int kToolProgramChange = 16576;

// The span data a member's link stands for; null without one.
CLongChunkData* LinkedSpan(IMemberSpanData* link)
{
    // Null also results when the span object is of another class, so callers need just one test.
    return link ? dynamic_cast<CLongChunkData*>(&link->GetSpanObject()) : nullptr;
}

} // namespace

bool CScoreContext::DeleteSpanPartByGroup(CChunkBox* box)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    CEditTransaction& transaction = *m_pTransaction;
    CChunk* owner = box->GetOwner();
    const std::uint32_t tag = owner->GetTag();

    if (tag == CStemChunk::kTag && palette.AnySelected(16564, 16567)) {
        if (CLongChunkData* tremolo = LinkedSpan(static_cast<CStemChunk*>(owner)->GetTremoloData())) {
            transaction.Begin(kIdsDeleteTremolo);
            tremolo->Remove(transaction);
            // The chord's measure is respaced after the tremolo is gone and within the same step.
            AutoSpace(static_cast<CStemChunk*>(owner)->GetMeasure());
            transaction.End();
        }
        return true;
    }
    // No tool is tested: any tool that got this far deletes the guitar chord.
    if (tag == CGuitarChordChunk::kTag) {
        owner->Delete(transaction, box);
        m_pHitBox = nullptr;
        return true;
    }
    if (tag == CBarlineChunk::kTag && (palette.IsToolActive(toolEndingStart) || palette.IsToolActive(toolEndingEnd))) {
        auto* barline = static_cast<CBarlineChunk*>(owner);
        transaction.Begin(kIdsRemoveAltRepeat);
        if (palette.IsToolActive(toolEndingStart)) {
            // The ending goes, and with it the mark where it closes.
            CBarlineChunk* end = barline->FindEndingEnd();
            // The closing barline is looked up before the numbers are cleared, and there may be
            // none. Number 0 stands for no ending.
            barline->SetEndingNumbers(transaction, 0);
            if (end)
                end->SetEndsEnding(transaction, false);
        } else {
            barline->SetEndsEnding(transaction, false);
        }
        transaction.End();
        SetHover(box, false, true);
        return true;
    }
    if (tag == CNoteChunk::kTag && (palette.IsToolActive(toolTie) || palette.IsToolActive(toolGlissando))) {
        auto* note = static_cast<CNoteChunk*>(owner);
        const bool tie = palette.IsToolActive(toolTie);
        if (tie)
            SetHover(box, false, true);
        // Only the outgoing link is followed, so a tie or glissando is deleted from its starting
        // note. With both tools active the tie is taken.
        if (CLongChunkData* span = LinkedSpan(note->GetSpanLink(tie ? noteTieOut : noteGlissOut))) {
            transaction.Begin(tie ? kIdsDeleteTie : kIdsDeleteGlissando);
            span->Remove(transaction);
            transaction.End();
        }
        return true;
    }
    if (tag == CStemChunk::kTag && palette.IsToolActive(toolMultipleTie)) {
        SetHover(box, false, true);
        static_cast<CStemChunk*>(owner)->DeleteAllTies(transaction);
        return true;
    }
    if (tag == CProgramChangeChunk::kTag && palette.IsToolActive(kToolProgramChange)) {
        // Without a MIDI link nothing is deleted, yet the click still counts as handled.
        if (IScoreMidiLink* link = ScoreMidiLink(m_pScore))
            link->DeleteProgramChange(*owner, transaction);
        m_pHitBox = nullptr;
        return true;
    }
    return false;
}

} // namespace jx
