// The device slots and the eight output hooks, over a device that records
// what it is sent: result codes, log lines and the note-on mapping.
#include "CFluidSynthDevice.h"
#include "CNativeSoundsDevice.h"
#include "CNativeSoundsDeviceList.h"
#include "NativeSoundsPlayer.h"

#include "CWnd.h"
#include "WinApi/MultimediaTypes.h"
#include "base/Logging.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// Stands at the far end of the base class: PlayShortMessage does the note-on mapping and hands its
// results to ShortMessage, which records them here. A vector passed as sent replaces m_own, so the
// record can outlive the device.
class RecordingDevice : public CNativeSoundsDevice {
public:
    explicit RecordingDevice(std::int32_t index = 0, std::vector<std::uint32_t>* sent = nullptr)
        : CNativeSoundsDevice(index), m_sent(sent ? sent : &m_own)
    {
    }
    bool Open() override { return true; }
    bool Close() override
    {
        // Counted before the result is known, so a refused closing counts as well.
        if (closings)
            ++*closings;
        return closes;
    }
    bool Reset() override { return resets; }
    std::pair<bool, std::uint32_t> GetVolume() override { return {true, 0x12345678}; }
    bool SetVolume(std::uint32_t) override { return true; }
    bool ShortMessage(std::uint32_t message) override
    {
        // A refused message is not recorded; Sent holds only what the device accepted.
        if (refuse && refuse(message))
            return false;
        m_sent->push_back(message);
        return true;
    }
    const std::vector<std::uint32_t>& Sent() const { return *m_sent; }

    bool closes = true;
    bool resets = true;
    int* closings = nullptr;
    std::function<bool(std::uint32_t)> refuse;

private:
    std::vector<std::uint32_t> m_own;
    std::vector<std::uint32_t>* m_sent;
};

// The log lines a call writes, without their record prefixes.
std::string LogOf(const std::function<void()>& call)
{
    const char* const arguments[] = {"test"};
    // Logging is set up for the length of one call and taken down again, so each use of LogOf
    // starts anew. The call runs with stderr captured, and only its own lines are returned.
    SetUpLogging(1, arguments);
    ::testing::internal::CaptureStderr();
    call();
    const std::string captured = ::testing::internal::GetCapturedStderr();
    ResetLogging();
    std::string lines;
    for (std::size_t at = 0; at < captured.size();) {
        const std::size_t end = std::min(captured.find('\n', at), captured.size());
        const std::size_t text = captured.find("] ", at);
        // In "[a] done" the mark is found at 2 and the line ends at 8, which leaves "done". A line
        // without the mark finds none, or one in a later line; both lie beyond end, so the line is
        // dropped.
        if (text < end)
            lines += captured.substr(text + 2, end - text - 2) + "\n";
        at = end + 1;
    }
    return lines;
}

std::uint32_t NoteOn(std::uint32_t channel, std::uint32_t key, std::uint32_t velocity)
{
    // Packs a short message with the status in the low byte, then key and velocity: NoteOn(3, 60,
    // 100) is 0x643C93.
    return 0x90 | channel | key << 8 | velocity << 16;
}

// Controller 11 is Expression: Expression(3, 100) is 0x640BB3.
std::uint32_t Expression(std::uint32_t channel, std::uint32_t value) { return 0xB0 | channel | 11 << 8 | value << 16; }

TEST(NativeSoundsHooks, AnswerTheDriverWithItsResultCodes)
{
    EXPECT_EQ(NativeSoundsGetNumDevs(), 5u);
    tagMIDIOUTCAPSA caps{};
    ASSERT_EQ(NativeSoundsGetDevCaps(0, &caps, sizeof caps), 0u);
    EXPECT_STREQ(caps.szPname, "Soundfont A");
    EXPECT_EQ(caps.wTechnology, 7);
    EXPECT_EQ(caps.dwSupport, 5u);
    ASSERT_EQ(NativeSoundsGetDevCaps(4, &caps, sizeof caps), 0u);
    EXPECT_STREQ(caps.szPname, "VST");
    EXPECT_EQ(caps.dwSupport, 0u);
    // Slots run from 0 to 4, so 5 is the first number out of range and answers 2. A null buffer or
    // a size of 52 answers 11 for a valid slot.
    EXPECT_EQ(NativeSoundsGetDevCaps(5, &caps, sizeof caps), 2u);
    EXPECT_EQ(NativeSoundsGetDevCaps(0, &caps, 52), 11u);
    EXPECT_EQ(NativeSoundsGetDevCaps(0, nullptr, sizeof caps), 11u);

    CNativeSoundsDevice* device = nullptr;
    EXPECT_EQ(NativeSoundsOpen(&device, 7, 0, 0, 0), 2u);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(NativeSoundsOpen(nullptr, 0, 0, 0, 0), 11u);
    // The device list is shared by the whole process. This check needs every slot empty, so a test
    // that puts a device there has to close it again.
    for (std::uint32_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(GetNativeSoundsDevices().GetAt(slot), nullptr) << "nothing was created";

    // A null handle answers 5 in all five hooks. Close and reset are also checked for the line
    // they log.
    std::uint32_t result = 0;
    EXPECT_EQ(LogOf([&] { result = NativeSoundsClose(nullptr); }), "Closing attempt of invalid output device handle\n");
    EXPECT_EQ(result, 5u);
    EXPECT_EQ(LogOf([&] { result = NativeSoundsReset(nullptr); }), "Reset attempt of invalid output device handle\n");
    EXPECT_EQ(result, 5u);
    std::uint32_t volume = 0;
    EXPECT_EQ(NativeSoundsShortMsg(nullptr, 0x90), 5u);
    EXPECT_EQ(NativeSoundsGetVolume(nullptr, &volume), 5u);
    EXPECT_EQ(NativeSoundsSetVolume(nullptr, 0), 5u);
}

TEST(NativeSoundsHooks, PassVolumeResetAndCloseOnToTheDevice)
{
    // Index 2 is logged as device 3. The test holds the bare pointer until Put hands the device to
    // the shared list.
    auto* device = new RecordingDevice(2);
    std::uint32_t volume = 0;
    EXPECT_EQ(NativeSoundsGetVolume(device, &volume), 0u);
    EXPECT_EQ(volume, 0x12345678u);
    EXPECT_EQ(NativeSoundsSetVolume(device, 1), 0u);

    EXPECT_EQ(LogOf([&] { EXPECT_EQ(NativeSoundsReset(device), 0u); }), "FluidSynth Device 3 was successfully reset\n");
    device->resets = false;
    EXPECT_EQ(LogOf([&] { EXPECT_EQ(NativeSoundsReset(device), 0u); }), "") << "a failed reset still answers 0";

    GetNativeSoundsDevices().Put(2, std::unique_ptr<CNativeSoundsDevice>(device));
    // A refused closing answers 65 and must leave the device in its slot, which is what allows the
    // second attempt below.
    device->closes = false;
    EXPECT_EQ(LogOf([&] { EXPECT_EQ(NativeSoundsClose(device), 65u); }), "FluidSynth Device 3 cannot be finalized\n");
    EXPECT_EQ(GetNativeSoundsDevices().GetAt(2), device) << "stays open in its slot";
    device->closes = true;
    // The slot gives up its device here, so the pointer must not be used afterwards.
    EXPECT_EQ(LogOf([&] { EXPECT_EQ(NativeSoundsClose(device), 0u); }), "FluidSynth Device 3 was successfully closed\n");
    EXPECT_EQ(GetNativeSoundsDevices().GetAt(2), nullptr);
}

// The base mapping: Expression carries the velocity, the note sounds with
// it scaled by 70/90 up to 90. A velocity of 1 must still sound, and a
// note-on of velocity 0 (a note-off) must not set Expression 0, which would
// silence the other notes held on the channel.
TEST(NativeSoundsDevice, NoteOnsSetExpressionAndKeepSoundingVelocities)
{
    struct Case {
        std::uint32_t velocity;
        std::vector<std::uint32_t> sent;
    };
    // Integer division gives the scaled values: 90 becomes 70, 45 becomes 35, and 2 becomes 1 from
    // 140 / 90. A velocity of 1 would come out as 0 and is raised to 1. From 91 on the velocity
    // passes unchanged. Expression comes before the note, so the channel is set when the note
    // starts.
    const std::vector<Case> cases = {
        {100, {Expression(3, 100), NoteOn(3, 60, 100)}}, {91, {Expression(3, 91), NoteOn(3, 60, 91)}},
        {90, {Expression(3, 90), NoteOn(3, 60, 70)}},    {45, {Expression(3, 45), NoteOn(3, 60, 35)}},
        {2, {Expression(3, 2), NoteOn(3, 60, 1)}},       {1, {Expression(3, 1), NoteOn(3, 60, 1)}},
        {0, {NoteOn(3, 60, 0)}},
    };
    for (const Case& c : cases) {
        // A new device for each case, so that Sent holds this case's messages alone.
        RecordingDevice device;
        EXPECT_TRUE(device.PlayShortMessage(NoteOn(3, 60, c.velocity)));
        EXPECT_EQ(device.Sent(), c.sent) << "velocity " << c.velocity;
    }
    RecordingDevice device;
    // A note-off, a controller 11 change, a program change and a timing clock pass through
    // unchanged; the mapping touches note-ons only.
    for (const std::uint32_t other : {0x00403C83u, 0x00400BB1u, 0x000005C2u, 0x00F8u})
        device.PlayShortMessage(other);
    EXPECT_EQ(device.Sent(), (std::vector<std::uint32_t>{0x00403C83u, 0x00400BB1u, 0x000005C2u, 0x00F8u}));
}

TEST(NativeSoundsDevice, AHeldChordKeepsItsExpressionWhenOneNoteEnds)
{
    RecordingDevice device;
    for (const std::uint32_t key : {60u, 64u, 67u})
        NativeSoundsShortMsg(&device, NoteOn(0, key, 80));
    // A note-on with velocity 0 ends key 64 while 60 and 67 are still held. Expression acts on the
    // whole channel, so a value of 0 would silence them too.
    NativeSoundsShortMsg(&device, NoteOn(0, 64, 0));
    EXPECT_EQ(device.Sent().back(), NoteOn(0, 64, 0));
    for (const std::uint32_t message : device.Sent())
        EXPECT_NE(message, Expression(0, 0)) << "nothing silences the chord's other notes";
}

TEST(NativeSoundsDevice, AFailedControllerLeavesTheNoteUnsent)
{
    RecordingDevice device;
    // The mask strips the channel from the status byte, so every controller change is refused. The
    // note-on's first message is its Expression, and when that fails the note must not follow.
    device.refuse = [](std::uint32_t message) { return (message & 0xF0) == 0xB0; };
    EXPECT_EQ(NativeSoundsShortMsg(&device, NoteOn(0, 60, 100)), 67u);
    EXPECT_TRUE(device.Sent().empty());
    // Now Expression is accepted and the note itself refused, with the same result code. Sent is
    // checked before this step because the accepted Expression is recorded.
    device.refuse = [](std::uint32_t message) { return (message & 0xF0) == 0x90; };
    EXPECT_EQ(NativeSoundsShortMsg(&device, NoteOn(0, 60, 100)), 67u) << "the note's own failure";
    // A note-off is sent without Expression and does not match the refused status, so it succeeds.
    EXPECT_EQ(NativeSoundsShortMsg(&device, 0x00403C80), 0u);
}

TEST(NativeSoundsDeviceList, CloseAllClosesAndEmptiesEverySlot)
{
    // A list of its own, because CloseAll ends a list's use and the shared one is needed by other
    // tests.
    CNativeSoundsDeviceList list;
    std::vector<RecordingDevice*> devices;
    for (std::uint32_t slot : {0u, 3u, 4u}) {
        // The list owns the devices; the bare pointers serve to compare slots and to attach the
        // counter.
        devices.push_back(new RecordingDevice(static_cast<std::int32_t>(slot)));
        list.Put(slot, std::unique_ptr<CNativeSoundsDevice>(devices.back()));
    }
    // Slot 3 was filled second, hence devices[1]. An empty slot and a number out of range both
    // give null.
    EXPECT_EQ(list.GetAt(3), devices[1]);
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(list.GetAt(5), nullptr);
    // The count is kept outside the devices, so it can still be read once CloseAll has emptied the
    // slots.
    int closings = 0;
    for (RecordingDevice* device : devices)
        device->closings = &closings;
    list.CloseAll();
    EXPECT_EQ(closings, 3);
    for (std::uint32_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(list.GetAt(slot), nullptr);
    EXPECT_FALSE(list.Put(0, std::make_unique<RecordingDevice>())) << "the exit step was the list's last use";
}

TEST(NativeSoundsDeviceList, NamesTheSlots)
{
    // The first slot's name has no number; the later SoundFont slots show slot + 1, so slot 3 is
    // device 4. A number past the last slot gives an empty name.
    EXPECT_EQ(GetNativeSoundsDeviceName(0), CString("FluidSynth Device"));
    EXPECT_EQ(GetNativeSoundsDeviceName(3), CString("FluidSynth Device 4"));
    EXPECT_EQ(GetNativeSoundsDeviceName(4), CString("VST Device"));
    EXPECT_EQ(GetNativeSoundsDeviceName(5), CString(""));
    // The default names are those the capabilities report, as "Soundfont A" for slot 0, and not
    // the device names used in log lines.
    EXPECT_EQ(GetDefaultOutputDeviceNames(), (std::vector<CString>{CString("Soundfont A"), CString("Soundfont B")}));
}

// A device whose key 0 has an editor over a widget; other keys get windows
// without one.
class EditorDevice : public RecordingDevice {
public:
    std::unique_ptr<CWnd> CreateEditorWindow(std::uint32_t key) override
    {
        // Counts the windows asked for, which tells a kept window from one made anew.
        ++created;
        return key == 0 ? std::make_unique<CWnd>(widget) : std::make_unique<CWnd>();
    }
    QWidget* widget = nullptr;
    int created = 0;
};

TEST(NativeSoundsDevice, KeepsItsEditorWindowsByKey)
{
    // Declared before the device and so destroyed after it: the device's windows point to this
    // widget.
    QWidget editor;
    EditorDevice device;
    device.widget = &editor;
    ASSERT_TRUE(device.ShowEditor(0));
    EXPECT_TRUE(device.IsEditorVisible(0));
    EXPECT_TRUE(device.HideEditor(0));
    EXPECT_FALSE(device.IsEditorVisible(0)) << "hidden, still kept";
    EXPECT_TRUE(device.ShowEditor(0));
    // The second showing reused the hidden window. This is checked before key 1 is shown, as that
    // asks for another window and would raise the count.
    EXPECT_EQ(device.created, 1);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(device.ShowEditor(1)) << "a window whose widget was not made";
    EXPECT_FALSE(device.HideEditor(1));
    // Closing drops the windows, while hiding keeps them: HideEditor(0) succeeded earlier on the
    // kept window and now finds none.
    device.CloseEditors();
    EXPECT_FALSE(device.IsEditorVisible(0));
    EXPECT_FALSE(device.HideEditor(0));
}

TEST(NativeSoundsDevice, ASoundFontDeviceHasNoVolumeAndNoEditor)
{
    CFluidSynthDevice device(0, 8364, 8363);
    // The 7 is a marker: GetVolume answers 8 for a device without volume and must leave the
    // caller's variable as it was.
    std::uint32_t volume = 7;
    EXPECT_EQ(NativeSoundsSetVolume(&device, 0xFFFFFFFF), 8u);
    EXPECT_EQ(NativeSoundsGetVolume(&device, &volume), 8u);
    EXPECT_EQ(volume, 7u);
    EXPECT_FALSE(device.HideEditor(0));
    EXPECT_FALSE(device.ShowEditor(0));
    EXPECT_FALSE(device.IsEditorVisible(0));
    EXPECT_EQ(device.GetFileWriter(), nullptr);
}

} // namespace
} // namespace jx::test
