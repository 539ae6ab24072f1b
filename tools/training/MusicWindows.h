// MusicalSymbolsNet's windows: the ink box of a symbol as the page's
// symbol-candidate pass grows it, and the boxes the key-signature
// recognizers cut around an accidental. The net has no reject class: what
// is none of its classes is learnt as all -1 (kNoClass).
#pragma once

#include "CropWindows.h"

#include <random>
#include <vector>

namespace training {

// The windows of one page: positives (the symbols with a code of their own,
// each accidental of a key signature, and the catch-all classes) and "none"
// windows (note heads with their stems, beams, arcs, barlines, whole
// signatures, unions of neighbouring symbols or accidentals, bare staves).
std::vector<CropWindow> MusicSymbolWindows(const TrainingPage& page, std::mt19937& rng);

// A dumped box the labelling cannot vouch for either way.
constexpr int kMusicUnsure = -1;

// The label of a box one of the net's consumers asked about, by what it
// holds: a symbol's class when the box covers most of the ink in that
// symbol's truth box and little other ink lies in it (stave lines aside);
// none when it holds another symbol as much as this one, or no symbol of
// the net's at all; kMusicUnsure for a piece of a symbol, a symbol with some other ink,
// a box on a signature of several accidentals whose accidentals its ink does
// not place, or a box with no symbol under it right of its stave's last
// barline (where a courtesy signature stands that the truth does not name).
// A box on one accidental of a signature is that accidental, one over two of
// them none.
int MusicDumpLabel(const vantor::Rect& rect, const TrainingPage& page);

} // namespace training
