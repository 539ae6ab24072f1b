// Carrying the clef and the key signature in force from measure to measure
// along a staff.
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

bool CStaff::ChainsClefs() const
{
    return m_bClefChaining && !ChainsHeld() && (m_pManager == nullptr || m_pManager->IsClefChainingEnabled());
}

bool CStaff::UpdateClefChain(bool respell)
{
    if (!ChainsClefs())
        return false;
    // From the last measure: each leaves its clefs' lists at their end.
    for (auto measure = m_measures.rbegin(); measure != m_measures.rend(); ++measure)
        if (*measure) {
            (*measure)->SetStartClefLink(nullptr);
            (*measure)->SetEndClefLink(nullptr);
        }
    ChainClefs(respell);
    return true;
}

void CStaff::ChainClefs(bool respell)
{
    if (!ChainsClefs())
        return;
    CClefChunk* handedOn = nullptr;
    for (CMeasure* measure : m_measures)
        if (measure)
            handedOn = measure->SetStartClefAndRecompute(handedOn, respell);
}

void CStaff::PropagateKeySignatures(bool respell)
{
    if (m_bKeysHeld || ChainsHeld())
        return;
    // Only the chain built here links key signatures: no link to one that
    // has left the staff's run may outlive it.
    for (CMeasure* measure : m_measures)
        if (CKeySignatureChunk* inForce = measure ? measure->GetKeySignature() : nullptr) {
            inForce->SetNext(nullptr);
            inForce->SetPrevious(nullptr);
        }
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
    if (!respell)
        return;
    // The notes read the new keys.
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->UpdatePitches();
}

void CStaff::ChainKeysAndClefs()
{
    PropagateKeySignatures(!ChainsClefs());
    UpdateClefChain();
}

void CStaff::ChainNewMeasure(CMeasure& measure)
{
    // Its place is its system's index, which the measure finds without
    // searching the staff.
    const int index = measure.GetStaff() == this ? measure.GetSystemIndex() : -1;
    if (index < 0)
        return;
    const auto at = m_measures.begin() + index;
    const CMeasure* before = nullptr;
    for (auto k = at; k != m_measures.begin() && before == nullptr;)
        before = *--k;
    // A measure of its own clefs or key changes what follows it: the whole
    // chain is built again.
    CKeySignatureChunk* inForce = measure.GetKeySignature();
    if (measure.FindOwnStartClef() != nullptr || (inForce != nullptr && inForce->GetFirstMeasure() == &measure)) {
        PropagateClefs();
        PropagateKeySignatures();
        return;
    }
    // An empty measure hands on what it was handed: only it takes the clef
    // and key in force before it, and the rest of the staff stays as it is.
    if (ChainsClefs()) {
        CClefChunk* handedOn = before != nullptr ? before->GetEndClef() : nullptr;
        if (measure.SetStartClefAndRecompute(handedOn) != handedOn) {
            PropagateClefs();
            PropagateKeySignatures();
            return;
        }
    }
    CKeySignatureChunk* current = before != nullptr ? before->GetKeySignature() : nullptr;
    if (current != nullptr && inForce != current) {
        if (inForce != nullptr)
            inForce->RemoveMeasure(measure, true, nullptr);
        current->AddMeasure(measure);
    }
    measure.UpdatePitches();
}

bool CStaff::IsPercussion() const
{
    const CMeasure* first = m_measures.empty() ? nullptr : m_measures.front();
    const CClefChunk* clef = first ? first->GetStartClef() : nullptr;
    return clef && clef->GetKind() == clefPercussion;
}

bool CStaff::IsTablature() const
{
    const CMeasure* first = m_measures.empty() ? nullptr : m_measures.front();
    const CClefChunk* clef = first ? first->GetStartClef() : nullptr;
    return clef && clef->GetKind() == clefTablature;
}

bool CStaff::EnableClefChaining(bool respell)
{
    m_bClefChaining = true;
    return UpdateClefChain(respell);
}

} // namespace jx
