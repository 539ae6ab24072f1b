// Trains the two variants of the three-class glyph classifier (grace notes
// left of a stem; segno, coda or neither) from development pages, cut as
// their callers cut them, and writes their tables in the program's layout.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace training {

// Writes grace-note-model.bin, jump-sign-model.bin, three-class.json (figures
// and counts for the manifest) and a small held-out sample per variant
// (grace-note-glyphs.txt, jump-sign-glyphs.txt) into the folder.
int TrainThreeClassModels(const QString& pagesFolder, const QString& splitPath, std::uint32_t seed,
                          const std::string& folder);

} // namespace training
