// Where the callers of the three-class glyph classifier cut their glyph,
// placed at the truth of a development page: the grace-note test's area
// left of a stem, and the segno and coda search's ink box of a candidate.
#pragma once

#include "CropWindows.h"

#include <random>
#include <vector>

namespace training {

// Class indices of the two variants (the classifier's letter order).
enum GraceNoteClass { kGraceNone = 0, kGraceSlashed = 1, kGraceUnslashed = 2 };
enum JumpSignClass { kJumpCoda = 0, kJumpSegno = 1, kJumpNeither = 2 };

// The area left of every stemmed note (1.5 head widths wide, ending 5
// pixels before the note, as high as the note and its stave): a grace note
// when a grace head lies mostly inside it, none when no grace ink touches it.
std::vector<CropWindow> GraceNoteWindows(const TrainingPage& page);

// Every segno and coda at its box, and the boxes of other ink of a size the
// search hands on (at least a spacing wide and 1.5 spacings high): other
// symbols, and unions of neighbouring ones.
std::vector<CropWindow> JumpSignWindows(const TrainingPage& page, std::mt19937& rng);

} // namespace training
