// The port layer on real MIDI ports: a JACK server with a dummy back end,
// started by the test, and RtMidi virtual ports on the other side.
#include "DriverCalls.h"
#include "DriverLock.h"
#include "DriverState.h"
#include "JackCycleWatch.h"
#include "JackTestServer.h"
#include "RtMidiPortLayer.h"
#include "Timer16.h"

#include "WinApi/MidiPortLayer.h"

#include <RtMidi.h>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jx {
namespace {

using Bytes = std::vector<unsigned char>;

// JACK makes a connection live a process cycle or two after it was asked
// for, and a message sent before that is dropped. Wait until the named port
// has a connection, then for a few periods of the server.
bool WaitUntilConnected(const char* port)
{
    jack_client_t* watcher = jack_client_open("watcher", JackNoStartServer, nullptr);
    if (!watcher)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool connected = false;
    while (!connected && std::chrono::steady_clock::now() < deadline) {
        const jack_port_t* found = jack_port_by_name(watcher, port);
        connected = found && jack_port_connected(found) > 0;
        if (!connected)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    jack_client_close(watcher);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    return connected;
}

// A private JACK server for the tests of this executable.
class JackServer : public ::testing::Test {
protected:
    // Periods of 256 frames (5.8 ms), the grain in which JACK delivers MIDI.
    static void SetUpTestSuite() { s_skip = test::JackTestServer::Start(256); }

    void SetUp() override
    {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        setenv("JX_MIDI_API", "jack", 1);
        ASSERT_TRUE(m_layer.CreatePorts());
        MidiPortLayer::Install(&m_layer);
    }

    void TearDown() override
    {
        MidiPortLayer::Install(nullptr);
        unsetenv("JX_MIDI_API");
    }

    // The driver's device number of the first port whose name holds `part`.
    static std::uint32_t DeviceNamed(const char* part)
    {
        for (std::uint32_t device = 0; device < MidiOutGetNumDevs16(); ++device) {
            tagMIDIOUTCAPSA caps{};
            if (MidiOutGetDevCapsA16(device, &caps, sizeof caps) == 0 && std::strstr(caps.szPname, part))
                return device;
        }
        return 0xFFFFFFFE;
    }

    static inline std::string s_skip;
    RtMidiPortLayer m_layer;
};

TEST_F(JackServer, ShortMessagesReachAVirtualInput)
{
    RtMidiIn probe(RtMidi::UNIX_JACK, "probe");
    probe.ignoreTypes(false, false, false);
    probe.openVirtualPort("listen");
    const std::uint32_t device = DeviceNamed("listen");
    ASSERT_NE(device, 0xFFFFFFFEu) << "the probe's port is not offered";

    tagOUTHANDLE* handle = nullptr;
    ASSERT_EQ(MidiOutOpen16(&handle, device, 0, 0, 0), 0u);
    ASSERT_TRUE(WaitUntilConnected("probe:listen"));
    EXPECT_EQ(MidiOutShortMsg16(handle, 0x00), 70u);
    // A server without real-time scheduling drops a period's MIDI when a
    // client misses its cycle: a transfer that lost a message is sent again.
    const std::vector<Bytes> expected{{0x90, 0x3C, 0x40}, {0xF8}};
    std::vector<Bytes> received;
    for (int attempt = 0; attempt < 3 && received != expected; ++attempt) {
        received.clear();
        EXPECT_EQ(MidiOutShortMsg16(handle, 0x403C90), 0u);
        EXPECT_EQ(MidiOutShortMsg16(handle, 0xF8), 0u);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (received.size() < 2 && std::chrono::steady_clock::now() < deadline) {
            Bytes message;
            probe.getMessage(&message);
            if (message.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            else
                received.push_back(message);
        }
    }
    EXPECT_EQ(received, expected);
    EXPECT_EQ(MidiOutClose16(handle), 0u);
}

// An open returns only once JACK has made the new connection live: the
// server has begun a cycle after the connection was asked for, so the first
// program change or note is not lost. A period that this machine's
// unscheduled server drops loses a message now and then, so the note must
// be heard after one of the opens, not after each.
TEST_F(JackServer, AnOpenReturnsOnceTheNewConnectionIsLive)
{
    RtMidiIn probe(RtMidi::UNIX_JACK, "probe");
    probe.openVirtualPort("first");
    const std::uint32_t device = DeviceNamed("first");
    ASSERT_NE(device, 0xFFFFFFFEu) << "the probe's port is not offered";
    std::string cycles;
    std::uint64_t fewest = ~std::uint64_t{0};
    bool heard = false;
    for (int open = 0; open < 10; ++open) {
        const JackCycleWatch* watch = m_layer.GetJackCycleWatch();
        const std::uint64_t before = watch ? watch->GetCycleCount() : 0;
        tagOUTHANDLE* handle = nullptr;
        ASSERT_EQ(MidiOutOpen16(&handle, device, 0, 0, 0), 0u);
        EXPECT_EQ(MidiOutShortMsg16(handle, 0x403C90), 0u);
        watch = m_layer.GetJackCycleWatch();
        ASSERT_NE(watch, nullptr) << "an output port on JACK counts the server's cycles";
        if (open > 0) {
            fewest = std::min(fewest, watch->GetCycleCount() - before);
            cycles += std::to_string(watch->GetCycleCount() - before) + " ";
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        for (bool got = false; !got && std::chrono::steady_clock::now() < deadline;) {
            Bytes message;
            probe.getMessage(&message);
            got = message == Bytes{0x90, 0x3C, 0x40};
            heard = heard || got;
            if (!got)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(MidiOutClose16(handle), 0u);
    }
    EXPECT_TRUE(heard) << "the first note after an open was lost every time";
    EXPECT_GE(fewest, 2u) << "cycles each open waited: " << cycles;
}

std::mutex g_inputMutex;
std::vector<std::pair<UINT, DWORD_PTR>> g_input;

void RecordInput(HMIDIIN, UINT message, DWORD_PTR, DWORD_PTR data, DWORD_PTR)
{
    std::lock_guard<std::mutex> lock(g_inputMutex);
    g_input.emplace_back(message, data);
}

TEST_F(JackServer, InputPortHandsPackedMessagesToItsClient)
{
    RtMidiOut probe(RtMidi::UNIX_JACK, "probe");
    probe.openVirtualPort("talk");
    RtMidiIn lister(RtMidi::UNIX_JACK, "lister");
    UINT port = 0;
    while (port < lister.getPortCount() && lister.getPortName(port).find("talk") == std::string::npos)
        ++port;
    ASSERT_LT(port, lister.getPortCount());

    HMIDIIN input = nullptr;
    ASSERT_EQ(m_layer.OpenInput(&input, port, reinterpret_cast<DWORD_PTR>(&RecordInput), 7, CALLBACK_FUNCTION), 0u);
    ASSERT_EQ(m_layer.StartInput(input), 0u);
    ASSERT_TRUE(WaitUntilConnected("probe:talk"));
    const Bytes sysex{0xF0, 0x7E, 0xF7}, note{0x90, 0x3C, 0x40};
    // A period JACK dropped (a client late for its cycle) is sent again.
    bool heard = false;
    for (int attempt = 0; attempt < 3 && !heard; ++attempt) {
        probe.sendMessage(&sysex);
        probe.sendMessage(&note);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!heard && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::lock_guard<std::mutex> lock(g_inputMutex);
            heard = g_input.size() >= 2;
        }
    }
    EXPECT_EQ(m_layer.StopInput(input), 0u);
    EXPECT_EQ(m_layer.Close(input), 0u);
    std::lock_guard<std::mutex> lock(g_inputMutex);
    EXPECT_EQ(g_input, (std::vector<std::pair<UINT, DWORD_PTR>>{{961, 0}, {963, 0x403C90}}));
}

// Arrival times of the messages a virtual input receives, taken in its
// callback so that polling adds no delay.
struct Arrivals {
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> times;
};

void RecordArrival(double, Bytes* message, void* user)
{
    auto* arrivals = static_cast<Arrivals*>(user);
    if (message == nullptr || message->empty() || ((*message)[0] & 0xF0) != 0x90)
        return;
    std::lock_guard<std::mutex> lock(arrivals->mutex);
    arrivals->times.push_back(std::chrono::steady_clock::now());
}

// The clock on its real 1 ms timer plays quarter notes at 120 BPM (division
// 960) to a JACK port: they arrive half a second apart, give or take the
// server's periods that JACK delivers MIDI in and a late wake-up on a loaded
// machine.
TEST_F(JackServer, ClockPlaysAQuarterPulseToAPort)
{
    Arrivals arrivals;
    RtMidiIn probe(RtMidi::UNIX_JACK, "probe");
    probe.setCallback(&RecordArrival, &arrivals);
    probe.openVirtualPort("pulse");
    const std::uint32_t device = DeviceNamed("pulse");
    ASSERT_NE(device, 0xFFFFFFFEu) << "the probe's port is not offered";

    ASSERT_TRUE(CreateDriverLock());
    const std::uint32_t slot = device + 1;
    constexpr int kBeats = 5;
    // A loaded machine may hold up a tick or a JACK period, and a server
    // without real-time scheduling drops a period's MIDI when a client misses
    // its cycle: the pulse is played up to three times, and one run must
    // bring every beat half a second apart. A fault of the clock misses in
    // every run.
    std::string runs;
    bool onTime = false;
    for (int attempt = 0; attempt < 3 && !onTime; ++attempt) {
        Driver() = DriverState{};
        MidiMessage16(MakeCommand24(0x88, 3840u << 8), 0);
        MidiMessage16(MakeCommand24(0x89, 500000), 0);
        const std::uint64_t buffer = AllocCircularBuffer16(64);
        for (int beat = 0; beat < kBeats; ++beat) {
            tagCBUFEVENT e;
            e.time = (beat + 1) * 960;
            e.forwardMessage = e.backwardMessage = slot << 24 | 0x403C90;
            PutEvent16(buffer, &e);
        }
        {
            std::lock_guard<std::mutex> lock(arrivals.mutex);
            arrivals.times.clear();
        }
        // The slot's port is connected before the clock starts: a loaded
        // machine can take longer than a beat to make a new connection live.
        EnableSound16(1u << slot);
        ASSERT_TRUE(WaitUntilConnected("probe:pulse"));
        ASSERT_EQ(StartTimer16(1, 0, 0, 0xFFFFFFFF, 0, nullptr, buffer, 0, 1u << slot), 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(arrivals.mutex);
                if (arrivals.times.size() >= kBeats || std::chrono::steady_clock::now() > deadline)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        StopTimer16();
        DisableSound16();
        FreeCircularBuffer16(buffer);

        std::lock_guard<std::mutex> lock(arrivals.mutex);
        if (arrivals.times.size() != static_cast<std::size_t>(kBeats)) {
            runs += std::to_string(arrivals.times.size()) + " beats heard | ";
            continue;
        }
        const auto milliseconds = [&](int from, int to) {
            return std::chrono::duration_cast<std::chrono::microseconds>(arrivals.times[to] - arrivals.times[from])
                       .count() /
                   1000.0;
        };
        onTime = std::abs(milliseconds(0, kBeats - 1) - 500.0 * (kBeats - 1)) <= 30.0;
        for (int beat = 1; beat < kBeats; ++beat) {
            onTime = onTime && std::abs(milliseconds(beat - 1, beat) - 500.0) <= 30.0;
            runs += std::to_string(static_cast<int>(milliseconds(beat - 1, beat))) + " ";
        }
        runs += "| ";
    }
    probe.cancelCallback();
    EXPECT_TRUE(onTime) << "every run lost a beat or was off the half second (ms apart): " << runs;
}

} // namespace
} // namespace jx
