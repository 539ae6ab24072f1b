// The events (or notes) a performance group created and owns, reused from
// one render to the next: each render of a measure walks the run of the
// list that lies in that measure, refreshes what it can reuse, appends what
// it needs more of and destroys the rest. The removing flag tells the
// destruction notice that the group itself is removing its events.
#pragma once

#include <list>
#include <vector>

namespace jx {

class CMidiMeasure;
class CMidiTrackEvent;

class CMidiAddedEvents {
public:
    CMidiAddedEvents(const CMidiAddedEvents&) = delete;
    CMidiAddedEvents& operator=(const CMidiAddedEvents&) = delete;

    const std::list<CMidiTrackEvent*>& GetAdded() const { return m_added; }
    bool IsRemoving() const { return m_bRemoving; }

    // ---- One render ------------------------------------------------------------------------
    // The run of entries in the measure (empty, at the end, when none is).
    void BeginRun(const CMidiMeasure& measure);
    // The whole list as one run, for groups that render in one measure.
    void BeginWholeRun();
    // The next unused entry's event, or null when the run is used up.
    CMidiTrackEvent* NextInRun();
    // A new event joins the run at its end.
    void AppendToRun(CMidiTrackEvent* event);
    // What the render left unused is destroyed.
    void EndRun();
    // A member left the event's measure: what the group added there for it
    // goes (an empty run of that measure).
    void DropRunOf(const CMidiTrackEvent& event);

    // An event the group made by other means (a note tied after one it
    // lengthened) joins the list once.
    void Adopt(CMidiTrackEvent* event);
    // The list in track-event order.
    void SortAdded();

    // Added events outside these measures are destroyed.
    void DropOutside(const std::vector<CMidiMeasure*>& measures);
    // Every added event is destroyed.
    void RemoveAllAdded();
    // An added event is being destroyed from outside: its entries go
    // (nothing while the group removes it itself).
    void ForgetAdded(CMidiTrackEvent& event);

protected:
    // notesOnly: only notes (status 144) are forgotten on destruction.
    explicit CMidiAddedEvents(bool notesOnly) : m_bNotesOnly(notesOnly) {}
    ~CMidiAddedEvents() = default;

private:
    // With the removing flag set: the events, and the notes tied after
    // them, leave their measures and are destroyed; their entries go.
    void DestroyAdded(const std::vector<CMidiTrackEvent*>& events);

    std::list<CMidiTrackEvent*> m_added;
    std::list<CMidiTrackEvent*>::iterator m_runNext = m_added.end();
    std::list<CMidiTrackEvent*>::iterator m_runEnd = m_added.end();
    bool m_bRemoving = false;
    bool m_bNotesOnly;
};

class CMidiEventAddingGroup : public CMidiAddedEvents {
protected:
    CMidiEventAddingGroup() : CMidiAddedEvents(false) {}
};

class CMidiNoteAddingGroup : public CMidiAddedEvents {
protected:
    CMidiNoteAddingGroup() : CMidiAddedEvents(true) {}
};

} // namespace jx
