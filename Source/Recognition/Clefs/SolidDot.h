// A dot drawn as a short solid stroke, as pen-drawn fonts set a bass
// clef's dots: its straight sides fail the round-dot outline test, yet a
// small blob standing free in its window and filling most of its box is a
// dot all the same.
#pragma once

#include "Locator/RleImage.h"
#include "Locator/RectHelpers.h"

namespace jx {

// The first blob inside the window (rows top .. bottom - 1, columns left ..
// right - 1) that touches none of its edges, is m to L pixels wide and high
// with its long side shorter than twice its short one, and whose black
// pixels make more than three fifths of its box (a slanted stroke fills
// about two thirds of it, a disc three quarters). True with the blob's box
// (right and bottom exclusive) in out.
bool FindSolidDot(const CRleImage& image, const TShortRect& window, int m, int L, TShortRect& out);

} // namespace jx
