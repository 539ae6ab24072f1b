// A tremolo on one chord: the top note repeats at the strokes' note value
// (an eighth for one stroke, a sixteenth for two ...), each repetition
// sounding two thirds of its step.
#pragma once

#include "CMidiChordOrnament.h"

namespace jx {

class CMidiTremolo : public CMidiChordOrnament {
public:
    CMidiTremolo() : CMidiChordOrnament(midiGroupTremolo) {}

    // The chord's tremolo byte's low 5 bits.
    int GetStrokes() const { return m_nStrokes; }
    void SetStrokes(int strokes) { m_nStrokes = strokes & 31; }

protected:
    void Perform(CMidiNote& note) override;

private:
    int m_nStrokes = 1;
};

// The step of a tremolo of so many strokes: division / 2^strokes ticks.
double TremoloStep(int division, int strokes);
// What a tremolo note sounds of its step: two thirds, rounded half up.
int TremoloNoteLength(double step);

} // namespace jx
