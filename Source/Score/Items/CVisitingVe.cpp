#include "Items/CVisitingVe.h"

#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"

namespace jx {

CVisitingVe::CVisitingVe(ScoreId id, CVerticalEventChunk* visited, std::int32_t anchor)
    : CVeBaseChunk(id, kTag), m_pVisited(visited), m_nAnchor(anchor)
{
}

CVisitingVe::~CVisitingVe()
{
    // Null after ForgetVisitedEvent, so an event that goes first is not called back.
    if (m_pVisited)
        m_pVisited->ForgetVisitingEvent(*this);
}

bool CVisitingVe::Delete(CEditTransaction&, CChunkBox*)
{
    if (CMeasure* measure = GetMeasure())
        measure->RemoveChunk(*this, true, nullptr);   // deletes this
    return true;
}

bool CVisitingVe::SetPosition(CEditTransaction*, std::int32_t position)
{
    SetPositionRaw(position);
    // The raw write leaves the chunk order as it was, hence the sort.
    if (CMeasure* measure = GetMeasure())
        measure->SortChunks();
    return true;
}

void CVisitingVe::Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) {}

int CVisitingVe::GetToolId(CChunkBox*)
{
    return 0;
}

} // namespace jx
