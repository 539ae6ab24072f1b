// Putting a new item of a tag into a measure under a given id: an undoable
// atom while the transaction's step is open, directly otherwise.
#pragma once

#include "Core/ScoreIds.h"

#include <cstdint>

namespace jx {

class CEditTransaction;
class CMeasure;
class CMeasureChunk;

// param: the item's construction value (a MIDI item's type). The new item,
// or null when the tag has no measure item class or the id is taken.
CMeasureChunk* InsertMeasureItem(CEditTransaction& transaction, CMeasure& measure, std::uint32_t tag,
                                 std::int32_t position, ScoreId id, std::int32_t param);

} // namespace jx
