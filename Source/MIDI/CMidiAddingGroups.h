// Note groups that add events or notes of their own to the measures they
// act on (a modulation controller, tempo events, ornament notes); the
// added events name the group as their generator and die with it.
#pragma once

#include "CMidiAddedEvents.h"
#include "CMidiNoteGroup.h"

namespace jx {

class CMidiNormalEventAddingGroup : public CMidiNoteGroup, public CMidiEventAddingGroup {
public:
    explicit CMidiNormalEventAddingGroup(int kind, MidiId id = kNoMidiId) : CMidiNoteGroup(kind, id) {}
    // The added events go first.
    ~CMidiNormalEventAddingGroup() override { RemoveAllAdded(); }

    void OnAddedEventDestroyed(CMidiTrackEvent& event) override { ForgetAdded(event); }
};

class CMidiNormalNoteAddingGroup : public CMidiNoteGroup, public CMidiNoteAddingGroup {
public:
    explicit CMidiNormalNoteAddingGroup(int kind, MidiId id = kNoMidiId) : CMidiNoteGroup(kind, id) {}
    ~CMidiNormalNoteAddingGroup() override { RemoveAllAdded(); }

    void OnAddedEventDestroyed(CMidiTrackEvent& event) override { ForgetAdded(event); }
};

} // namespace jx
