/*
 * Walks a measure's vertical events once, in chunk order, to find the nearest durations of one
 * voice before and after a given duration's event.
 */
#include "Skeleton/CMeasure.h"

#include "Items/CDurationChunk.h"
#include "Items/CVerticalEventChunk.h"

namespace jx {

void CMeasure::FindVoiceNeighbours(const CDurationChunk& chunk, int voice, CDurationChunk*& previous,
                                   CDurationChunk*& next) const
{
    // Both are cleared first, so a failed check or a missing neighbour leaves null.
    previous = next = nullptr;
    const CVerticalEventChunk* own = chunk.GetVerticalEvent();
    if (!own || own->GetMeasure() != this || voice < 0 || voice >= kEventVoiceSlots)
        return;
    bool passed = false;
    for (std::size_t i = 0; i < GetChunkCount(); ++i) {
        auto* event = dynamic_cast<CVerticalEventChunk*>(GetChunk(i));
        if (!event)
            continue;
        if (event == own) {
            passed = true;
            continue;
        }
        CDurationChunk* found = event->GetDurationVoice(voice);
        if (!found)
            continue;
        if (!passed) {
            // Overwritten until the own event is reached, so the closest one remains.
            previous = found;
        } else {
            next = found;
            return;
        }
    }
}

} // namespace jx
