// The page locator's answers to the text interpreter: whether a word's
// rectangle already holds a located symbol of the kind the word names.
// The passes that locate these kinds are not part of the recognizer yet;
// with nothing located, nothing is in the way.
#include "Locator/LocPage.h"

namespace jx {

bool CLocPage::HasOttavaIn(const CRect&) const { return false; }

bool CLocPage::HasDynamicOrPedalIn(const CRect&) const { return false; }

bool CLocPage::HasFingeringOver(const CRect& rect) const { return fingerings.CoversMostly(rect); }

bool CLocPage::HasTrillIn(const CRect&) const { return false; }

} // namespace jx
