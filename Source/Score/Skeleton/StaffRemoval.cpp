// Dropping a staff outside the history, as the clipboard does with the
// surplus staves of a pasted part.
#include "Items/CLongChunkData.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

void CStaff::DetachForRemoval(std::vector<const CScoreObject*>& removed)
{
    // The spans first: they take their pieces out of the measures.
    while (!m_spanData.empty()) {
        std::vector<CScoreObject*> spans;
        CLongChunkData::Delete(m_spanData.front(), &spans);
        removed.insert(removed.end(), spans.begin(), spans.end());
    }
    for (std::size_t k = 0; k < m_measures.size(); ++k) {
        CMeasure* measure = m_measures[k];
        if (!measure)
            continue;
        measure->DeleteContentsDirect(&removed, false);
        if (CSystem* system = measure->GetSystem())
            system->RemoveMeasure(*measure, &removed);
    }
    removed.push_back(this);
    if (CSystemManager* manager = m_pManager)
        manager->RemoveStaff(*this);
}

bool CStaff::DetachIfEmpty(std::vector<const CScoreObject*>& removed)
{
    for (const CMeasure* measure : m_measures)
        if (measure && !measure->IsEmpty())
            return false;
    DetachForRemoval(removed);
    return true;
}

} // namespace jx
