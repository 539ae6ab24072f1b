// A document played by the real player, feeder and driver clock to a MIDI
// port of the tests' own JACK server: the notes reach an RtMidi virtual
// input at the times the tempo map gives them.
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiOutputRouter.h"
#include "CMidiPart.h"
#include "CMidiPortInfo.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Core/CScoreDocumentCore.h"
#include "DriverCalls.h"
#include "GlobalEventFilter.h"
#include "JackPlaybackFixture.h"
#include "Playback/CMidiPlayback.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/TListedInstrument.h"
#include "Timer16.h"
#include "WinApi/MidiPortLayer.h"

#include <QCoreApplication>
#include <RtMidi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace jx::test {
namespace {

using Clock = std::chrono::steady_clock;

// What the virtual input heard: the arrival of each note-on with its key,
// taken in the input's callback so that no polling delays it, and whether
// anything else came (the connection check).
struct Arrivals {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, Clock::time_point>> notes;
    bool other = false;
};

void RecordArrival(double, std::vector<unsigned char>* message, void* user)
{
    auto* arrivals = static_cast<Arrivals*>(user);
    if (!message || message->empty())
        return;
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard<std::mutex> lock(arrivals->mutex);
        if (message->size() == 3 && ((*message)[0] & 0xF0) == 0x90 && (*message)[2] != 0)
            arrivals->notes.emplace_back((*message)[1], now);
        else if (((*message)[0] & 0xF0) == 0xB0)
            arrivals->other = true;
    }
    arrivals->changed.notify_all();
}

// The driver's device number of the first port whose name holds `part`.
std::uint32_t DeviceNamed(const char* part)
{
    for (std::uint32_t device = 0; device < MidiOutGetNumDevs16(); ++device) {
        tagMIDIOUTCAPSA caps{};
        if (MidiOutGetDevCapsA16(device, &caps, sizeof caps) == 0 && std::strstr(caps.szPname, part))
            return device;
    }
    return 0xFFFFFFFE;
}

class MidiPlaybackJack : public JackPlaybackTest {
protected:
    // Runs the posted notifications until the condition holds or the
    // deadline passes, waking at once when the input hears something.
    template <class Condition>
    bool PumpUntil(Condition condition, std::chrono::milliseconds limit)
    {
        const Clock::time_point deadline = Clock::now() + limit;
        for (;;) {
            QCoreApplication::sendPostedEvents();
            std::unique_lock<std::mutex> lock(arrivals.mutex);
            if (condition())
                return true;
            if (Clock::now() > deadline)
                return false;
            arrivals.changed.wait_for(lock, std::chrono::milliseconds(2));
        }
    }

    Arrivals arrivals;
};

// Division 120; 300 quarters a minute, from tick 120 on 600: the notes at
// ticks 30, 60, 120, 180, 240 and 360 sound 50, 100, 200, 250, 300 and
// 400 ms after the start. JACK hands MIDI over once a period (256 frames,
// under 6 ms) and the clock ticks every millisecond; onsets are measured
// against one another, so the latency of the port drops out.
TEST_F(MidiPlaybackJack, AScoreReachesAPortOnTheTempoMap)
{
    RtMidiIn probe(RtMidi::UNIX_JACK, "probe");
    probe.ignoreTypes(true, true, true);
    probe.setCallback(&RecordArrival, &arrivals);
    probe.openVirtualPort("onsets");
    ASSERT_TRUE(CMidiPlayback::InitializeDriver());
    const std::uint32_t device = DeviceNamed("onsets");
    ASSERT_NE(device, 0xFFFFFFFEu) << "the probe's port is not offered";
    const std::uint32_t slot = device + 1;
    ASSERT_TRUE(CMidiOutputRouter::Get().SetDevices(EnumerateMidiOutDevices(), 1u << slot));

    // The port is connected when a message sent through it arrives.
    const bool connected = PumpUntil(
        [&] {
            MidiMessage(slot << 24 | 0x0077BF, 0);
            return arrivals.other;
        },
        std::chrono::seconds(5));
    ASSERT_TRUE(connected) << "nothing sent to the probe arrived";

    auto listed = std::make_unique<TListedInstrument>();
    listed->staff = 7;
    listed->voice = 1;
    listed->sound.m_nChannel = 2;
    TListedInstrument& instrument = document.GetMidiInstruments().Add(std::move(listed));
    instrument.SetPort(static_cast<int>(slot));
    CMidiPart& part = *midi.InsertNewPart(0);
    for (int k = 0; k < 2; ++k) {
        CMidiSystem& column = *part.AppendSystem(true);
        column.SetMeter(4, 4, 120, 8);
        column.SetMeasureCount(1);
    }
    midi.SetDefaultTempo(200000);
    CMidiMeasure& measure = *part.GetFirstTrack()->GetMeasure(0);
    auto* faster = new CMidiTempo(midi.NewObjectId(), 100000);
    faster->SetTimes(120, 120);
    measure.AddEvent(faster);
    const std::vector<int> ticks = {30, 60, 120, 180, 240, 360};
    const std::vector<double> expectedMs = {50, 100, 200, 250, 300, 400};
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        auto* note = new CMidiNote(midi.NewObjectId(), 60 + static_cast<int>(k), 100, ticks[k], 20);
        note->SetInstrument(&instrument);
        measure.AddEvent(note);
    }

    // A busy machine may hold up one tick or one JACK period now and then,
    // and a JACK server without real-time scheduling drops a period's MIDI
    // when a client misses its cycle (the port layer handed the note over,
    // the probe never hears it). So the piece is played up to three times,
    // and one performance must bring every note in order and keep every
    // onset within 30 ms. A fault of our own misses in every one.
    std::string performances;
    bool onTime = false;
    for (int attempt = 0; attempt < 3 && !onTime; ++attempt) {
        {
            std::lock_guard<std::mutex> lock(arrivals.mutex);
            arrivals.notes.clear();
        }
        midi.Play();
        ASSERT_TRUE(midi.IsPlaying());
        PumpUntil([&] { return arrivals.notes.size() >= ticks.size(); }, std::chrono::seconds(5));
        ASSERT_TRUE(PumpUntil([&] { return !midi.IsPlaying(); }, std::chrono::seconds(5))) << "stops at the end";
        std::lock_guard<std::mutex> lock(arrivals.mutex);
        bool complete = arrivals.notes.size() == ticks.size();
        for (std::size_t k = 0; complete && k < ticks.size(); ++k)
            complete = arrivals.notes[k].first == 60 + static_cast<int>(k);
        if (!complete) {
            performances += "keys heard:";
            for (const auto& note : arrivals.notes)
                performances += " " + std::to_string(note.first);
            performances += " | ";
            continue;
        }
        // Each onset's lateness against the tempo map, less the median
        // lateness: the port's latency drops out.
        std::vector<double> late;
        for (std::size_t k = 0; k < ticks.size(); ++k) {
            const double ms = std::chrono::duration<double, std::milli>(arrivals.notes[k].second -
                                                                        arrivals.notes[0].second)
                                  .count();
            late.push_back(ms - (expectedMs[k] - expectedMs[0]));
        }
        std::vector<double> sorted = late;
        std::sort(sorted.begin(), sorted.end());
        const double median = (sorted[(sorted.size() - 1) / 2] + sorted[sorted.size() / 2]) / 2;
        onTime = true;
        for (double value : late) {
            onTime = onTime && std::abs(value - median) <= 30.0;
            performances += std::to_string(static_cast<int>(value - median)) + " ";
        }
        performances += "| ";
    }
    probe.cancelCallback();
    EXPECT_TRUE(onTime) << "every performance lost a note or was off the tempo map (ms): " << performances;
}

} // namespace
} // namespace jx::test
