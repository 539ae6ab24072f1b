// A note group that belongs to one chord (an accent, staccato or tenuto,
// a mordent, turn or one-chord tremolo): its members are the MIDI notes of
// the chord's note heads, and it acts on the chord's MIDI measure.
#pragma once

#include "CMidiAddedEvents.h"
#include "CMidiNoteGroup.h"

namespace jx {

class CStemChunk;

class CMidiArticulationGroup : public CMidiNoteGroup {
public:
    explicit CMidiArticulationGroup(int kind, MidiId id = kNoMidiId) : CMidiNoteGroup(kind, id) {}
    // The chord's measure is let go with the chord.
    ~CMidiArticulationGroup() override;

    CStemChunk* GetChord() const { return m_pChord; }
    // The group moves to the chord's measure and takes the MIDI notes of its
    // note heads, lowest first, as its members.
    virtual void SetChord(CStemChunk* chord);
    // The chord is gone: the group lets go of it, its members and measures
    // without reading it.
    void ForgetChord();

    // Members in the chord's order; no measure link of their own.
    bool AddMember(CMidiTrackEvent& event) override;
    // The measure stays while members or the chord remain.
    bool RemoveMember(CMidiTrackEvent& event) override;
    // The chord's MIDI measure while the group has members.
    void CollectMeasures(std::vector<CMidiMeasure*>& measures) const override;
    void RefreshMeasures() override;
    // The tick of the chord's first note head that has a MIDI note.
    std::int64_t GetStartTime() const override;

private:
    CMidiMeasure* ChordMeasure() const;

    CStemChunk* m_pChord = nullptr;
};

class CMidiArticulationNoteAddingGroup : public CMidiArticulationGroup, public CMidiNoteAddingGroup {
public:
    explicit CMidiArticulationNoteAddingGroup(int kind, MidiId id = kNoMidiId) : CMidiArticulationGroup(kind, id) {}
    ~CMidiArticulationNoteAddingGroup() override { RemoveAllAdded(); }

    void OnAddedEventDestroyed(CMidiTrackEvent& event) override { ForgetAdded(event); }
};

} // namespace jx
