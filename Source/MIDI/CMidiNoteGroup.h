// A performance note group: the MIDI side of a notation mark (or a playback
// style) that acts on its member notes every time one of its measures is
// rendered. It keeps two-way links with its members and with the measures it
// acts on; its kind fixes the order in which the groups of a measure act and
// which ornament may play a note.
#pragma once

#include "CMidiObject.h"

#include <cstdint>
#include <vector>

namespace jx {

class CMidiMeasure;
class CMidiNote;
class CMidiTrackEvent;

// The kinds in the order in which the groups of a measure act.
enum MidiNoteGroupKind : int {
    midiGroupVelocityAsMod = 0,
    midiGroupAccelerando = 1,
    midiGroupFermata = 2,
    midiGroupCrescendo = 3,
    midiGroupSforzato = 4,
    midiGroupSforzando = 5,
    midiGroupSoftAccent = 6,
    midiGroupAccent = 7,
    midiGroupStaccato = 8,
    midiGroupTenuto = 9,
    midiGroupSlur = 10,
    midiGroupArpeggio = 11,
    midiGroupGlissando = 12,
    midiGroupTrill = 13,
    midiGroupMordent = 14,
    midiGroupInvertedMordent = 15,
    midiGroupTremolo = 16,
    midiGroupAltTremolo = 17,
    midiGroupTurn = 18,
    midiGroupStyles = 19,
    midiGroupSwing = 20,
    midiGroupRandom = 21,
};

class CMidiNoteGroup : public CMidiObject {
public:
    explicit CMidiNoteGroup(int kind, MidiId id = kNoMidiId) : CMidiObject(id), m_nKind(kind) {}
    // Every member and measure is let go and the score link torn down.
    ~CMidiNoteGroup() override;

    int GetKind() const { return m_nKind; }
    // In track-event order: column, offset, then the event order.
    const std::vector<CMidiTrackEvent*>& GetMembers() const { return m_members; }
    // By column, then the later track first.
    const std::vector<CMidiMeasure*>& GetMeasures() const { return m_measures; }

    // ---- Virtual operations ----------------------------------------------------------------
    virtual void UnlinkScore() { DetachPartner(); }
    // The measures the group acts on: here each member's, once.
    virtual void CollectMeasures(std::vector<CMidiMeasure*>& measures) const;
    // Stale measures unlinked, then every collected one linked.
    virtual void RefreshMeasures();
    // A note asks its own side first; true when the call only went there
    // (which called back).
    virtual bool AddMember(CMidiTrackEvent& event);
    virtual bool RemoveMember(CMidiTrackEvent& event);
    void RemoveAllMembers();
    // An event naming the group as its generator is being destroyed.
    virtual void OnAddedEventDestroyed(CMidiTrackEvent& /*event*/) {}
    // The group performs itself on one of its measures.
    virtual void Render(CMidiMeasure& /*measure*/) {}
    // Every measure of the members is queued for rendering.
    virtual void InvalidateMeasures();
    // A measure the group acts on changed: here it is queued.
    virtual void OnMeasureChanged(CMidiMeasure& measure);
    // The order among groups of one kind: here the first member's tick.
    virtual std::int64_t GetStartTime() const;

    // ---- Measure links ----------------------------------------------------------------------
    // True when the group's list changed (the measure then learns it too).
    bool AddMeasure(CMidiMeasure& measure);
    bool RemoveMeasure(CMidiMeasure& measure);
    void DropStaleMeasures();

    // Whether the group may act on the note: an ornament only when no
    // ornament (or style) was attached to it before; a glissando is held
    // back by nothing but holds back the ornaments after it.
    bool AppliesTo(const CMidiNote& note) const;

protected:
    // The members alone (the articulation group keeps its own order).
    std::vector<CMidiTrackEvent*>& Members() { return m_members; }
    void SortMembers();

private:
    int m_nKind;
    std::vector<CMidiTrackEvent*> m_members;
    std::vector<CMidiMeasure*> m_measures;
};

} // namespace jx
