// A trill: each note under it alternates with its upper neighbour at the
// trill's speed (notes per quarter), filling the note's played length.
#pragma once

#include "CMidiAddingGroups.h"

namespace jx {

class CMidiTrill : public CMidiNormalNoteAddingGroup {
public:
    // Program option default of the speed, in notes per quarter.
    static constexpr int kDefaultSpeed = 8;

    CMidiTrill() : CMidiNormalNoteAddingGroup(midiGroupTrill) {}

    // The trill's speed byte; its low 6 bits are the notes per quarter, 0
    // plays no trill.
    int GetSpeed() const { return m_nSpeed; }
    void SetSpeed(int speedByte) { m_nSpeed = speedByte & 63; }
    // Semitones up to the upper neighbour, as the trill's accidental and the
    // note's staff position give them.
    int GetUpperInterval() const { return m_nUpperInterval; }
    void SetUpperInterval(int interval) { m_nUpperInterval = interval; }

    void Render(CMidiMeasure& measure) override;

private:
    void Perform(CMidiNote& note, int division);

    int m_nSpeed = kDefaultSpeed;
    int m_nUpperInterval = 2;
};

} // namespace jx
