// A mordent: the note, its upper (or, inverted, its lower) neighbour, and
// the note again for the rest of its length.
#pragma once

#include "CMidiChordOrnament.h"

namespace jx {

class CMidiMordent : public CMidiChordOrnament {
public:
    explicit CMidiMordent(bool lower)
        : CMidiChordOrnament(lower ? midiGroupInvertedMordent : midiGroupMordent), m_bLower(lower)
    {
    }

    bool IsLower() const { return m_bLower; }

protected:
    void Perform(CMidiNote& note) override;

private:
    bool m_bLower;
};

} // namespace jx
