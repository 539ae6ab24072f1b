/*
 * Searches backwards from a measure for the barline that opens its repeated section.
 */
#include "MusicXmlRepeats.h"

#include "Items/CBarlineChunk.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

int RepeatSectionStart(const CSystemManager& manager, int m)
{
    for (int j = m; j >= 0; --j) {
        const CSystem* system = manager.GetSystem(static_cast<std::size_t>(j));
        const CBarlineChunk* start = system ? system->GetStartBarline() : nullptr;
        if (!start)
            return -1;
        // Tested before the closing check, so a barline that both closes and opens would count as
        // the start.
        if (BarlineOpensRepeat(start->GetKind()) || j == 0)
            return j;
        if (j < m && BarlineClosesRepeat(start->GetKind()))
            return -1;
    }
    return -1;
}

} // namespace jx
