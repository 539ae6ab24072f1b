// Common base of a vertical event and of its visiting copies on the staves
// above and below: a measure item that carries the running alteration state
// of its staff before and after it, so that notes later in the measure know
// which accidentals are in force.
#pragma once

#include "Items/CMeasureChunk.h"

#include <array>

namespace jx {

// Alteration of each diatonic step by octave: -2 double flat, -1 flat,
// 0 natural or none, 1 sharp, 2 double sharp.
using AccidentalTable = std::array<std::array<std::int32_t, 7>, 11>;

class CVeBaseChunk : public CMeasureChunk {
public:
    CVeBaseChunk(ScoreId id, std::uint32_t tag);

    // The cell of a diatonic index (7 per octave, middle C = 35).
    static std::int32_t& AccidentalCell(AccidentalTable& table, int diatonic);

    const AccidentalTable& GetAccidentalsBefore() const { return m_accidentalsBefore; }
    const AccidentalTable& GetAccidentalsAfter() const { return m_accidentalsAfter; }
    // The staff's running table passes through the item: the state before
    // it is kept, its own notes' accidentals go into the table, and the
    // state after it is kept. The measure passes one table from item to item.
    virtual void UpdateAccidentals(AccidentalTable& running);

protected:
    AccidentalTable m_accidentalsBefore{};
    AccidentalTable m_accidentalsAfter{};
};

} // namespace jx
