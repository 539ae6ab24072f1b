// Every score item that emits MIDI controller changes (controller items,
// pedal marks and lines) answers through this interface, and keeps the
// MIDI controller events linked to it.
#pragma once

#include "Items/ITempoChange.h"

#include <vector>

namespace jx {

class IControlChange;

// The MIDI side of the link: a controller event that knows its source item
// and the index of the change it plays.
class IControlEventLink {
public:
    virtual ~IControlEventLink() = default;
    virtual void SetControlSource(IControlChange* source, int index) = 0;
};

class IControlChange {
public:
    // Every event still linked is told it has no source any more.
    virtual ~IControlChange();

    virtual int GetControlCount() const = 0;
    // The voice (0-3) whose staff instrument receives change i.
    virtual int GetControlVoice(int index) const = 0;
    virtual int GetControlNumber(int index) const = 0;
    virtual int GetControlValue(int index) const = 0;
    virtual void SetControlValue(CEditTransaction& transaction, int index, int value) = 0;
    virtual int GetControlTime(int index) const = 0;
    // scoreSystem as in ITempoChange::SetTempoTime.
    virtual void SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int index, int time) = 0;

    // Adds the event unless it is there and links it back to (this, index).
    void AttachEvent(IControlEventLink& event, int index);
    // Removes the event and links it back to nothing.
    void DetachEvent(IControlEventLink& event);
    const std::vector<IControlEventLink*>& GetControlEvents() const { return m_events; }

private:
    std::vector<IControlEventLink*> m_events;
};

} // namespace jx
