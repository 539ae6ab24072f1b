// A performance note group as the events and measures see it: the group
// that renders notation marks into the played events of the measures it
// acts on, and that generates events of its own. The groups themselves
// derive from it; this is only the side the model calls.
#pragma once

#include <cstdint>

namespace jx {

class CMidiMeasure;
class CMidiNote;
class CMidiTrackEvent;

class CMidiNoteGroup {
public:
    CMidiNoteGroup() = default;
    CMidiNoteGroup(const CMidiNoteGroup&) = delete;
    CMidiNoteGroup& operator=(const CMidiNoteGroup&) = delete;
    virtual ~CMidiNoteGroup() = default;

    // The group's two-way link with a measure: true when the group made the
    // link itself (it then called back into the measure).
    virtual bool AddMeasure(CMidiMeasure& /*measure*/) { return false; }
    virtual bool RemoveMeasure(CMidiMeasure& /*measure*/) { return false; }
    // The group's link with a note it renders.
    virtual void AddMember(CMidiNote& /*note*/) {}
    virtual void RemoveMember(CMidiNote& /*note*/) {}
    // An event the group generated is being destroyed.
    virtual void OnAddedEventDestroyed(CMidiTrackEvent& /*event*/) {}
    // A measure the group depends on changed: the group queues its measures.
    virtual void OnMeasureChanged(CMidiMeasure& /*measure*/) {}
    // A member note moved to another measure.
    virtual void RefreshMeasures() {}
    virtual void InvalidateMeasures() {}
    // Renders the group's part of the measure.
    virtual void Render(CMidiMeasure& /*measure*/) {}

    // The ordering keys of the groups of one measure: the kind's order
    // number, then the tick of the first note.
    virtual int GetOrderNumber() const { return 0; }
    virtual std::int64_t GetFirstNoteTick() const { return 0; }
};

} // namespace jx
