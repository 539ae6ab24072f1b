/*
 * Creates a measure item by a recorded operation when a step is open and the score has a path
 * model, and otherwise by calling the same operation class's Apply directly on the measure.
 */
#include "Items/MeasureItemInsert.h"

#include "Core/CChunkTagTable.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CMidiChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

namespace jx {

CMeasureChunk* InsertMeasureItem(CEditTransaction& transaction, CMeasure& measure, std::uint32_t tag,
                                 std::int32_t position, ScoreId id, std::int32_t param)
{
    IScorePathModel* score = transaction.PathScore(measure.GetScore());
    if (transaction.IsStepOpen() && score) {
        transaction.Execute(std::make_unique<COpMeasureChunkIns>(*score, measure, tag, position, id, param));
        // The operation now belongs to the transaction, so the item is fetched from the measure by
        // its id.
        return measure.FindChunkById(id);
    }
    const CScoreDocumentCore* document = transaction.GetDocument();
    CMeasureChunk* item = COpMeasureChunkIns::Apply(measure, tag, position, id,
                                                    document ? document->GetTagTable()
                                                             : CChunkTagTable::GetScoreTable());
    // Apply takes no param, so a MIDI item gets its type here; a null item fails the cast.
    if (auto* midi = dynamic_cast<CMidiChunk*>(item))
        midi->SetTypeRaw(param);
    return item;
}

} // namespace jx
