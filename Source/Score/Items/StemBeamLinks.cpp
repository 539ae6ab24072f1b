// What a chord answers about the beam it belongs to; tablature chords
// answer the same through the beam's shared lookups.
#include "Items/CBeamChunkData.h"
#include "Items/CStemChunk.h"

namespace jx {

// False for no beam or for another kind of span; both outputs are then left untouched, so the
// result has to be tested before they are read.
bool CBeamChunkData::FindNeighbours(const IMemberSpanData* beam, const CDurationChunk& chord,
                                    const CDurationChunk*& previous, const CDurationChunk*& next)
{
    const auto* data = dynamic_cast<const CBeamChunkData*>(beam);
    if (!data)
        return false;
    previous = data->GetPrevStem(chord);
    next = data->GetNextStem(chord);
    return true;
}

// Events are appended in the order of the beam's chords, and what the vector already holds is
// kept. A chord without a vertical event adds nothing, so true can come with no event added.
bool CBeamChunkData::CollectEvents(const IMemberSpanData* beam, std::vector<CVerticalEventChunk*>& events)
{
    const auto* data = dynamic_cast<const CBeamChunkData*>(beam);
    if (!data)
        return false;
    for (const CDurationChunk* chord : data->GetStems())
        if (CVerticalEventChunk* event = chord->GetVerticalEvent())
            events.push_back(event);
    return true;
}

bool CStemChunk::GetBeamNeighbours(const CDurationChunk*& previous, const CDurationChunk*& next) const
{
    return CBeamChunkData::FindNeighbours(m_pBeam, *this, previous, next);
}

bool CStemChunk::GetBeamEvents(std::vector<CVerticalEventChunk*>& events) const
{
    return CBeamChunkData::CollectEvents(m_pBeam, events);
}

} // namespace jx
