// Walking a staff's measures, and carrying the clef and the key signature
// in force from measure to measure.
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

CMeasure* CStaff::GetNextMeasure(const CMeasure* measure) const
{
    if (m_measures.empty())
        return nullptr;
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    if (!measure || found == m_measures.end())
        return m_measures.front();
    const auto next = found + 1;
    return next == m_measures.end() ? nullptr : *next;
}

void CStaff::UpdateClefChain()
{
    if (m_pManager && !m_pManager->IsClefChainingEnabled())
        return;
    for (CMeasure* measure : m_measures)
        if (measure) {
            measure->SetStartClefLink(nullptr);
            measure->SetEndClefLink(nullptr);
        }
    ChainClefs();
}

void CStaff::ChainClefs()
{
    if (m_pManager && !m_pManager->IsClefChainingEnabled())
        return;
    CClefChunk* handedOn = nullptr;
    for (CMeasure* measure : m_measures)
        if (measure)
            handedOn = measure->SetStartClefAndRecompute(handedOn);
}

void CStaff::PropagateKeySignatures()
{
    CKeySignatureChunk* current = nullptr;
    for (CMeasure* measure : m_measures) {
        if (!measure)
            continue;
        CKeySignatureChunk* inForce = measure->GetKeySignature();
        if (inForce && inForce->GetFirstMeasure() == measure) {
            inForce->SetPrevious(current);
            if (current)
                current->SetNext(inForce);
            current = inForce;
        } else if (current && inForce != current) {
            if (inForce)
                inForce->RemoveMeasure(*measure, true, nullptr);
            current->AddMeasure(*measure);
        }
    }
    if (current)
        current->SetNext(nullptr);
}

} // namespace jx
