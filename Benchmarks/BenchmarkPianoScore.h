// The generated piano score several benchmarks measure: two staves, four
// quarter chords a measure, one measure column per system, and the GUI
// application their drawing needs for fonts.
#pragma once

#include <cstddef>

namespace jx {
class CEditTransaction;
class CScore;
}

namespace jx::bench {

// Appends a part of `columns` columns to the score.
void FillPianoScore(CScore& score, CEditTransaction& transaction, std::size_t columns);

// Makes the offscreen GUI application unless one exists.
void EnsureGuiApplication();

} // namespace jx::bench
