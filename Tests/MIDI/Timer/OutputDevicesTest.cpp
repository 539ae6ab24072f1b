/*
 * Checks how output device numbers are shared out between custom devices and MIDI ports. With five
 * recording devices registered and two fake ports installed, numbers 0 to 4 reach the recorders
 * and 5 and 6 reach the ports. The tests call the driver's output functions and compare the result
 * codes with what the recorders or the ports noted. Both the recorders and the installed port
 * layer outlive a single test, so the fixture sets them up and resets them around every device
 * test. A separate table test covers the length of a short message.
 */
#include "RecordingDevices.h"
#include "RtMidiPortLayer.h"
#include "Timer16.h"

#include "WinApi/MidiPortLayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace jx {
namespace {

using test::RecordingDevices;

// Two MIDI ports that remember what they were asked.
class TwoPorts : public MidiPortLayer {
public:
    UINT GetOutputCount() override { return 2; }
    MMRESULT GetOutputCaps(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size) override
    {
        MIDIOUTCAPSA full{};
        std::strcpy(full.szPname, device == 0 ? "Port A" : "Port B");
        full.wTechnology = 1;
        // Copies as many bytes as the caller asks for, so size must not exceed the size of
        // MIDIOUTCAPSA.
        std::memcpy(caps, &full, size);
        return 0;
    }
    MMRESULT OpenOutput(HMIDIOUT* handle, UINT device, DWORD_PTR, DWORD_PTR, DWORD) override
    {
        // Both ports hand out the same handle, this object, so the recorded number is what tells
        // them apart.
        opened.push_back(device);
        *handle = this;
        return 0;
    }
    // The input calls answer with a nonzero code, so a test that strayed into input would see a
    // failure.
    MMRESULT OpenInput(HMIDIIN*, UINT, DWORD_PTR, DWORD_PTR, DWORD) override { return 1; }
    MMRESULT StartInput(HMIDIIN) override { return 1; }
    MMRESULT StopInput(HMIDIIN) override { return 1; }
    MMRESULT Close(void*) override
    {
        ++closed;
        return 0;
    }
    MMRESULT SendShortMessage(HMIDIOUT, DWORD message) override
    {
        sent.push_back(message);
        return 0;
    }

    std::vector<UINT> opened;
    std::vector<DWORD> sent;
    int closed = 0;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingDevices::Register(5);
        RecordingDevices::ResetDriver();
        MidiPortLayer::Install(&m_ports);
    }
    void TearDown() override
    {
        // The driver is reset while the ports are still installed. The pointer is withdrawn
        // afterwards, because m_ports is destroyed with the fixture.
        RecordingDevices::ResetDriver();
        MidiPortLayer::Install(nullptr);
    }

    TwoPorts m_ports;
};

TEST_F(DeviceTest, CustomDevicesComeFirstThenThePorts)
{
    EXPECT_EQ(MidiOutGetNumDevs16(), 7u);
    struct Case {
        std::uint32_t device, result;
        const char* name;
        std::uint16_t technology;
    };
    // The cases sit at both ends of the two ranges. 7 is the first number past the ports, and
    // 0xFFFFFFFF has no capabilities although it can be opened.
    for (const Case& c : {Case{0, 0, "Recorder 0", 7}, Case{4, 0, "Recorder 4", 7}, Case{5, 0, "Port A", 1},
                          Case{6, 0, "Port B", 1}, Case{7, 2, "", 0}, Case{9, 2, "", 0}, Case{0xFFFFFFFF, 2, "", 0}}) {
        // Zeroed for every case, so a refused number that writes nothing still matches the empty
        // name and technology 0.
        tagMIDIOUTCAPSA caps{};
        EXPECT_EQ(MidiOutGetDevCapsA16(c.device, &caps, sizeof caps), c.result) << c.device;
        EXPECT_STREQ(caps.szPname, c.name) << c.device;
        EXPECT_EQ(caps.wTechnology, c.technology) << c.device;
    }
}

TEST_F(DeviceTest, DeviceFiveOpensPortZero)
{
    tagOUTHANDLE* handle = nullptr;
    ASSERT_EQ(MidiOutOpen16(&handle, 5, 0, 0, 0), 0u);
    ASSERT_NE(handle, nullptr);
    // Five custom devices come first, so device 5 is port 5 - 5 = 0.
    EXPECT_EQ(m_ports.opened, std::vector<UINT>{0});
    EXPECT_EQ(MidiOutShortMsg16(handle, 0x3C90), 0u);
    EXPECT_EQ(m_ports.sent, std::vector<DWORD>{0x3C90});
    // The odd start value shows that a refused volume query leaves the caller's variable as it
    // was.
    std::uint32_t volume = 1234;
    EXPECT_EQ(MidiOutGetVolume16(handle, &volume), 8u);
    EXPECT_EQ(volume, 1234u);
    EXPECT_EQ(MidiOutSetVolume16(handle, 0), 8u);
    EXPECT_EQ(MidiOutReset16(handle), 0u);
    EXPECT_EQ(MidiOutClose16(handle), 0u);
    EXPECT_EQ(m_ports.closed, 1);
}

TEST_F(DeviceTest, PortsBeyondTheCountAreNeverOpened)
{
    // Starts as a non-null pointer to prove that a failed open sets the handle to null.
    tagOUTHANDLE* handle = reinterpret_cast<tagOUTHANDLE*>(1);
    EXPECT_EQ(MidiOutOpen16(&handle, 7, 0, 0, 0), 2u);
    EXPECT_EQ(handle, nullptr);
    EXPECT_TRUE(m_ports.opened.empty());
}

TEST_F(DeviceTest, DefaultDeviceAnswersInvalidHandle)
{
    tagOUTHANDLE* handle = nullptr;
    // Opening 0xFFFFFFFF succeeds and gives a real handle, yet the calls below on it answer 5,
    // just as a null handle does.
    ASSERT_EQ(MidiOutOpen16(&handle, 0xFFFFFFFF, 0, 0, 0), 0u);
    ASSERT_NE(handle, nullptr);
    std::uint32_t volume = 0;
    EXPECT_EQ(MidiOutShortMsg16(handle, 0x3C90), 5u);
    EXPECT_EQ(MidiOutReset16(handle), 5u);
    EXPECT_EQ(MidiOutGetVolume16(handle, &volume), 5u);
    EXPECT_EQ(MidiOutSetVolume16(handle, 0), 5u);
    EXPECT_EQ(MidiOutClose16(handle), 5u);
    EXPECT_EQ(MidiOutClose16(nullptr), 5u);
    EXPECT_EQ(MidiOutShortMsg16(nullptr, 0x90), 5u);
    EXPECT_EQ(MidiOutOpen16(nullptr, 0, 0, 0, 0), 11u);
}

TEST_F(DeviceTest, CustomDevicePlaysThroughItsHooks)
{
    tagOUTHANDLE* handle = nullptr;
    ASSERT_EQ(MidiOutOpen16(&handle, 3, 0, 0, 0), 0u);
    EXPECT_EQ(MidiOutShortMsg16(handle, 0x403C90), 0u);
    ASSERT_EQ(RecordingDevices::Sent().size(), 1u);
    EXPECT_EQ(RecordingDevices::Sent()[0].device, 3u);
    EXPECT_EQ(MidiOutClose16(handle), 0u);
    // The count falls back to 0 only if closing reached the device's own close hook.
    EXPECT_EQ(RecordingDevices::OpenCount(), 0);
}

TEST(ShortMessageLength, FollowsTheStatusByte)
{
    struct Case {
        std::uint8_t status;
        std::uint32_t length;
    };
    // The statuses are the edges of the ranges: data bytes below 0x80 have length 0, 0xC0 to 0xDF
    // take one data byte, and from 0xF0 on the length differs from status to status.
    for (const Case& c : {Case{0x00, 0}, Case{0x7F, 0}, Case{0x80, 3}, Case{0x90, 3}, Case{0xBF, 3}, Case{0xC0, 2},
                          Case{0xDF, 2}, Case{0xE0, 3}, Case{0xEF, 3}, Case{0xF0, 0}, Case{0xF1, 2}, Case{0xF2, 3},
                          Case{0xF3, 2}, Case{0xF4, 0}, Case{0xF5, 0}, Case{0xF6, 1}, Case{0xF7, 1}, Case{0xF8, 1},
                          Case{0xFF, 1}})
        EXPECT_EQ(ShortMessageLength(c.status), c.length) << std::hex << int{c.status};
}

} // namespace
} // namespace jx
