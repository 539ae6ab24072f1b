/*
 * Offers a track's controllers and program changes through the IMidiTrackEvents interface.
 * Constructing the object registers it as the shared access point, and destroying it withdraws it.
 * The two walks step through the track's events, turn each match into a plain value and hand it to
 * a visitor that can stop them. Edits run inside the caller's transaction and are carried out by
 * the control event class.
 */
#include "CMidiTrackEventModel.h"

#include "CMidiControlEvent.h"
#include "CMidiMeasure.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"

namespace jx {

namespace {

// The event as the instruments see it, when it is of the status (and for a
// controller, of the number) asked for.
bool TrackEventValue(CMidiTrackEvent* event, int status, int controller, MidiChannelEventValue& value)
{
    if (status == kMidiStatusController) {
        auto* control = dynamic_cast<CMidiControlEvent*>(event);
        if (control == nullptr || control->GetController() != controller)
            return false;
        value = {event, control->GetInstrument(), event->GetTime(), control->GetValue(), false};
        return true;
    }
    // The controller number plays no part for program changes. The last field tells whether the
    // change follows its instrument, which is false for controllers.
    if (status == kMidiStatusProgramChange) {
        auto* change = dynamic_cast<CMidiProgramChange*>(event);
        if (change == nullptr)
            return false;
        value = {event, change->GetInstrument(), event->GetTime(), change->GetProgram(), change->FollowsInstrument()};
        return true;
    }
    return false;
}

} // namespace

CMidiTrackEventModel::CMidiTrackEventModel() { SetMidiTrackEvents(this); }

CMidiTrackEventModel::~CMidiTrackEventModel()
{
    // Withdraws only itself, so a model registered later stays in place.
    if (&GetMidiTrackEvents() == this)
        SetMidiTrackEvents(nullptr);
}

int CMidiTrackEventModel::GetInstrumentUseCount(const CMidiTrack& track, const TListedInstrument& instrument) const
{
    return track.GetInstrumentUseCount(&instrument);
}

void CMidiTrackEventModel::VisitBackFrom(const CMidiTrack& track, std::int64_t tick, int status, int controller,
                                         const Visitor& visit) const
{
    MidiChannelEventValue value;
    // A null start gives the track's last event. Events after the tick are passed over rather than
    // ending the walk, and the visitor runs only for matches, stopping the walk by returning
    // false.
    for (CMidiTrackEvent* event = track.GetPrevEvent(nullptr); event != nullptr; event = track.GetPrevEvent(event))
        if (event->GetTime() <= tick && TrackEventValue(event, status, controller, value) && !visit(value))
            return;
}

void CMidiTrackEventModel::VisitFrom(const CMidiTrack& track, std::int64_t tick, int status, int controller,
                                     const Visitor& visit) const
{
    MidiChannelEventValue value;
    // The tick itself is included: with matches at 0, 480 and 960, a walk from 480 visits 480 and
    // 960, while VisitBackFrom visits 480 and 0.
    for (CMidiTrackEvent* event = track.GetNextEvent(nullptr); event != nullptr; event = track.GetNextEvent(event))
        if (event->GetTime() >= tick && TrackEventValue(event, status, controller, value) && !visit(value))
            return;
}

void CMidiTrackEventModel::ChangeController(CEditTransaction& transaction, CMidiTrackEvent& event, int controller,
                                            int value)
{
    // An event of another class is left as it is, without a report to the caller.
    if (auto* control = dynamic_cast<CMidiControlEvent*>(&event))
        control->ChangeController(transaction, controller, value);
}

bool CMidiTrackEventModel::InsertController(CEditTransaction& transaction, CMidiTrack& track,
                                            TListedInstrument& instrument, std::int64_t tick, int controller,
                                            int value)
{
    CMidiMeasure* measure = track.FindMeasure(tick, 0);
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (system == nullptr)
        return false;
    // Insert takes an offset in the column, so tick 2000 in a column starting at 1920 becomes 80.
    const auto offset = static_cast<int>(tick - system->GetStart());
    return CMidiControlEvent::Insert(transaction, *measure, &instrument, offset, controller, value) != nullptr;
}

} // namespace jx
