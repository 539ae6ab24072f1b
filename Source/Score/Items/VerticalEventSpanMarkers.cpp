// Which spans an event starts or ends, found through what its chords (and
// the event itself) list, so that the markers can follow the event after a
// move instead of being rescaled on their own.
#include "Items/CVerticalEventChunk.h"

#include "Items/CLongChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CStemChunk.h"
#include "Items/IMemberSpanData.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

// The span data that the event's chords and the event itself are listed in.
std::vector<CLongChunkData*> EventSpanMarkersListedSpans(const CVerticalEventChunk& event)
{
    std::vector<CLongChunkData*> spans;
    const auto add = [&spans](const std::vector<IMemberSpanData*>& list) {
        for (IMemberSpanData* member : list)
            if (auto* data = dynamic_cast<CLongChunkData*>(&member->GetSpanObject());
                data && std::find(spans.begin(), spans.end(), data) == spans.end())
                spans.push_back(data);
    };
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const auto* chord = dynamic_cast<const CStemChunk*>(event.GetVoice(slot))) {
            add(chord->GetSlurs());
            add(chord->GetDynamicLines());
            add(chord->GetOttavas());
            add(chord->GetTrills());
        }
    add(event.GetTempoLines());
    return spans;
}

bool EventSpanMarkersLists(const CVerticalEventChunk& event, const CLongChunkData* data)
{
    const std::vector<CLongChunkData*> spans = EventSpanMarkersListedSpans(event);
    return std::find(spans.begin(), spans.end(), data) != spans.end();
}

} // namespace

void CVerticalEventChunk::PlaceSpanMarkers(CEditTransaction& transaction)
{
    CMeasure* measure = GetMeasure();
    if (!measure)
        return;
    std::vector<const CVerticalEventChunk*> events;
    for (std::size_t i = 0; i < measure->GetChunkCount(); ++i)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure->GetChunk(i)))
            events.push_back(event);
    const auto self = std::find(events.begin(), events.end(), this);
    if (self == events.end())
        return;
    for (CLongChunkData* data : EventSpanMarkersListedSpans(*this)) {
        // Only the first (last) event of the measure that the span lists is
        // where it starts (ends).
        const bool starts = std::none_of(events.begin(), self, [data](const CVerticalEventChunk* event) {
            return EventSpanMarkersLists(*event, data);
        });
        const bool ends = std::none_of(self + 1, events.end(), [data](const CVerticalEventChunk* event) {
            return EventSpanMarkersLists(*event, data);
        });
        CLongChunkEnd* begin = data->GetBeginMarker();
        CLongChunkEnd* end = data->GetEndMarker();
        if (starts && begin && begin->GetMeasure() == measure && begin->GetPosition() != GetPosition() - 1)
            begin->SetPosition(&transaction, GetPosition() - 1);
        if (ends && end && end->GetMeasure() == measure && end->GetPosition() != GetPosition() + 1)
            end->SetPosition(&transaction, GetPosition() + 1);
    }
}

void CVerticalEventChunk::DeleteEmptySlots(CEditTransaction& transaction)
{
    // Gathered first: the last deletion may take the emptied event with it.
    std::vector<CChunk*> empty;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CChunk* chunk = GetVoice(slot); chunk && !chunk->HasContent())
            empty.push_back(chunk);
    for (CChunk* chunk : empty)
        chunk->Delete(transaction, nullptr);
}

} // namespace jx
