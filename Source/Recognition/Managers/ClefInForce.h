// The clef a symbol is read under: the last one before it on its stave.
#pragma once

#include "Managers/LocMgr.h"

namespace jx {

// The clef of the stave that starts nearest left of column x; null where
// none starts left of it. Of two starting at the same column, the first
// located.
inline const CLocMgr::TLocMgrValue* ClefInForce(const CLocMgr& clefs, int stave, int x)
{
    const CLocMgr::TLocMgrValue* inForce = nullptr;
    for (int i = 0; i < clefs.GetCount(); ++i) {
        const auto* clef = static_cast<const CLocMgr::TLocMgrValue*>(clefs.GetAt(i));
        if (clef->stave == stave && clef->rect.left < x && (inForce == nullptr || clef->rect.left > inForce->rect.left))
            inForce = clef;
    }
    return inForce;
}

} // namespace jx
