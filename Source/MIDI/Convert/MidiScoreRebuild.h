// Notes edited on the MIDI side written back into the score: the score
// measures of edited MIDI measures are rebuilt from the MIDI notes with the
// conversion's notation rules, items that are not notes or rests stay,
// notes that kept their key and start keep stem and articulations, and the
// MIDI measures are rendered again from the rebuilt measures. Everything is
// part of the caller's step, undone as one.
#pragma once

#include <vector>

namespace jx {

class CEditTransaction;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;

// Measures without a linked score measure are left out.
void RebuildScoreMeasures(const std::vector<CMidiMeasure*>& measures, CEditTransaction& transaction);
// Every track of a part linked to a score part, each with all its measures.
void RebuildPartMeasures(CMidiPart& part, CEditTransaction& transaction);
void RebuildTrackMeasures(CMidiTrack& track, CEditTransaction& transaction);
// The measures an edit of the note touches joined to the list (sorted in
// measure order first): every measure of the note's tie chain.
void CollectChainMeasures(CMidiNote& note, std::vector<CMidiMeasure*>& measures);

} // namespace jx
