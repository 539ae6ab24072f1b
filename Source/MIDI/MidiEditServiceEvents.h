// What the MIDI clipboard leaves out and how long a note lasts for it.
#pragma once

#include <map>

namespace jx {

class CEditTransaction;
class CMidiNote;
class CMidiTrackEvent;
struct TListedInstrument;

// Note-offs, ends of track, continuations of a tie (the chain's first note
// stands for it) and events a performance group generated.
bool IsNeverCopied(const CMidiTrackEvent& event);
// The sounding length of the note's whole tie chain.
int ChainLength(const CMidiNote& note);
// A channel event or instrument-name text takes the mapped instrument of
// its own; one without an entry keeps it (keepUnmapped) or loses it.
void MapEventInstrument(CMidiTrackEvent& event, const std::map<TListedInstrument*, TListedInstrument*>& map,
                        bool keepUnmapped);
// Deletes the note with its tie chain: the chain first shrinks to the note
// itself, so that an undo builds the chain again with its ids and links.
void DeleteNoteChain(CEditTransaction& transaction, CMidiNote& note);

} // namespace jx
