/*
 * Keeps a group's created events in one list and recycles them between renders. A render opens a
 * run with BeginRun or BeginWholeRun, takes entries with NextInRun, adds more with AppendToRun
 * once that returns null, and closes with EndRun, which destroys what was not taken. These calls
 * share one pair of iterators, so runs cannot nest. The group's own removals go through
 * DestroyAdded, whose flag makes ForgetAdded ignore notices that arrive meanwhile.
 */
#include "CMidiAddedEvents.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "MidiEventOrder.h"

#include <algorithm>
#include <iterator>

namespace jx {

void CMidiAddedEvents::BeginRun(const CMidiMeasure& measure)
{
    // Only the first unbroken stretch of entries in the measure forms the run; entries separated
    // from it by those of another measure are not reached.
    m_runNext = std::find_if(m_added.begin(), m_added.end(),
                             [&](const CMidiTrackEvent* event) { return event->GetMeasure() == &measure; });
    m_runEnd = std::find_if(m_runNext, m_added.end(),
                            [&](const CMidiTrackEvent* event) { return event->GetMeasure() != &measure; });
}

void CMidiAddedEvents::BeginWholeRun()
{
    m_runNext = m_added.begin();
    m_runEnd = m_added.end();
}

CMidiTrackEvent* CMidiAddedEvents::NextInRun()
{
    if (m_runNext == m_runEnd)
        return nullptr;
    return *m_runNext++;
}

void CMidiAddedEvents::AppendToRun(CMidiTrackEvent* event)
{
    // Once the run is used up, both iterators stay past the inserted entry, so NextInRun does not
    // return it again and EndRun does not destroy it.
    m_added.insert(m_runEnd, event);
}

void CMidiAddedEvents::DropRunOf(const CMidiTrackEvent& event)
{
    if (const CMidiMeasure* measure = event.GetMeasure()) {
        BeginRun(*measure);
        EndRun();
    }
}

void CMidiAddedEvents::EndRun()
{
    // The leftovers are copied out and unlinked and the iterators reset first, so neither iterator
    // points at an erased entry when destruction starts.
    const std::vector<CMidiTrackEvent*> unused(m_runNext, m_runEnd);
    m_added.erase(m_runNext, m_runEnd);
    m_runNext = m_runEnd = m_added.end();
    DestroyAdded(unused);
}

void CMidiAddedEvents::Adopt(CMidiTrackEvent* event)
{
    if (event && std::find(m_added.begin(), m_added.end(), event) == m_added.end())
        m_added.push_back(event);
}

void CMidiAddedEvents::SortAdded()
{
    m_added.sort([](const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
        if (a->GetTime() != b->GetTime())
            return a->GetTime() < b->GetTime();
        return EventLess(a, b);
    });
}

void CMidiAddedEvents::DropOutside(const std::vector<CMidiMeasure*>& measures)
{
    std::vector<CMidiTrackEvent*> outside;
    for (CMidiTrackEvent* event : m_added)
        if (std::find(measures.begin(), measures.end(), event->GetMeasure()) == measures.end() &&
            std::find(outside.begin(), outside.end(), event) == outside.end())
            outside.push_back(event);
    m_added.remove_if([&](const CMidiTrackEvent* event) {
        return std::find(outside.begin(), outside.end(), event) != outside.end();
    });
    DestroyAdded(outside);
}

void CMidiAddedEvents::RemoveAllAdded()
{
    std::vector<CMidiTrackEvent*> all;
    for (CMidiTrackEvent* event : m_added)
        if (std::find(all.begin(), all.end(), event) == all.end())
            all.push_back(event);
    m_added.clear();
    m_runNext = m_runEnd = m_added.end();
    DestroyAdded(all);
}

void CMidiAddedEvents::ForgetAdded(CMidiTrackEvent& event)
{
    if (m_bRemoving || (m_bNotesOnly && event.GetStatusValue() != midiNoteOn))
        return;
    // Searches the whole list, because AppendToRun does not check for duplicates.
    for (auto it = m_added.begin(); it != m_added.end();) {
        if (*it != &event) {
            ++it;
            continue;
        }
        // A run being walked steps over the entry that goes.
        const auto next = std::next(it);
        if (m_runNext == it)
            m_runNext = next;
        if (m_runEnd == it)
            m_runEnd = next;
        m_added.erase(it);
        it = next;
    }
}

void CMidiAddedEvents::DestroyAdded(const std::vector<CMidiTrackEvent*>& events)
{
    m_bRemoving = true;
    // Tie chains are followed to their ends before anything is destroyed, while the links can
    // still be read.
    std::vector<CMidiTrackEvent*> doomed;
    for (CMidiTrackEvent* event : events) {
        doomed.push_back(event);
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            for (CMidiNote* tied = note->GetTiedTo(); tied; tied = tied->GetTiedTo())
                doomed.push_back(tied);
    }
    // Tied notes may have entries of their own.
    m_added.remove_if([&](const CMidiTrackEvent* event) {
        return std::find(doomed.begin(), doomed.end(), event) != doomed.end();
    });
    // A note can be collected twice, once for its own entry and once through a note tied to it,
    // but must be destroyed only once.
    std::vector<CMidiTrackEvent*> done;
    for (CMidiTrackEvent* event : doomed) {
        if (std::find(done.begin(), done.end(), event) != done.end())
            continue;
        done.push_back(event);
        if (CMidiMeasure* measure = event->GetMeasure())
            measure->RemoveEvent(event, true);
        else
            delete event;
    }
    m_bRemoving = false;
}

} // namespace jx
