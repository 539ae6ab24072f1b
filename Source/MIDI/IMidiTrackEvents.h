// What the instruments need of the channel events of a track: how many of
// them use an instrument, the controllers and program changes around a
// tick, and the undoable change and insertion of a controller. The track
// and event model answers it; until it is installed, tracks hold no events.
#pragma once

#include <cstdint>
#include <functional>

namespace jx {

class CEditTransaction;
class CMidiTrack;
class CMidiTrackEvent;
struct TListedInstrument;

constexpr int kMidiStatusController = 176;
constexpr int kMidiStatusProgramChange = 192;

// One channel event as the instruments read it.
struct MidiChannelEventValue {
    CMidiTrackEvent* event = nullptr;
    TListedInstrument* instrument = nullptr;
    std::int64_t tick = 0;           // absolute, played
    int value = 0;                   // a controller's stored value, or a program
    bool followsInstrument = false;  // a program change that stands for its instrument's program
};

class IMidiTrackEvents {
public:
    // False stops the walk.
    using Visitor = std::function<bool(const MidiChannelEventValue&)>;

    virtual ~IMidiTrackEvents() = default;

    // The track's channel events (notes included) that use the instrument.
    virtual int GetInstrumentUseCount(const CMidiTrack&, const TListedInstrument&) const { return 0; }
    // The track's controllers of that number (status 176) or program changes
    // (192, controller ignored), in played order: VisitBackFrom from the
    // last at or before the tick backwards, VisitFrom from the first at or
    // after the tick onwards.
    virtual void VisitBackFrom(const CMidiTrack&, std::int64_t /*tick*/, int /*status*/, int /*controller*/,
                               const Visitor&) const
    {
    }
    virtual void VisitFrom(const CMidiTrack&, std::int64_t /*tick*/, int /*status*/, int /*controller*/,
                           const Visitor&) const
    {
    }
    // The controller event takes the number and value as an undoable change.
    virtual void ChangeController(CEditTransaction&, CMidiTrackEvent&, int /*controller*/, int /*value*/) {}
    // A controller event of the instrument in the track's measure at the
    // tick, inserted as an undoable change; false when no measure is there.
    virtual bool InsertController(CEditTransaction&, CMidiTrack&, TListedInstrument&, std::int64_t /*tick*/,
                                  int /*controller*/, int /*value*/)
    {
        return false;
    }
};

IMidiTrackEvents& GetMidiTrackEvents();
// Null puts back the tracks without events.
void SetMidiTrackEvents(IMidiTrackEvents* events);

} // namespace jx
