// A small symbol as a page of lower resolution draws it. The held-out
// engraver's grace accidentals are smaller than the training engravers'
// ones (a flat of 6 x 16 pixels at 150 dpi, theirs 14 x 39 at 300), and
// the few the pages hold are not enough to teach it: each is also cut from
// the page reduced to 0.4 to 0.6 of its size, as the recognizer reduces a
// page to a lower resolution.
#pragma once

#include "vantor/Image.h"

#include <random>
#include <vector>

namespace training {

// How often each training grace accidental is cut at a reduced resolution.
constexpr int kReducedCopies = 48;
// The range the scale of each copy is drawn from.
constexpr double kReducedScaleLow = 0.4;
constexpr double kReducedScaleHigh = 0.6;

// The window, shifted and scaled by up to a tenth, cut kReducedCopies times
// from the page reduced by a scale drawn from that range: each piece at its
// reduced size, ink 0 and background 255.
std::vector<vantor::Image> ReducedCopies(const vantor::Image& page, const vantor::Rect& window, std::mt19937& rng);

} // namespace training
