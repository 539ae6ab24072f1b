// Stand-ins for what the instruments reach: an output router that knows
// chosen instruments and records each call, a playback service that keeps
// the messages sent, and tracks whose controllers and program changes are
// plain lists. Each installs itself for its lifetime.
#pragma once

#include "IMidiOutputRouter.h"
#include "IMidiPlayback.h"
#include "IMidiTrackEvents.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace jx::test {

// The destructor sets the router to null and does not bring back an earlier one, so keep one of
// these alive at a time.
class CRecordingOutputRouter : public IMidiOutputRouter {
public:
    CRecordingOutputRouter() { SetMidiOutputRouter(this); }
    ~CRecordingOutputRouter() override { SetMidiOutputRouter(nullptr); }

    int GetFirstEnabledDevice() const override { return firstDevice; }
    bool IsPercussionChannel(int port, int channel) const override
    {
        return percussion.count({port, channel}) > 0;
    }
    // Instruments are known by address: an equal copy of a listed one is not found.
    bool KnowsInstrument(const TListedInstrument& instrument) const override { return known.count(&instrument) > 0; }
    bool AssignChannels(CMidi&) override;
    const MidiChannelState* GetChannelState(int port, int channel) const override;
    // The setters log the value but not the instrument, so a test that uses several instruments
    // can tell their calls apart only by value and order.
    void SetChannelProgram(int program, TListedInstrument&) override { log += "program " + std::to_string(program) + ";"; }
    void SetChannelPan(int pan, TListedInstrument&) override { log += "pan " + std::to_string(pan) + ";"; }
    void SetChannelVolume(int volume, TListedInstrument&) override { log += "volume " + std::to_string(volume) + ";"; }
    void SetChannelTransposition(int semitones, TListedInstrument&) override
    {
        log += "transposition " + std::to_string(semitones) + ";";
    }

    int firstDevice = 0;
    std::set<std::pair<int, int>> percussion;
    std::set<const TListedInstrument*> known;
    // Keyed by port, then channel. GetChannelState returns a pointer into this map, or null for a
    // pair without an entry; the pointer holds until that entry is erased.
    std::map<std::pair<int, int>, MidiChannelState> states;
    // Entries follow call order and each ends in a semicolon: AssignChannels and then program 5
    // give "assign;program 5;".
    std::string log;
};

// Keeps the two kinds of message in separate lists, each in sending order; the order between an
// immediate and a driver message is not recorded.
class CRecordingMidiMessages : public IMidiPlaybackService {
public:
    CRecordingMidiMessages() { SetMidiPlaybackService(this); }
    ~CRecordingMidiMessages() override { SetMidiPlaybackService(nullptr); }

    void SendImmediate(std::uint32_t message) override { immediate.push_back(message); }
    void SendDriverMessage(std::uint32_t message) override { driver.push_back(message); }

    std::vector<std::uint32_t> immediate;
    std::vector<std::uint32_t> driver;
};

// One controller or program change of a fake track.
struct FakeChannelEvent {
    std::int64_t tick = 0;
    // An event left at its defaults is a change of controller 0 to value 0 at tick 0.
    int status = kMidiStatusController;
    int controller = 0;
    int value = 0;
    // Not owned. Its address is also half of the key under which Add counts the use, so it must be
    // set before the event is added.
    TListedInstrument* instrument = nullptr;
    bool followsInstrument = false;
};

// Owns copies of the events it is given, so later changes to the caller's FakeChannelEvent have no
// effect here.
class CFakeTrackEvents : public IMidiTrackEvents {
public:
    CFakeTrackEvents() { SetMidiTrackEvents(this); }
    ~CFakeTrackEvents() override { SetMidiTrackEvents(nullptr); }

    // Events in tick order; each is counted as a use of its instrument.
    void Add(const CMidiTrack& track, const FakeChannelEvent& event);
    int GetInstrumentUseCount(const CMidiTrack& track, const TListedInstrument& instrument) const override;
    void VisitBackFrom(const CMidiTrack& track, std::int64_t tick, int status, int controller,
                       const Visitor& visit) const override;
    void VisitFrom(const CMidiTrack& track, std::int64_t tick, int status, int controller,
                   const Visitor& visit) const override;
    void ChangeController(CEditTransaction&, CMidiTrackEvent& event, int controller, int value) override;
    bool InsertController(CEditTransaction&, CMidiTrack& track, TListedInstrument& instrument, std::int64_t tick,
                          int controller, int value) override;

    // Each event has its own allocation so that its address, which visitors receive, stays valid
    // when an insertion moves the vector's elements. The lists must stay sorted by tick for the
    // search in Add to work.
    std::map<const CMidiTrack*, std::vector<std::unique_ptr<FakeChannelEvent>>> tracks;
    // Raised only by Add, so an event put straight into tracks is not counted. InsertController
    // goes through Add and does count; ChangeController leaves the number alone.
    std::map<std::pair<const CMidiTrack*, const TListedInstrument*>, int> uses;
    // Records ChangeController and InsertController with their ticks, not the controller or value;
    // those are read from tracks. Events a test adds itself leave no entry.
    std::string log;

private:
    bool Matches(const FakeChannelEvent& event, int status, int controller) const;
    MidiChannelEventValue ValueOf(const FakeChannelEvent& event) const;
};

} // namespace jx::test
