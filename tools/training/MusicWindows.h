// MusicalSymbolsNet's windows: the ink box of a symbol as the page's
// symbol-candidate pass grows it, and the boxes the key-signature
// recognizers cut around an accidental. The net has no reject class: what
// is none of its classes is learnt as all -1 (kNoClass).
#pragma once

#include "CropWindows.h"

#include <random>
#include <vector>

namespace training {

// The windows of one page: positives (the symbols with a code of their own
// and the catch-all classes) and "none" windows (note heads with their
// stems, beams, arcs, barlines, unions of neighbouring symbols, bare staves).
std::vector<CropWindow> MusicSymbolWindows(const TrainingPage& page, std::mt19937& rng);

} // namespace training
