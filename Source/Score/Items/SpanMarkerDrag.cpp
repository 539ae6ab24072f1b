/*
 * Moves one marker of a span to a horizontal place within its measure, then has the span rebuild
 * its chunks and geometry from the new position.
 */
#include "Items/SpanMarkerDrag.h"

#include "Items/CLongChunkData.h"
#include "Items/CLongChunkEnd.h"

#include <algorithm>

namespace jx {

void DragSpanMarkerToX(CLongChunkEnd& marker, std::int32_t measureX, CEditTransaction& transaction)
{
    CMeasure* measure = marker.GetMeasure();
    CLongChunkData* data = marker.GetData();
    if (!measure || !data)
        return;
    std::int32_t position =
        std::clamp<std::int32_t>(CMeasureChunk::PageXToPosition(*measure, measureX), 0, kMeasureRightEdge);
    // A span never turns round: its begin stays left of its end.
    const CLongChunkEnd* begin = data->GetBeginMarker();
    // Positions are comparable only within one measure. With the end at 400, a begin dragged to
    // 450 stops at 399.
    const CLongChunkEnd* end = data->GetEndMarker();
    if (begin == &marker && end && end->GetMeasure() == measure)
        position = std::min(position, end->GetPosition() - 1);
    else if (end == &marker && begin && begin->GetMeasure() == measure)
        position = std::max(position, begin->GetPosition() + 1);
    // The step of one can leave the range again: a begin held against an end at 0 gives -1, and
    // the marker then stays put.
    if (position < 0 || position > kMeasureRightEdge || position == marker.GetPosition())
        return;
    marker.SetPosition(&transaction, position);
    data->RebuildChunks();
    data->UpdateGeometry();
}

} // namespace jx
