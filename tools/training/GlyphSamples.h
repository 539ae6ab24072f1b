// The glyph models of the text reader and the italic test learn from text
// lines drawn in Debian's text faces, cut into glyphs by the reader's own
// blob segmenter and measured by its own feature extractor, so that training
// sees the features recognition sees.
#pragma once

#include "CropSet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace training {

inline constexpr int kGlyphFeatures = 183;
// Junk: a blob that is no one character (touching or broken characters).
inline constexpr int kGlyphJunk = -1;

struct GlyphSample {
    // Class k of the range table (0 .. 65), or kGlyphJunk.
    int glyphClass = kGlyphJunk;
    bool italic = false;
    CropSplit split = CropSplit::Train;
    std::array<double, kGlyphFeatures> features{};
    // The glyph's ink, row by row, width x height (kept for the held-out
    // sample the program's test reads).
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;
};

// The tree's code of class k: "1" .. "9", "a" .. "z", "_A" .. "_Y", "s" +
// letter for a punctuation mark.
std::string GlyphClassCode(int glyphClass);
// The class of a tree code, -1 for none.
int GlyphClassOfCode(const std::string& code);

// The faces of each split, as "Family Style" names, for the manifest.
std::vector<std::string> GlyphSynthFaces(CropSplit split);

// Draws the text lines (seeded), cuts and measures every glyph.
std::vector<GlyphSample> GlyphSynthSamples(std::uint32_t seed);

} // namespace training
