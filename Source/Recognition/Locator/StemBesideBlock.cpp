#include "Locator/StemBesideBlock.h"

#include "Locator/LocStave.h"
#include "Locator/LocStem.h"

namespace jx {

bool StemBesideBlock(const CLocStave& stave, const TXYWHRect& box, int spacing)
{
    // A beam's stub ends on its stem, whose columns the block's box may
    // take in.
    const int reach = spacing / 4;
    const auto nearEdge = [reach](const CRect& stem, int edge) {
        return stem.left <= edge + reach && edge - reach <= stem.right;
    };
    for (int l = 0; l < stave.GetStemCount(); ++l) {
        const CRect& stem = stave.GetStem(l)->rect;
        const bool beside = nearEdge(stem, box.x) || nearEdge(stem, box.x + box.width);
        if (beside && stem.top < box.y + box.height && box.y < stem.bottom)
            return true;
    }
    return false;
}

} // namespace jx
