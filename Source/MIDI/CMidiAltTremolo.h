// A tremolo between two notes: the first note and copies of the second and
// the first alternate at the strokes' note value over both notes' length,
// and the second note itself plays last.
#pragma once

#include "CMidiAddingGroups.h"

namespace jx {

class CMidiAltTremolo : public CMidiNormalNoteAddingGroup {
public:
    CMidiAltTremolo() : CMidiNormalNoteAddingGroup(midiGroupAltTremolo) {}

    int GetStrokes() const { return m_nStrokes; }
    void SetStrokes(int strokes) { m_nStrokes = strokes; }

    // Queues every measure of the two notes.
    void OnMeasureChanged(CMidiMeasure& measure) override;
    // The alternation ends with either note.
    bool RemoveMember(CMidiTrackEvent& event) override;
    // Plays in the first note's measure.
    void Render(CMidiMeasure& measure) override;

private:
    int m_nStrokes = 1;
};

} // namespace jx
