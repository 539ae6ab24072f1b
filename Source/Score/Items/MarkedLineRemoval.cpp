/*
 * Takes a line and its two markers out of the score, either as recorded operations inside one step
 * or by detaching them directly. The path model, looked up from the line's owning staff, and an
 * open step together choose the route.
 */
#include "Items/MarkedLineRemoval.h"

#include "Items/CLongChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

namespace jx {

IScorePathModel* MarkedLinePathModel(const CEditTransaction& transaction, const CStaff* staff)
{
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

bool RemoveMarkedLine(CLongChunkData& data, CEditTransaction& transaction, UINT nameId,
                      const std::function<void(CEditTransaction&, IScorePathModel&)>& resetProperties)
{
    IScorePathModel* score = transaction.GetHistory() ? MarkedLinePathModel(transaction, data.GetOwner()) : nullptr;
    // Opened on both routes, so the closing End is matched whichever branch runs.
    transaction.Begin(nameId);
    bool removed = false;
    if (score && transaction.IsStepOpen()) {
        resetProperties(transaction, *score);
        // A marker that is null or stands in no measure is skipped; the line itself is still
        // deleted afterwards.
        for (CLongChunkEnd* marker : {data.GetBeginMarker(), data.GetEndMarker()})
            if (marker && marker->GetMeasure())
                transaction.Execute(std::make_unique<COpLongChunkEndDel>(*score, *marker));
        // The result reports the line's deletion alone, not that of the markers.
        removed = transaction.Execute(std::make_unique<COpLongChunkDel>(*score, data));
    } else {
        for (CLongChunkEnd* marker : {data.GetBeginMarker(), data.GetEndMarker()})
            if (marker && marker->GetMeasure())
                marker->GetMeasure()->RemoveChunk(*marker, true, nullptr);
        removed = CLongChunkData::DetachLongChunkData(&data);
    }
    transaction.End();
    return removed;
}

} // namespace jx
