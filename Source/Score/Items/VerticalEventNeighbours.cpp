// The vertical events next to an event, in its measure or along its staff.
#include "Items/CVerticalEventChunk.h"

#include "Skeleton/CMeasure.h"

namespace jx {

CVerticalEventChunk* CVerticalEventChunk::GetAdjacentEvent(bool inMeasure, bool next) const
{
    const CMeasure* measure = GetMeasure();
    if (!measure)
        return nullptr;
    const CMeasureChunk* from = this;
    while (measure) {
        CMeasureChunk* found = next ? measure->FindNextEvent(from) : measure->FindPrevChunk(from, kVerticalEventTag);
        if (found || inMeasure)
            return static_cast<CVerticalEventChunk*>(found);
        measure = next ? measure->GetNextSystemMeasure() : measure->GetPrevSystemMeasure();
        from = nullptr;
    }
    return nullptr;
}

} // namespace jx
