/*
 * Backs the router and track-event fakes with plain containers. Events sit in one tick-ordered
 * list per track; Add keeps that order and the use counts, and the two visits walk the list from
 * either end. A visitor gets an event's address through ValueOf, and ChangeController turns that
 * address back into the stored event. Calls that would alter the model leave a short text in a
 * log.
 */
#include "Support/InstrumentFakes.h"

#include "CMidiTrack.h"
#include "Tables/TListedInstrument.h"

#include <algorithm>

namespace jx::test {

bool CRecordingOutputRouter::AssignChannels(CMidi&)
{
    log += "assign;";
    return true;
}

const MidiChannelState* CRecordingOutputRouter::GetChannelState(int port, int channel) const
{
    const auto found = states.find({port, channel});
    return found != states.end() ? &found->second : nullptr;
}

void CFakeTrackEvents::Add(const CMidiTrack& track, const FakeChannelEvent& event)
{
    auto& events = tracks[&track];
    // upper_bound places a new event behind those of the same tick: with 0, 480, 480 stored,
    // another 480 goes in at index 3, so equal ticks keep the order they were added in.
    const auto after = std::upper_bound(events.begin(), events.end(), event.tick,
                                        [](std::int64_t tick, const auto& other) { return tick < other->tick; });
    events.insert(after, std::make_unique<FakeChannelEvent>(event));
    ++uses[{&track, event.instrument}];
}

int CFakeTrackEvents::GetInstrumentUseCount(const CMidiTrack& track, const TListedInstrument& instrument) const
{
    const auto found = uses.find({&track, &instrument});
    return found != uses.end() ? found->second : 0;
}

bool CFakeTrackEvents::Matches(const FakeChannelEvent& event, int status, int controller) const
{
    // The controller counts only for controller events; for another status the caller's controller
    // argument is ignored.
    return event.status == status && (status != kMidiStatusController || event.controller == controller);
}

MidiChannelEventValue CFakeTrackEvents::ValueOf(const FakeChannelEvent& event) const
{
    // The fake's events stand in for the model's events by address.
    return {reinterpret_cast<CMidiTrackEvent*>(const_cast<FakeChannelEvent*>(&event)), event.instrument, event.tick,
            event.value, event.followsInstrument};
}

// Goes from the latest event down, the given tick included, until the visitor returns false. With
// events at 0, 480 and 960, a start at 480 visits 480, then 0. The visitor must not insert into
// the same track, as that would invalidate the iterators.
void CFakeTrackEvents::VisitBackFrom(const CMidiTrack& track, std::int64_t tick, int status, int controller,
                                     const Visitor& visit) const
{
    const auto found = tracks.find(&track);
    if (found == tracks.end())
        return;
    for (auto event = found->second.rbegin(); event != found->second.rend(); ++event)
        if ((*event)->tick <= tick && Matches(**event, status, controller) && !visit(ValueOf(**event)))
            return;
}

void CFakeTrackEvents::VisitFrom(const CMidiTrack& track, std::int64_t tick, int status, int controller,
                                 const Visitor& visit) const
{
    const auto found = tracks.find(&track);
    if (found == tracks.end())
        return;
    for (const auto& event : found->second)
        if (event->tick >= tick && Matches(*event, status, controller) && !visit(ValueOf(*event)))
            return;
}

void CFakeTrackEvents::ChangeController(CEditTransaction&, CMidiTrackEvent& event, int controller, int value)
{
    // Undoes the cast made in ValueOf, so the event must be one a visit handed out. The tick stays
    // as it is, which keeps the list sorted.
    auto& changed = reinterpret_cast<FakeChannelEvent&>(event);
    changed.controller = controller;
    changed.value = value;
    log += "change at " + std::to_string(changed.tick) + ";";
}

bool CFakeTrackEvents::InsertController(CEditTransaction&, CMidiTrack& track, TListedInstrument& instrument,
                                        std::int64_t tick, int controller, int value)
{
    log += "insert in " + std::to_string(track.GetId()) + " at " + std::to_string(tick) + ";";
    Add(track, {tick, kMidiStatusController, controller, value, &instrument, false});
    return true;
}

} // namespace jx::test
