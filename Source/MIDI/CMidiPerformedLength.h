// Length changes a performance group makes to the notes it plays: the played
// length of a note's tie chain changes while its written length stays, and
// the notes the change ties after it belong to the group.
#pragma once

namespace jx {

class CMidiAddedEvents;
class CMidiNote;
class CMidiNoteGroup;

// The note plays `length` ticks (split over the following measures as
// needed) and keeps its written length; false, changing nothing, for a note
// outside a track or a length under 1.
bool SetPlayedLength(CMidiNote& note, int length);
// The note's chain plays `length` ticks from its start (split over the
// following measures as needed); the tied notes take the group as their
// generator and join its added list.
void SetPerformedLength(CMidiNote& note, int length, CMidiNoteGroup& group, CMidiAddedEvents& added);
// Whether the note is tied on to a note of the score (a note the group
// itself tied after it does not count).
bool IsTiedOnward(const CMidiNote& note, const CMidiNoteGroup& group);
// The end of the note's whole tie chain, in absolute played ticks.
long long ChainEnd(const CMidiNote& note);

} // namespace jx
