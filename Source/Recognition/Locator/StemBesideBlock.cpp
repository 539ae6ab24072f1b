#include "Locator/StemBesideBlock.h"

#include "Locator/LocStave.h"
#include "Locator/LocStem.h"

namespace jx {

bool StemBesideBlock(const CLocStave& stave, const TXYWHRect& box, int spacing)
{
    const int reach = spacing / 4;
    for (int l = 0; l < stave.GetStemCount(); ++l) {
        const CRect& stem = stave.GetStem(l)->rect;
        const int before = box.x - stem.right, after = stem.left - (box.x + box.width);
        const bool beside = (before >= 0 && before <= reach) || (after >= 0 && after <= reach);
        if (beside && stem.top < box.y + box.height && box.y < stem.bottom)
            return true;
    }
    return false;
}

} // namespace jx
