// A glissando: between its start and end note every semitone in between
// sounds in equal steps, its velocity moving from the start note's towards
// the end note's.
#pragma once

#include "CMidiAddingGroups.h"

namespace jx {

class CMidiGlissando : public CMidiNormalNoteAddingGroup {
public:
    CMidiGlissando() : CMidiNormalNoteAddingGroup(midiGroupGlissando) {}

    // Queues every measure of the two notes.
    void OnMeasureChanged(CMidiMeasure& measure) override;
    // The slide ends with either note.
    bool RemoveMember(CMidiTrackEvent& event) override;
    // The start note (the first member) and the end note (the last).
    void Render(CMidiMeasure& measure) override;

private:
    // The slide's notes; false when the notes allow none.
    bool Slide(CMidiNote& start, CMidiNote& end);
};

} // namespace jx
