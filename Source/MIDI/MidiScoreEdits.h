// Edits of MIDI events that a score item stands behind go to the item: the
// score changes and renders the event again, so that score and rendition
// never part. Each answers false, changing nothing, for an event without
// such a partner, which the MIDI edit then changes itself.
#pragma once

#include <cstdint>

namespace jx {

class CEditTransaction;
class CMidiTrackEvent;

// The item moves to the absolute tick: into the score system of the column
// that holds the tick, at the tick's time in it. Notes keep to the MIDI
// edit: a chord's time follows the notes before it.
bool MoveScorePartner(CMidiTrackEvent& event, CEditTransaction& transaction, std::int64_t tick);
// The item is deleted.
bool DeleteScorePartner(CMidiTrackEvent& event, CEditTransaction& transaction);

} // namespace jx
