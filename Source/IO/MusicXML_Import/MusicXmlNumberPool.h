// The "number" attributes of the spans (slurs, ties, wedges ...) of one kind
// that are open in a MusicXML part: six ids, each free (0) or holding the
// object id of the span whose start was written and whose stop was not.
// A span's number is its slot index plus 1.
#pragma once

#include "Core/ScoreIds.h"

#include <array>

namespace jx {

struct TNumberPool {
    static constexpr int kSlots = 6;

    // Stores the id in the first free slot: its number, 0 when all are taken.
    int Acquire(ScoreId id);
    // The number of the slot holding the id, 0 when none does.
    int Find(ScoreId id) const;
    // Frees the slot holding the id: its number, 0 when none held it.
    int Release(ScoreId id);
    void Clear() { ids.fill(kNoScoreId); }

    std::array<ScoreId, kSlots> ids{};
};

} // namespace jx
