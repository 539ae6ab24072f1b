// An ornament of one chord (mordent, turn, one-chord tremolo): it plays the
// chord's top note as several notes, reusing its added notes from render to
// render.
#pragma once

#include "CMidiArticulationGroup.h"

namespace jx {

class CMidiNote;

class CMidiChordOrnament : public CMidiArticulationNoteAddingGroup {
public:
    // Semitones from the ornamented note to its neighbour steps, as the
    // chord's staff position, key and accidentals give them.
    static constexpr int kDefaultUpperInterval = 2;
    static constexpr int kDefaultLowerInterval = -2;

    using CMidiArticulationNoteAddingGroup::CMidiArticulationNoteAddingGroup;

    void SetNeighbourIntervals(int upper, int lower)
    {
        m_nUpperInterval = upper;
        m_nLowerInterval = lower;
    }
    int GetUpperInterval() const { return m_nUpperInterval; }
    int GetLowerInterval() const { return m_nLowerInterval; }

    // A new chord: the notes made for the old one go first.
    void SetChord(CStemChunk* chord) override;
    // The top note (the last member) when it lies in the measure and no
    // earlier ornament plays it; the run of the measure is reused.
    void Render(CMidiMeasure& measure) override;

protected:
    // The ornament on the note, placing its notes through PlaceOrnamentNote.
    virtual void Perform(CMidiNote& note) = 0;

private:
    int m_nUpperInterval = kDefaultUpperInterval;
    int m_nLowerInterval = kDefaultLowerInterval;
};

} // namespace jx
