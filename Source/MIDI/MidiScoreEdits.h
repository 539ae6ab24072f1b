// Edits of MIDI events that a score item stands behind go to the item: the
// score changes and renders the event again, so that score and rendition
// never part. Each answers false, changing nothing, for an event without
// such a partner, which the MIDI edit then changes itself.
#pragma once

#include "MidiInstrumentUse.h"

#include <cstdint>

namespace jx {

class CEditTransaction;
class CMidiMeasure;
class CMidiTrackEvent;

// The item moves to the absolute tick: into the score system of the column
// that holds the tick, at the tick's time in it. Notes keep to the MIDI
// edit: a chord's time follows the notes before it.
bool MoveScorePartner(CMidiTrackEvent& event, CEditTransaction& transaction, std::int64_t tick);
// The item is deleted.
bool DeleteScorePartner(CMidiTrackEvent& event, CEditTransaction& transaction);
// Whether an item stands behind the event.
bool HasScorePartnerItem(CMidiTrackEvent& event);
// The voice 0-3 of the score item behind the event (a note's chord's voice);
// -1 without such an item.
int GetScorePartnerVoice(const CMidiTrackEvent& event);
// The item takes the voice (a duration item its note head's).
bool SetScorePartnerVoice(CMidiTrackEvent& event, CEditTransaction& transaction, int voice);
// An event inserted into a measure that a score measure stands behind
// becomes a MIDI item of the score measure at the event's time, which
// renders its own event: that event, or null (the model event left alone)
// for a measure without score partner or an event no item can carry
// (notes come from chords, lyrics and tempo from their own items).
CMidiTrackEvent* InsertScorePartner(CMidiMeasure& measure, CEditTransaction& transaction,
                                    const CMidiTrackEvent& model);
// The score path of an event insert, as one step "Insert midi event": the
// model's values at the offset, in the voice of the instrument when that
// belongs to the measure's staff; null when no item can carry the event.
CMidiTrackEvent* InsertThroughScore(CMidiMeasure& measure, CEditTransaction& transaction, const CMidiTrackEvent& model,
                                    int offset, const MidiInstrument* instrument);

} // namespace jx
