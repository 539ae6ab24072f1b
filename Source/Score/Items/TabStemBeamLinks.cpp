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
    return CBeamChunkData::FindNeighbours(m_pBeam, *this, previous, next);
}

bool CTabulatureStemChunk::GetBeamEvents(std::vector<CVerticalEventChunk*>& events) const
{
    return CBeamChunkData::CollectEvents(m_pBeam, events);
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
