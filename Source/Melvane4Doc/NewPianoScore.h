// The score a new document starts with while the new-score dialog and the
// score templates are not there yet: one piano part, a treble and a bass
// staff joined by a brace, and a row of empty measures.
#pragma once

#include <cstddef>

namespace jx {

class CEditTransaction;
class CScore;

constexpr std::size_t kNewPianoScoreMeasures = 16;

// Fills the empty score, which must already belong to its document.
void BuildNewPianoScore(CScore& score, CEditTransaction& transaction);

} // namespace jx
