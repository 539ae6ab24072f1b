// A turn: the note, its lower neighbour, the note, its upper neighbour and
// the note again, in five equal parts of its length.
#pragma once

#include "CMidiChordOrnament.h"

namespace jx {

class CMidiTurn : public CMidiChordOrnament {
public:
    CMidiTurn() : CMidiChordOrnament(midiGroupTurn) {}

protected:
    void Perform(CMidiNote& note) override;
};

} // namespace jx
