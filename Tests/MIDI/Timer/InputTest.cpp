/*
 * Tests the path of incoming MIDI messages into a record buffer and through to the outputs. No
 * input port is opened: MidiMessage16 injects each message as if it had arrived, and the fake
 * clock supplies its arrival time. Recording, echo and thru share the global driver state, so the
 * fixture resets that state around each test.
 */
#include "DriverCalls.h"
#include "DriverState.h"
#include "FakeDriverClock.h"
#include "RecordingDevices.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using test::FakeDriverClock;
using test::RecordingDevices;

constexpr std::uint32_t kInputNoteOn = 0x403C90;
// Command byte for injected input; the low 24 bits carry the message, status byte lowest.
constexpr std::uint32_t kInject = 0x9E000000;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("JX_NOT_IMPLEMENTED", "ignore", 1);
        RecordingDevices::Register(2);
        RecordingDevices::ResetDriver();
        InstallDriverClock(&m_clock);
        m_record = AllocCircularBuffer16(64);
    }
    void TearDown() override
    {
        // Recording stops before its buffer is freed, because the driver keeps a pointer to that
        // buffer. The clock is uninstalled last, as it is a member that dies with the fixture.
        StopRecord16();
        StopEcho16();
        StopTimer16();
        FreeCircularBuffer16(m_record);
        RecordingDevices::ResetDriver();
        InstallDriverClock(nullptr);
        unsetenv("JX_NOT_IMPLEMENTED");
    }

    tagCBUFEVENT Take()
    {
        tagCBUFEVENT e;
        e.time = -99;
        EXPECT_EQ(GetEvent16(m_record, &e), 1);
        return e;
    }

    FakeDriverClock m_clock;
    std::uint64_t m_record = 0;
};

TEST_F(InputTest, EchoOpensTheOutputSlotsOfItsMaskAndStopClosesEverySlot)
{
    // Each mask bit is a slot: 0x5 has bits 0 and 2 set, so slot 1 stays closed.
    EXPECT_EQ(StartEcho16(0, 0x5), 1);
    EXPECT_NE(Driver().slots[0], nullptr);
    EXPECT_EQ(Driver().slots[1], nullptr);
    EXPECT_NE(Driver().slots[2], nullptr);
    EXPECT_EQ(Driver().echoMask, 0x5u);
    EnableSound16(0x7);
    EXPECT_EQ(StopEcho16(), 1);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(Driver().slots[slot], nullptr) << slot;
    EXPECT_EQ(Driver().echoMask, 0u);
}

TEST_F(InputTest, RecordingStampsInjectedInputByTheClockAndStopsAtTheEnd)
{
    Driver().rate = 1000;
    m_clock.now = 1000;
    // With a start of -1 stamps count from zero, so 1250 - 1000 gives 250. The second message
    // would be 700, past the end of 500, so the buffer gets the stop message 0xFC stamped 500 in
    // its place.
    ASSERT_EQ(StartRecord16(0, nullptr, 0, m_record, -1, 500, 0, 0), 1);
    m_clock.now = 1250;
    MidiMessage16(kInject | kInputNoteOn, 0);
    m_clock.now = 1700;
    MidiMessage16(kInject | 0x403C80, 0);

    const tagCBUFEVENT first = Take();
    EXPECT_EQ(first.time, 250);
    EXPECT_EQ(first.forwardMessage, kInputNoteOn);
    const tagCBUFEVENT late = Take();
    EXPECT_EQ(late.time, 500);
    EXPECT_EQ(late.forwardMessage, 0xFCu);
    EXPECT_EQ(IsPending_WM_INPUTEVENT16(m_record), 1);
}

TEST_F(InputTest, RecordStartShiftsTheStamps)
{
    Driver().rate = 1000;
    m_clock.now = 1000;
    ASSERT_EQ(StartRecord16(0, nullptr, 0, m_record, 2000, -1, 0, 0), 1);
    m_clock.now = 1100;
    MidiMessage16(kInject | kInputNoteOn, 0);
    // 100 ms after the start at 1000 units per second is 100 units, added to the record start of
    // 2000.
    EXPECT_EQ(Take().time, 2100);
}

TEST_F(InputTest, InputWithoutARecordBufferIsDropped)
{
    MidiMessage16(kInject | kInputNoteOn, 0);
    EXPECT_EQ(Driver().recordBuffer, nullptr);
    EXPECT_EQ(IsBufEmpty16(m_record), 1);
}

TEST_F(InputTest, EchoAndThruPassInputToTheOutputs)
{
    ASSERT_EQ(StartEcho16(0, 0x2), 1);
    MidiMessage16(kInject | kInputNoteOn, 0);
    EXPECT_EQ(RecordingDevices::SentTo(0), std::vector<std::uint32_t>{kInputNoteOn});

    StopEcho16();
    EnableSound16(0x6);
    Driver().clockFlags = kMidiThru;
    // Directs thru to slot 2, channel 3: the status byte 0x90 goes out as 0x93 on device 1, and
    // the data bytes stay the same.
    MidiMessage16(MakeCommandSlotChannel(0x97, 2, 3, 0), 0);
    MidiMessage16(kInject | kInputNoteOn, 0);
    EXPECT_EQ(RecordingDevices::SentTo(1), std::vector<std::uint32_t>{0x403C93u});
}

} // namespace
} // namespace jx
