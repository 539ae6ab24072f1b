// Trains the text reader's glyph models from drawn text (GlyphSamples.h):
// the tree's 133 linear two-class machines with their support vectors
// (libsvm), the range table of accepted feature values and the italic
// test's linear model, and writes them in the layouts the program reads.
#pragma once

#include <cstdint>
#include <string>

namespace training {

// Writes svm-models.bin, svm-ranges.bin, italic-model.bin, glyphs.json (the
// figures and counts for the manifest) and heldout-glyphs.txt (a small
// held-out sample with the trainer's decision values) into the folder.
int TrainGlyphModels(std::uint32_t seed, const std::string& folder, int threads);

} // namespace training
