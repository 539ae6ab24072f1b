/*
 * Keeps the link between a control change item and its events two-sided: attaching and detaching
 * update both the item's list and the event's source.
 */
#include "Items/IControlChange.h"

#include <algorithm>

namespace jx {

IControlChange::~IControlChange()
{
    // Walks a copy, because DetachEvent erases from m_events during the loop.
    for (IControlEventLink* event : std::vector<IControlEventLink*>(m_events))
        DetachEvent(*event);
}

void IControlChange::AttachEvent(IControlEventLink& event, int index)
{
    if (std::find(m_events.begin(), m_events.end(), &event) == m_events.end())
        m_events.push_back(&event);
    // Runs for an event already listed too, so attaching again changes its index without a second
    // entry.
    event.SetControlSource(this, index);
}

void IControlChange::DetachEvent(IControlEventLink& event)
{
    m_events.erase(std::remove(m_events.begin(), m_events.end(), &event), m_events.end());
    event.SetControlSource(nullptr, -1);
}

} // namespace jx
