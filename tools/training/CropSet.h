// Labelled 29 x 29 crops, as the nets see them, in one file per net.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace training {

constexpr int kCropSide = 29;
constexpr int kCropBytes = kCropSide * kCropSide;

// Which engraver-font pairs a crop comes from.
enum class CropSplit : std::uint8_t { Train = 0, Validation = 1, HeldOut = 2 };

struct Crop {
    // Output index of the net's class; kNoClass for a crop that is none of
    // the classes of a net without a reject class (all targets -1).
    int label = 0;
    CropSplit split = CropSplit::Train;
    std::array<std::uint8_t, kCropBytes> pixels{};   // row after row, ink 0
};

constexpr int kNoClass = 255;

// File: "MVCROPS1", then per crop its label byte, its split byte and its
// pixels. Both throw std::runtime_error naming the file.
void WriteCrops(const std::string& path, const std::vector<Crop>& crops);
std::vector<Crop> ReadCrops(const std::string& path);

// "train", "validation" or "held_out", as the figures name the splits.
const char* CropSplitName(CropSplit split);

} // namespace training
