// What a tablature chord answers about the beam it belongs to.
#include "Items/CBeamChunkData.h"
#include "Items/CTabulatureStemChunk.h"

namespace jx {

namespace {
constexpr int kTabStemRightBeamTool = 16410;
constexpr int kTabStemMiddleBeamTool = 16411;
constexpr int kTabStemLeftBeamTool = 16412;
} // namespace

bool CTabulatureStemChunk::GetBeamNeighbours(const CDurationChunk*& previous, const CDurationChunk*& next) const
{
    const auto* beam = dynamic_cast<const CBeamChunkData*>(m_pBeam);
    if (!beam)
        return false;
    previous = beam->GetPrevStem(*this);
    next = beam->GetNextStem(*this);
    return true;
}

bool CTabulatureStemChunk::GetBeamEvents(std::vector<CVerticalEventChunk*>& events) const
{
    const auto* beam = dynamic_cast<const CBeamChunkData*>(m_pBeam);
    if (!beam)
        return false;
    for (const CDurationChunk* chord : beam->GetStems())
        if (CVerticalEventChunk* event = chord->GetVerticalEvent())
            events.push_back(event);
    return true;
}

int CTabulatureStemChunk::GetExtraToolId1(CChunkBox*)
{
    if (!m_pBeam)
        return 0;
    if (m_pBeam->GetFirstMember() == this)
        return kTabStemRightBeamTool;
    return m_pBeam->GetLastMember() == this ? kTabStemLeftBeamTool : kTabStemMiddleBeamTool;
}

} // namespace jx
