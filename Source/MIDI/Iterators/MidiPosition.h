// Where an iterator over MIDI events stands: on an event, on a marker (a
// column entered through a jump of the play order, or a column whose measure
// is empty), or on the event of an earlier measure played again in the
// current column (a repeat-previous measure). Consumers copy it and read it
// directly.
#pragma once

#include <cstdint>

namespace jx {

class CMidiMeasure;
class CMidiPart;
class CMidiTrackEvent;

struct MidiPosition {
    // The current column's measure when there is no event, or when the event
    // lies in another measure; none otherwise.
    CMidiMeasure* measure = nullptr;
    CMidiTrackEvent* event = nullptr;
    // The next short message of the event to deliver: 1 forward, -1 backward.
    std::int32_t messageIndex = 0;

    // The column's start plus the event's played offset (with a measure),
    // else the event's played tick.
    std::int64_t GetTime() const;
    CMidiPart* GetPart() const;
    CMidiMeasure* GetMeasure() const;
    // The measure is kept only when it is not the event's own.
    void Set(CMidiTrackEvent* newEvent, CMidiMeasure* newMeasure, std::int32_t index);
    void SetEvent(CMidiTrackEvent* newEvent, std::int32_t index);
    void Clear() { *this = MidiPosition(); }
    bool IsMarker() const { return measure && !event; }
};

} // namespace jx
