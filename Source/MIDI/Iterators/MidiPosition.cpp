/*
 * Turns a position's measure and event into a time, a part and a measure. A set measure comes
 * before the event in all three.
 */
#include "Iterators/MidiPosition.h"

#include "CMidiMeasure.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"

namespace jx {

std::int64_t MidiPosition::GetTime() const
{
    if (measure) {
        const CMidiSystem* column = measure->GetSystem();
        const std::int64_t start = column ? column->GetStart() : 0;
        // An event at offset 240, played again in a column that starts at 7680, gives 7920,
        // wherever its own measure starts.
        return event ? start + event->GetOffset() : start;
    }
    return event ? event->GetTime() : 0;
}

CMidiPart* MidiPosition::GetPart() const
{
    const CMidiTrack* track = measure ? measure->GetTrack() : (event ? event->GetTrack() : nullptr);
    return track ? track->GetPart() : nullptr;
}

CMidiMeasure* MidiPosition::GetMeasure() const
{
    if (measure)
        return measure;
    return event ? event->GetMeasure() : nullptr;
}

void MidiPosition::Set(CMidiTrackEvent* newEvent, CMidiMeasure* newMeasure, std::int32_t index)
{
    event = newEvent;
    messageIndex = index;
    // A null event keeps the measure passed in, which makes the position a marker.
    measure = newEvent && newEvent->GetMeasure() == newMeasure ? nullptr : newMeasure;
}

void MidiPosition::SetEvent(CMidiTrackEvent* newEvent, std::int32_t index)
{
    event = newEvent;
    measure = nullptr;
    messageIndex = index;
}

} // namespace jx
