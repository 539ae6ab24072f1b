// The markers of spanning items that lie before the first event or after
// the last one of a copied fragment: each moves next to the nearest event
// its span still covers, or the span goes when nothing is left under it.
#include "Items/CClefChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

bool SpanMarkerFixHandled(const CScoreRemovedList& handled, const CScoreObject* object)
{
    return std::find(handled.begin(), handled.end(), object) != handled.end();
}

bool SpanMarkerFixHolds(const CMeasure& measure, const CMeasureChunk* chunk)
{
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (measure.GetChunk(i) == chunk)
            return true;
    return false;
}

CVerticalEventChunk* SpanMarkerFixEvent(const CMeasure& measure, bool last)
{
    CVerticalEventChunk* found = nullptr;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(i))) {
            found = event;
            if (!last)
                break;
        }
    return found;
}

// An item a moved marker can stand by: no clef, no other marker, no piece.
bool SpanMarkerFixIsAnchor(const CMeasureChunk& chunk)
{
    return chunk.GetTag() != CClefChunk::kTag && !chunk.IsSpanEnd() && !chunk.IsLongChunk();
}

// From the first item (the last) on, up to the first (last) event.
void SpanMarkerFixOuter(CMeasure& measure, CEditTransaction& transaction, CScoreRemovedList* handled, bool fromEnd)
{
    // Without the caller's list one of our own still keeps the walk off the
    // items a removal deleted.
    CScoreRemovedList own;
    CScoreRemovedList& gone = handled ? *handled : own;
    std::vector<CMeasureChunk*> copy;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        copy.push_back(measure.GetChunk(i));
    if (fromEnd)
        std::reverse(copy.begin(), copy.end());
    for (CMeasureChunk* chunk : copy) {
        if (SpanMarkerFixHandled(gone, chunk) || !SpanMarkerFixHolds(measure, chunk))
            continue;
        if (dynamic_cast<CVerticalEventChunk*>(chunk))
            break;
        if (chunk->IsSpanEnd())
            measure.FixSpanMarker(transaction, *chunk, &gone);
    }
}

// Markers first and the data last, each an undo step when the transaction
// records; the members, the data and both markers join the handled list.
void SpanMarkerFixRemove(CMeasure& measure, CEditTransaction& transaction, CLongChunkEnd& marker,
                         CLongChunkEnd* partner, CLongChunkData& data, CScoreRemovedList* handled)
{
    if (handled) {
        std::vector<CScoreObject*> members;
        data.CollectMembers(members);
        handled->insert(handled->end(), members.begin(), members.end());
        handled->push_back(&data);
        handled->push_back(&marker);
        if (partner)
            handled->push_back(partner);
    }
    if (IScorePathModel* path = transaction.RecordingScore(measure.GetScore())) {
        transaction.Execute(std::make_unique<COpLongChunkEndDel>(*path, marker));
        if (partner && partner->GetMeasure())
            transaction.Execute(std::make_unique<COpLongChunkEndDel>(*path, *partner));
        transaction.Execute(std::make_unique<COpLongChunkDel>(*path, data));
        return;
    }
    for (CLongChunkEnd* end : {&marker, partner})
        if (end && end->GetMeasure())
            end->GetMeasure()->RemoveChunk(*end, true, nullptr);
    CLongChunkData::Delete(&data, nullptr);
}

} // namespace

void CMeasure::FixLeadingSpanMarkers(CEditTransaction& transaction, CScoreRemovedList* handled)
{
    SpanMarkerFixOuter(*this, transaction, handled, false);
}

void CMeasure::FixTrailingSpanMarkers(CEditTransaction& transaction, CScoreRemovedList* handled)
{
    SpanMarkerFixOuter(*this, transaction, handled, true);
}

void CMeasure::FixSpanMarker(CEditTransaction& transaction, CMeasureChunk& chunk, CScoreRemovedList* handled)
{
    auto* marker = dynamic_cast<CLongChunkEnd*>(&chunk);
    CLongChunkData* data = marker ? marker->GetData() : nullptr;
    if (!data)
        return;
    const bool begin = marker->IsBegin();
    if (!begin && !marker->IsEnd())
        return;   // a pedal step: no partner to keep in order with
    CLongChunkEnd* partner = begin ? data->GetEndMarker() : data->GetBeginMarker();
    if (partner && partner->GetMeasure()) {
        if (const CVerticalEventChunk* event = SpanMarkerFixEvent(*this, !begin)) {
            const bool beyond = begin ? event->GetPosition() > partner->GetPosition()
                                      : event->GetPosition() < partner->GetPosition();
            if (!beyond) {
                marker->SetPosition(&transaction, event->GetPosition() + (begin ? -1 : 1));
                return;
            }
        } else if (partner->GetMeasure() != this) {
            if (CMeasure* into = begin ? GetNextSystemMeasure() : GetPrevSystemMeasure()) {
                marker->SetMeasure(&transaction, *into);
                const CMeasureChunk* anchor = nullptr;
                for (std::size_t i = 0; i < into->GetChunkCount(); ++i)
                    if (SpanMarkerFixIsAnchor(*into->GetChunk(i))) {
                        anchor = into->GetChunk(i);
                        if (begin)
                            break;
                    }
                const std::int32_t edge = begin ? 0 : kMeasureRightEdge;
                marker->SetPosition(&transaction, anchor ? anchor->GetPosition() + (begin ? -1 : 1) : edge);
                return;
            }
        }
    }
    SpanMarkerFixRemove(*this, transaction, *marker, partner, *data, handled);
}

} // namespace jx
