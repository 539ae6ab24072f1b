// The page locator's answers to the text interpreter: whether a word's
// rectangle already holds a located symbol of the kind the word names.
// An ottava word on a line the ottava finder found is that line's text.
#include "Locator/LocPage.h"

namespace jx {

bool CLocPage::HasOttavaIn(const CRect& rect) const { return HitsOttava(rect); }

bool CLocPage::HasDynamicOrPedalIn(const CRect& rect) const
{
    for (int k = 0; k < CLocDynamics::kKinds; ++k) {
        const CSymbol& manager = dynamics.Of(static_cast<EDynamicKind>(k));
        for (int i = 0; i < manager.GetCount(); ++i)
            if (RectsMeet(manager.GetAt(i)->rect, rect))
                return true;
    }
    return false;
}

bool CLocPage::HasDynamicOrPedalOver(const CRect& rect) const
{
    for (int k = 0; k < CLocDynamics::kKinds; ++k)
        if (dynamics.Of(static_cast<EDynamicKind>(k)).CoversMostly(rect))
            return true;
    return false;
}

bool CLocPage::HasFingeringOver(const CRect& rect) const { return fingerings.CoversMostly(rect); }

bool CLocPage::HasTrillIn(const CRect& rect) const { return trills.OverlapsAny(rect); }

} // namespace jx
