// Holding a staff's clef and key chains while clefs and keys are handed on
// along its measures, so that the staff chains and spells once at the end.
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Operations/COpStaffValue.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

namespace jx {

CStaff::HeldReading CStaff::ReadingOf(const CMeasure& measure) const
{
    HeldReading reading;
    if (const CClefChunk* clef = measure.GetStartClef())
        reading.clefKind = clef->GetKind();
    if (const CKeySignatureChunk* key = measure.GetKeySignature()) {
        reading.keyCount = key->GetCount();
        reading.keyKind = key->GetAccidentalKind();
    }
    for (std::size_t i = 0; i < measure.GetChunkCount() && !reading.clefChange; ++i) {
        const CMeasureChunk* chunk = measure.GetChunk(i);
        reading.clefChange = chunk->GetTag() == CClefChunk::kTag && chunk->GetPosition() > 0;
    }
    return reading;
}

void CStaff::HoldChains()
{
    if (m_nChainHolds++ > 0)
        return;
    m_heldReadings.clear();
    m_heldReadings.reserve(m_measures.size());
    for (const CMeasure* measure : m_measures)
        if (measure)
            m_heldReadings.emplace(measure->GetObjectId(), ReadingOf(*measure));
}

void CStaff::ReleaseChains()
{
    if (m_nChainHolds <= 0 || --m_nChainHolds > 0)
        return;
    UpdateClefChain(false);
    PropagateKeySignatures(false);
    // A clef change inside a measure links its events to it: such a measure
    // is spelled again whatever it reads at its start.
    for (CMeasure* measure : m_measures) {
        if (!measure)
            continue;
        const HeldReading now = ReadingOf(*measure);
        const auto before = m_heldReadings.find(measure->GetObjectId());
        if (before == m_heldReadings.end() || !(before->second == now) || now.clefChange ||
            before->second.clefChange)
            measure->UpdatePitches();
    }
    m_heldReadings.clear();
}

void CStaff::SetChainsHeld(CEditTransaction& transaction, bool held)
{
    CPart* part = GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    if (score)
        transaction.ExecuteOrApply(std::make_unique<COpStaffChainHold>(*score, *this, held));
    else if (held)
        HoldChains();
    else
        ReleaseChains();
}

} // namespace jx
