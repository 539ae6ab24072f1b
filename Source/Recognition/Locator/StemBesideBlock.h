// Whether a block the rest searches take for a whole or half rest stands at
// a stem: a beam's short piece at its stem has a rest block's shape.
#pragma once

#include "Locator/RectHelpers.h"

namespace jx {

class CLocStave;

// True when a located stem of the stave stands beside the block, within a
// quarter spacing of its left or right edge, and reaches its rows.
bool StemBesideBlock(const CLocStave& stave, const TXYWHRect& box, int spacing);

} // namespace jx
