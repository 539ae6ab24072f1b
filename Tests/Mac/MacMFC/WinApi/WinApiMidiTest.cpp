/*
 * Checks the midiIn and midiOut functions in two states: with no MidiPortLayer installed, and with
 * a mock one in place. The installed layer is state shared between tests, so a test that sets it
 * must take it away again, or the null check in the first test fails if it runs later. Without a
 * layer the device counts are 0 and the other calls give 1. With one, forwarded calls keep their
 * arguments and results unchanged, while a few calls are answered without reaching it.
 */
#include "WinApi/WinApiMidi.h"

#include "WinApi/MidiPortLayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace jx {
namespace {

using ::testing::_;
using ::testing::Return;

class MockPortLayer : public MidiPortLayer {
public:
    MOCK_METHOD(UINT, GetOutputCount, (), (override));
    MOCK_METHOD(MMRESULT, GetOutputCaps, (UINT_PTR, MIDIOUTCAPSA*, UINT), (override));
    MOCK_METHOD(MMRESULT, OpenOutput, (HMIDIOUT*, UINT, DWORD_PTR, DWORD_PTR, DWORD), (override));
    MOCK_METHOD(MMRESULT, OpenInput, (HMIDIIN*, UINT, DWORD_PTR, DWORD_PTR, DWORD), (override));
    MOCK_METHOD(MMRESULT, StartInput, (HMIDIIN), (override));
    MOCK_METHOD(MMRESULT, StopInput, (HMIDIIN), (override));
    MOCK_METHOD(MMRESULT, Close, (void*), (override));
    MOCK_METHOD(MMRESULT, SendShortMessage, (HMIDIOUT, DWORD), (override));
};

// Installs a layer for one test and removes it again.
class ScopedPortLayer {
public:
    explicit ScopedPortLayer(MidiPortLayer* layer) { MidiPortLayer::Install(layer); }
    ~ScopedPortLayer() { MidiPortLayer::Install(nullptr); }
};

TEST(WinApiMidi, WithoutPortLayerEveryCallAnswersItsFixedValue)
{
    ASSERT_EQ(MidiPortLayer::Get(), nullptr);
    // The address of this int serves as a non-null device handle; no device is opened for it.
    int port = 0;
    HMIDIIN in = nullptr;
    HMIDIOUT out = nullptr;
    MIDIOUTCAPSA caps{};
    // A start value of 7 lets the last check show that the failed midiOutGetVolume wrote nothing.
    DWORD volume = 7;

    EXPECT_EQ(midiInGetNumDevs(), 0u);
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
    EXPECT_EQ(midiInOpen(&in, 0, 1, 0, CALLBACK_FUNCTION), 1u);
    EXPECT_EQ(midiInStart(&port), 1u);
    EXPECT_EQ(midiInStop(&port), 1u);
    // Even the arguments the layer would refuse with 11 give 1.
    EXPECT_EQ(midiOutGetDevCapsA(0, nullptr, sizeof caps), 1u);
    EXPECT_EQ(midiOutGetDevCapsA(0, &caps, sizeof caps), 1u);
    EXPECT_EQ(midiOutOpen(&out, 0, 0, 0, CALLBACK_NULL), 1u);
    EXPECT_EQ(midiOutShortMsg(&port, 0x3C90), 1u);
    EXPECT_EQ(midiOutReset(&port), 1u);
    EXPECT_EQ(midiOutClose(&port), 1u);
    EXPECT_EQ(midiOutGetVolume(&port, &volume), 1u);
    EXPECT_EQ(midiOutSetVolume(&port, 0xFFFF), 1u);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(volume, 7u);
}

TEST(WinApiMidi, WithPortLayerCallsAreForwarded)
{
    MockPortLayer layer;
    // Declared after the mock, so it is destroyed first: the layer is uninstalled before the mock
    // goes away, and no dangling pointer stays installed.
    ScopedPortLayer installed(&layer);
    int port = 0;
    HMIDIIN in = nullptr;
    HMIDIOUT out = nullptr;
    MIDIOUTCAPSA caps{};

    EXPECT_CALL(layer, GetOutputCount()).WillOnce(Return(3));
    EXPECT_CALL(layer, GetOutputCaps(2, &caps, 44)).WillOnce(Return(0));
    // The odd return codes, 7 here and 70 below, show that a layer's error reaches the caller as
    // it is instead of being mapped to 1.
    EXPECT_CALL(layer, OpenOutput(&out, 1, 0, 0, 0)).WillOnce(Return(7));
    EXPECT_CALL(layer, OpenInput(&in, 0, 5, 6, CALLBACK_FUNCTION)).WillOnce(Return(0));
    EXPECT_CALL(layer, StartInput(&port)).WillOnce(Return(0));
    EXPECT_CALL(layer, StopInput(&port)).WillOnce(Return(1));
    EXPECT_CALL(layer, Close(&port)).WillOnce(Return(0));
    EXPECT_CALL(layer, SendShortMessage(&port, 0x3C90)).WillOnce(Return(70));

    EXPECT_EQ(midiOutGetNumDevs(), 3u);
    EXPECT_EQ(midiOutGetDevCapsA(2, &caps, 44), 0u);
    EXPECT_EQ(midiOutOpen(&out, 1, 0, 0, CALLBACK_NULL), 7u);
    EXPECT_EQ(midiInOpen(&in, 0, 5, 6, CALLBACK_FUNCTION), 0u);
    EXPECT_EQ(midiInStart(&port), 0u);
    EXPECT_EQ(midiInStop(&port), 1u);
    EXPECT_EQ(midiOutClose(&port), 0u);
    EXPECT_EQ(midiOutShortMsg(&port, 0x3C90), 70u);
}

TEST(WinApiMidi, WithPortLayerTheEmulationAnswersSomeCallsItself)
{
    MockPortLayer layer;
    ScopedPortLayer installed(&layer);
    // The null handle below must be answered with 1 without a call to the layer; a forwarded one
    // would break this expectation.
    EXPECT_CALL(layer, SendShortMessage(_, _)).Times(0);
    int port = 0;
    DWORD volume = 7;

    EXPECT_EQ(midiInGetNumDevs(), 0u);   // no input device is offered
    EXPECT_EQ(midiOutShortMsg(nullptr, 0x3C90), 1u);
    EXPECT_EQ(midiOutReset(&port), 0u);
    EXPECT_EQ(midiOutGetVolume(&port, &volume), 8u);
    EXPECT_EQ(midiOutSetVolume(&port, 0xFFFF), 8u);
    EXPECT_EQ(volume, 7u);
}

} // namespace
} // namespace jx
