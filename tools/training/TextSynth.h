// The character nets (AllNet and NetDigits) read single characters of text
// by their ink box. Their crops come from text lines drawn in Debian's text
// faces, each character cut at its own ink box, and "none" crops at the
// union of neighbouring characters (what the text reader's merge pass asks
// about when two boxes are not one broken character).
#pragma once

#include "CropSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace training {

// True for the nets whose crops are drawn text rather than page windows.
bool IsTextNet(const std::string& net);

// The text faces of each split, as "Family Style" names, for the manifest.
std::vector<std::string> TextSynthFaces(CropSplit split);

// Draws the net's text lines (seeded) and cuts every crop.
std::vector<Crop> TextSynthCrops(const std::string& net, std::uint32_t seed);

} // namespace training
