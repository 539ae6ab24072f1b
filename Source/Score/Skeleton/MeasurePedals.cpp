#include "Items/CLongPedalChunk.h"
#include "Items/CPedalChunk.h"
#include "Skeleton/CMeasure.h"

#include <vector>

namespace jx {

void CMeasure::RefreshPedals()
{
    // Refreshing may add copies to other measures only; this list is taken first all the same.
    std::vector<CMeasureChunk*> items;
    for (std::size_t i = 0; i < GetChunkCount(); ++i)
        items.push_back(GetChunk(i));
    for (CMeasureChunk* item : items) {
        if (auto* step = dynamic_cast<CLongPedalStepChunk*>(item)) {
            step->UpdateVisitingSteps();
            step->RefreshControlEvents();
        } else if (auto* mark = dynamic_cast<CPedalChunk*>(item)) {
            mark->RefreshControlEvents();
        }
    }
}

} // namespace jx
