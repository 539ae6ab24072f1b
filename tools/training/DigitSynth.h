// Tuplet numbers on the development pages are few, nearly all 3 and 5, and
// drawn in the engravers' music fonts. Training also sees each one redrawn as
// another digit (1 to 5) in Debian's text fonts, so that the net learns the
// digits rather than one font's 3 and 5.
#pragma once

#include "vantor/Image.h"
#include "vantor/SymbolData.h"

#include <random>

namespace training {

// The text faces the redrawn digits take, one picked per call. The serif face
// the held-out engraver sets its tuplet numbers in is not among them.
int DigitSynthFaceCount();

// The page piece under `cut` after the digit box inside `window` (the window
// is the box grown by `grown`) is whitened and `digit` drawn into it in a
// random face, its ink as high as the box and centred on it.
vantor::Image DigitSynthCut(const vantor::Image& page, const vantor::Rect& window, double grown,
                            const vantor::Rect& cut, int digit, std::mt19937& rng);

} // namespace training
