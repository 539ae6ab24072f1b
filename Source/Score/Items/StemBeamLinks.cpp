// What a chord answers about the beam it belongs to.
#include "Items/CBeamChunkData.h"
#include "Items/CStemChunk.h"

namespace jx {

bool CStemChunk::GetBeamNeighbours(const CDurationChunk*& previous, const CDurationChunk*& next) const
{
    const auto* beam = dynamic_cast<const CBeamChunkData*>(m_pBeam);
    if (!beam)
        return false;
    previous = beam->GetPrevStem(*this);
    next = beam->GetNextStem(*this);
    return true;
}

bool CStemChunk::GetBeamEvents(std::vector<CVerticalEventChunk*>& events) const
{
    const auto* beam = dynamic_cast<const CBeamChunkData*>(m_pBeam);
    if (!beam)
        return false;
    for (const CDurationChunk* chord : beam->GetStems())
        if (CVerticalEventChunk* event = chord->GetVerticalEvent())
            events.push_back(event);
    return true;
}

} // namespace jx
