/*
 * Builds the starting score through one edit transaction, in dependent order: the part and its
 * second staff first, then the systems, then the measures. The clef comes last because it is set
 * on a measure that must already exist.
 */
#include "NewPianoScore.h"

#include "Items/CClefChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

void BuildNewPianoScore(CScore& score, CEditTransaction& transaction)
{
    CPart& part = *score.InsertPart(transaction, 0);
    CSystemManager& manager = *part.GetSystemManager();
    CStaff& bass = *manager.InsertStaff(kNoScoreId, ossiaNone, 1);
    // The brace joins the two staves as one grand staff.
    manager.GetStaff(0)->SetBracketingDirect(0x01 | 0x02 | 0x100 | 0x200);
    bass.SetBracketingDirect(0x01 | 0x04 | 0x100 | 0x400);
    // Each system adds one measure column here, so the loop appends until there are 16; it ends
    // only because every call raises the count.
    while (manager.GetSystemCount() < kNewPianoScoreMeasures)
        manager.CreateSystem(transaction, manager.GetSystemCount(), true);
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
        CSystem& system = *manager.GetSystem(k);
        const std::size_t staves = system.CreateMissingMeasures();
        for (std::size_t s = 0; s < staves; ++s)
            system.GetMeasure(s)->SetShown(true);
    }
    manager.GetSystem(0)->GetMeasure(1)->SetStartClefKind(transaction, clefBass);
}

} // namespace jx
