/*
 * Checks how command words are packed, how the driver lock treats its owner and other threads, and
 * what the driver and its port layer answer when there is no MIDI system behind them. The packing
 * checks run at compile time, so a wrong shift or mask stops the build. The start-up test installs
 * a global port layer and uses recording devices that stand in for real outputs, so it resets both
 * before it ends.
 */
#include "DriverCalls.h"
#include "DriverLock.h"
#include "DriverStartup.h"
#include "RecordingDevices.h"
#include "RtMidiPortLayer.h"

#include "WinApi/MidiPortLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

namespace jx {
namespace {

using test::RecordingDevices;

// The middle argument keeps only its low 12 bits: 0xFFFFFFFF becomes FFF, above the 12 bits that
// hold 3.
static_assert(MakeCommand12(0x82, 0xFFFFFFFF, 3) == 0x82FFF003);
// The slot field holds at most 0x7F, so 255 comes out as 0x7F; 50 is 0x32 in the low half.
static_assert(MakeCommandSlot16(0x85, 255, 50) == 0x857F0032);
static_assert(MakeSlotChannel(2, 9) == 0x29);
static_assert(MakeCommand24(0x93, 3 << 16 | 2 << 8) == 0x93030200);
static_assert(MakeCommandSlotChannel(0x81, 1, 9, 0x80) == 0x81019080);

TEST(DriverLock, TryLockFailsOnlyForOtherThreads)
{
    ASSERT_TRUE(CreateDriverLock());
    ASSERT_EQ(DriverLock(), 1);
    EXPECT_EQ(DriverTryLock(), 1) << "recursive for the holder";
    DriverUnlock();
    // Two holds were taken and one released, so the lock is still held here; one unlock must not
    // free it for another thread.
    EXPECT_EQ(std::async(std::launch::async, [] { return DriverTryLock(); }).get(), 0);
    DriverUnlock();
    EXPECT_EQ(std::async(std::launch::async, [] {
                  const std::int32_t taken = DriverTryLock();
                  if (taken)
                      DriverUnlock();
                  // The unlock runs on the thread that took the lock, because a recursive lock
                  // belongs to its thread.
                  return taken;
              }).get(),
              1);
}

// Without a MIDI system (containers have no ALSA sequencer) the driver
// still starts, with no ports, and the program's own devices play.
TEST(DriverStartup, StartsWithoutAMidiSystem)
{
    if (std::filesystem::exists("/dev/snd/seq"))
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    unsetenv("JX_MIDI_API");
    RecordingDevices::Register(2);
    ASSERT_TRUE(InitMidiDriver(nullptr));
    ASSERT_NE(MidiPortLayer::Get(), nullptr);
    EXPECT_EQ(MidiOutGetNumDevs16(), 2u);
    // A non-null start value shows that the failed open itself clears the handle.
    tagOUTHANDLE* port = reinterpret_cast<tagOUTHANDLE*>(1);
    EXPECT_EQ(MidiOutOpen16(&port, 2, 0, 0, 0), 2u);
    EXPECT_EQ(port, nullptr);
    RecordingDevices::ResetDriver();
    // The top byte is the slot, and slot 2 is device 1, since slot 0 stands for the default
    // device.
    MidiMessage(0x02403C90, 0);
    EXPECT_EQ(RecordingDevices::SentTo(1), std::vector<std::uint32_t>{0x403C90});
    RecordingDevices::ResetDriver();
    MidiPortLayer::Install(nullptr);
}

TEST(RtMidiPortLayer, WithoutObjectsAnswersItsFailureCodes)
{
    RtMidiPortLayer layer;
    MIDIOUTCAPSA caps{};
    HMIDIOUT out = nullptr;
    EXPECT_EQ(layer.GetOutputCount(), 0u);
    EXPECT_EQ(layer.GetOutputCaps(0, &caps, sizeof caps), 1u);
    EXPECT_EQ(layer.GetOutputCaps(0, nullptr, sizeof caps), 11u);
    // A size of 45 is refused, yet a size of 0 succeeds even though there is no device 0.
    EXPECT_EQ(layer.GetOutputCaps(0, &caps, 45), 11u);
    EXPECT_EQ(layer.GetOutputCaps(0, &caps, 0), 0u);
    EXPECT_EQ(layer.OpenOutput(&out, 0, 0, 0, 0), 7u);
    EXPECT_EQ(layer.OpenOutput(&out, 0, 0, 0, CALLBACK_FUNCTION), 11u);
    EXPECT_EQ(layer.SendShortMessage(nullptr, 0x90), 1u);
    EXPECT_EQ(layer.StartInput(nullptr), 11u);
    EXPECT_EQ(layer.StopInput(nullptr), 11u);
}

TEST(DriverStartup, ExportsThatDoNothingAnswerTheirFixedValues)
{
    EXPECT_EQ(BeforeFreeDll16(), 0);
    EXPECT_EQ(DllEntryPoint(0, 0, 0, 0, 0, 0), 1);
    StartNote16(0, 60, 64, 0);
    StopNote16(0, 60, 0);
}

} // namespace
} // namespace jx
