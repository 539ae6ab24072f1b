// Whether a block the rest searches take for a whole or half rest stands at
// a stem: a beam's short piece at its stem has a rest block's shape.
#pragma once

#include "Locator/RectHelpers.h"

namespace jx {

class CLocStave;

// True when a located stem of the stave stands at the block's left or right
// edge, within a quarter spacing of it on either side, and reaches its rows.
bool StemBesideBlock(const CLocStave& stave, const TXYWHRect& box, int spacing);

} // namespace jx
