// The MIDI thru switch and the metronome settings read their registered
// defaults through their accessors, and the thru command turns the driver's
// echo of MIDI input to the enabled devices on and off with the switch.
#include "CMidiOutputRouter.h"
#include "DriverCalls.h"
#include "DriverClock.h"
#include "FakeDriverClock.h"
#include "IMidiPlayback.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Playback/CMidiPlayback.h"
#include "Playback/MetronomeOptions.h"
#include "RecordingDevices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace jx::test {
namespace {

// Checks the accessors of the MIDI thru and metronome settings against an option store, then
// checks that the thru switch takes effect in the driver. The fixture registers the program
// options in a store of its own and puts that store in the global settings slot, so each test
// starts from the defaults. The last test also brings up the driver with a hand-moved clock and
// two recording devices, injects input and looks at what each device received.
constexpr std::uint32_t kInputNoteOn = 0x403C90;
// Fills the top byte, which the three message bytes leave free: 0x9E000000 | 0x403C90 is
// 0x9E403C90. The devices record the message without it.
constexpr std::uint32_t kInject = 0x9E000000;

class MetronomeOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("JX_NOT_IMPLEMENTED", "ignore", 1);
        RegisterProgramOptions(options);
        // The slot outlives this fixture while the store does not, so the old pointer is kept for
        // TearDown to put back.
        previous = *GetSettingsApp();
        *GetSettingsApp() = &options;
    }
    void TearDown() override
    {
        *GetSettingsApp() = previous;
        unsetenv("JX_NOT_IMPLEMENTED");
    }

    IPropertiesOwner options;
    IPropertiesOwner* previous = nullptr;
};

TEST_F(MetronomeOptionsTest, TheAccessorsReadTheRegisteredDefaults)
{
    EXPECT_TRUE(GetMidiThru());
    EXPECT_FALSE(GetMidiOption1430());
    EXPECT_TRUE(GetMetronomeOn());
    EXPECT_TRUE(GetPrimaryBeatOn());
    EXPECT_TRUE(GetSecondaryBeatOn());
    EXPECT_EQ(GetPrimaryBeatPitch(), 42);
    EXPECT_EQ(GetSecondaryBeatPitch(), 42);
    EXPECT_EQ(GetPrimaryBeatVolume(), 120);
    EXPECT_EQ(GetSecondaryBeatVolume(), 90);
    EXPECT_EQ(GetMetronomePort(), 0);
    EXPECT_EQ(GetMetronomeChannel(), 9);
    EXPECT_FALSE(GetMetronomeSynchro());
    EXPECT_EQ(GetLeadInMeasures(0), 2);
}

TEST_F(MetronomeOptionsTest, LeadInMeasuresAreNoneInModeTwoOrWhileSynchronised)
{
    SetLeadInMeasures(3);
    struct Case {
        int mode;
        bool synchro;
        int expected;
    };
    // The last case differs from the first only in the synchro flag, so the drop from 3 to 0 is
    // due to that flag alone.
    for (const Case& c : {Case{0, false, 3}, Case{1, false, 3}, Case{2, false, 0}, Case{0, true, 0}}) {
        SetMetronomeSynchro(c.synchro);
        EXPECT_EQ(GetLeadInMeasures(c.mode), c.expected) << c.mode << " " << c.synchro;
    }
    SetMetronomeSynchro(false);
    SetLeadInMeasures(2);
}

TEST_F(MetronomeOptionsTest, WithoutAnOptionStoreSwitchesReadFalseAndNumbersMinusOne)
{
    *GetSettingsApp() = nullptr;
    EXPECT_FALSE(GetMidiThru());
    EXPECT_EQ(GetMetronomeChannel(), -1);
    SetMetronomeChannel(3);   // nothing to write to, and no crash
}

TEST_F(MetronomeOptionsTest, TheThruCommandSwitchesTheEchoOfInputToTheEnabledDevices)
{
    FakeDriverClock clock;
    RecordingDevices::Register(2);
    RecordingDevices::ResetDriver();
    InstallDriverClock(&clock);
    CMidiPlayback::InitializeDriver();
    // Bit n of the mask enables slot n, and slot n is device n - 1: 0x2 enables device 0 and
    // leaves device 1 out.
    CMidiOutputRouter::Get().SetDevices(CMidiOutputRouter::Get().GetDevices(), 0x2);

    ASSERT_TRUE(GetMidiThru());
    ToggleMidiThru();
    EXPECT_FALSE(GetMidiThru());
    MidiMessage16(kInject | kInputNoteOn, 0);
    EXPECT_TRUE(RecordingDevices::SentTo(0).empty()) << "thru off: input goes nowhere";

    ToggleMidiThru();
    EXPECT_TRUE(GetMidiThru());
    MidiMessage16(kInject | kInputNoteOn, 0);
    EXPECT_EQ(RecordingDevices::SentTo(0), std::vector<std::uint32_t>{kInputNoteOn}) << "the enabled device hears it";
    EXPECT_TRUE(RecordingDevices::SentTo(1).empty()) << "a device that is not enabled hears nothing";

    // The clock is a local of this test, so the driver must let go of it before the body ends.
    StopEcho16();
    SetMidiPlaybackService(nullptr);
    RecordingDevices::ResetDriver();
    InstallDriverClock(nullptr);
}

} // namespace
} // namespace jx::test
