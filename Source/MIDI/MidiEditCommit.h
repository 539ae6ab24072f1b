// What follows a clipboard or scaling change of a part or a track inside
// the caller's step: the score measures behind the changed MIDI measures of
// a score-linked part are rebuilt from them; in a MIDI-only part every
// channel event takes the instrument of the program change in force on its
// channel.
#pragma once

#include <vector>

namespace jx {

class CEditTransaction;
class CMidiMeasure;
class CMidiPart;
class CMidiTrack;

void CommitPartEdit(CEditTransaction& transaction, CMidiPart& part, const std::vector<CMidiMeasure*>& touched);
void CommitTrackEdit(CEditTransaction& transaction, CMidiTrack& track, const std::vector<CMidiMeasure*>& touched);
// The same after a change that may have reached any measure of the target.
void CommitWholePartEdit(CEditTransaction& transaction, CMidiPart& part);
void CommitWholeTrackEdit(CEditTransaction& transaction, CMidiTrack& track);
void ReassignInstruments(CEditTransaction& transaction, CMidiTrack& track);
void ReassignInstruments(CEditTransaction& transaction, CMidiPart& part);

} // namespace jx
