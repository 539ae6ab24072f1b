// The tool click's part for symbols that reach from one place to another:
// a spanner's tool starts the band it is drawn with (the spanner is made
// when the button comes up), the pedal tool adds a change to the pedal line
// under the pointer, and the tie tools tie notes to the next chord.
#include "CScoreContext.h"

#include "CPaletteManager.h"
#include "Items/CChunkBox.h"
#include "Items/CGlissChunkData.h"
#include "Items/CLongPedalChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"

namespace jx {

namespace {

constexpr int kToolPedalWithChanges = 16534;
// The drag that ends in a spanning symbol.
constexpr int kDragSpanBand = 5;

// The tools drawn with a band: those that must be the active tool, and the
// families any of whose tools counts once selected.
bool SpanBandTool(const CPaletteManager& palette, bool hasHitBox)
{
    for (int tool : {16436, 16556, 16526, 16527, 16552, 16440, 16561, 16503, 16535})
        if (palette.IsToolActive(tool))
            return true;
    if (!hasHitBox && palette.IsToolActive(kToolPedalWithChanges))
        return true;
    return palette.AnySelected(16504, 16507) || palette.AnySelected(16546, 16547) || palette.AnySelected(16498, 16502);
}

} // namespace

void CScoreContext::ApplySpanningTools(const TBandPoint& record, bool primary, bool hidden)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    CEditTransaction& transaction = *m_pTransaction;
    const int tool = palette.GetCurrentTool();
    CChunk* owner = m_pHitBox ? m_pHitBox->GetOwner() : nullptr;
    const bool accepts = owner && owner->AcceptsTool(m_pHitBox, palette.GetMode() & modeGroup, tool, 0);

    if (primary && SpanBandTool(palette, m_pHitBox != nullptr)) {
        ClearSelection(true);
        m_nDragMode = kDragSpanBand;
        StartRubberBand(record);
    }

    // A change step on the pedal line under the pointer.
    if (palette.IsToolActive(kToolPedalWithChanges) && owner && owner->GetTag() == CLongPedalChunk::kTag) {
        auto* line = dynamic_cast<CLongPedalChunkData*>(static_cast<CLongPedalChunk*>(owner)->GetSpanData());
        std::int32_t position = 0;
        if (CMeasure* measure = line ? MeasureAt(record.pageX, position, true) : nullptr) {
            transaction.Begin(kIdsInsertPedal);
            InsertPedalStep(transaction, *measure, position, *line);
            transaction.End();
        }
    }

    // The tie curves away from the stem's side of the staff; a secondary
    // click turns it over.
    if (palette.IsToolActive(toolTie) && accepts && owner->GetTag() == CNoteChunk::kTag) {
        auto* note = static_cast<CNoteChunk*>(owner);
        SetHover(m_pHitBox, false, true);
        const bool aboveMiddle = (note->GetPitch() & 0xFFD0FFFF) > 0x8004;
        note->TieToNext(transaction, hidden, aboveMiddle == !primary);
    }
    if (palette.IsToolActive(toolMultipleTie) && accepts && owner->GetTag() == CStemChunk::kTag) {
        SetHover(m_pHitBox, false, true);
        static_cast<CStemChunk*>(owner)->TieAllNotes(transaction, !primary);
    }
    if (palette.IsToolActive(toolGlissando) && accepts && owner->GetTag() == CNoteChunk::kTag) {
        SetHover(m_pHitBox, false, true);
        static_cast<CNoteChunk*>(owner)->GlissandoToNext(transaction, hidden);
    }
}

} // namespace jx
