/*
 * Drives the driver's output slots and checks both ends: the messages that reach the recording
 * devices and the state kept in Driver(). A slot message carries the slot in its top byte, then
 * velocity, note and status, so 0x01643C90 is a note-on with note 60 and velocity 100 for slot 1,
 * channel 0. MidiMessage16 takes commands and immediate messages, while DispatchChannelMessage
 * takes buffered ones, which pass the channel tables and leave marks for sounding notes. Channel
 * entries are indexed by slot * 16 + channel. Driver and recorders are shared by the whole
 * process, so the fixture resets them before and after each test.
 */
#include "DriverCalls.h"
#include "DriverState.h"
#include "RecordingDevices.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

using test::RecordingDevices;
using Messages = std::vector<std::uint32_t>;

// Five recording devices in slots 1 to 5 (devices 0 to 4); slot 0 is the
// default device and sends nowhere.
class SlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingDevices::Register(5);
        RecordingDevices::ResetDriver();
    }
    void TearDown() override { RecordingDevices::ResetDriver(); }

    // Opens slot 1 (device 0) and forgets what opening sent.
    static void OpenSlot1()
    {
        // Mask 0x3 has bits 0 and 1 set, so the default device in slot 0 is opened along with slot
        // 1.
        EnableSound16(0x3);
        RecordingDevices::Sent().clear();
    }
};

TEST_F(SlotTest, SlotMessageOpensItsSlotAndSendsUnmarked)
{
    MidiMessage16(0x02403C90, 0);
    // Mask 5 is bits 0 and 2: slot 0 was opened together with the slot that the message names.
    EXPECT_EQ(Driver().outputMask, 5u);
    EXPECT_NE(Driver().slots[0], nullptr);
    EXPECT_NE(Driver().slots[2], nullptr);
    EXPECT_EQ(Driver().slots[1], nullptr);
    EXPECT_EQ(RecordingDevices::SentTo(1), Messages{0x403C90});
    EXPECT_EQ(RecordingDevices::Sent().size(), 1u);
    // An immediate message bypasses the marks for sounding notes, unlike a buffered one.
    EXPECT_EQ(Driver().channels[2 * 16].soundingCount, 0);
}

TEST_F(SlotTest, SlotsFrom32ReachEveryOpenSlot)
{
    // The top bytes 0x21 and 0x20 are 33 and 32. Both reach every open slot, and the slot number
    // itself is stripped before sending.
    for (std::uint32_t message : {0x21403C90u, 0x20403C90u}) {
        EnableSound16(0x0B); // slots 0, 1, 3
        RecordingDevices::Sent().clear();
        MidiMessage16(message, 0);
        EXPECT_EQ(RecordingDevices::SentTo(0), Messages{0x403C90});
        EXPECT_EQ(RecordingDevices::SentTo(2), Messages{0x403C90});
        // Three slots are open but two messages are counted, because slot 0 has no recorder behind
        // it.
        EXPECT_EQ(RecordingDevices::Sent().size(), 2u);
    }
}

TEST_F(SlotTest, BufferedNotesAreShapedByTheChannelTables)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> commands;
        std::uint32_t buffered;
        Messages sent;
    };
    // Transpositions add up: 2 and -1 turn note 0x3C into 0x3D. The value 0xFFE is -2 in 12 bits,
    // so note 1 would become -1 and is dropped, as is 0x7C + 10 = 134. A percentage scales the
    // velocity: 100 at 50 percent is 50 (0x32), and at 200 percent it is held at 127 (0x7F). The
    // filter bits work separately, so 0x02 stops controller 7 but lets controller 10 through.
    const std::vector<Case> cases = {
        {"note 0 is dropped", {}, 0x01400090, {}},
        {"transpositions 2 and -1", {MakeCommandSlotChannel(0x82, 1, 0, 2), MakeCommand12(0x82, 0xFFFFFFFF, 0xFF)},
         0x01643C90, {0x643D90}},
        {"percentage 50", {MakeCommandSlot16(0x85, 1, 50)}, 0x01643C90, {0x323C90}},
        {"full volume keeps velocity", {}, 0x01643C90, {0x643C90}},
        {"percentage above 100 stops at velocity 127", {MakeCommandSlot16(0x85, 1, 200)}, 0x01643C90, {0x7F3C90}},
        {"transposed above 127 is dropped", {MakeCommandSlotChannel(0x82, 1, 0, 10)}, 0x01647C90, {}},
        {"transposed below 1 is dropped", {MakeCommandSlotChannel(0x82, 1, 0, 0xFFE)}, 0x01640190, {}},
        {"filter 0x02 drops volume", {MakeCommandSlotChannel(0x81, 1, 0, 0x02)}, 0x016407B0, {}},
        {"filter 0x02 passes pan", {MakeCommandSlotChannel(0x81, 1, 0, 0x02)}, 0x01640AB0, {0x640AB0}},
        {"filter 0x04 drops pan", {MakeCommandSlotChannel(0x81, 1, 0, 0x04)}, 0x01640AB0, {}},
        {"filter 0x01 drops programs", {MakeCommandSlotChannel(0x81, 1, 0, 0x01)}, 0x010005C0, {}},
        {"filter 0x80 drops everything", {MakeCommandSlotChannel(0x81, 1, 0, 0x80)}, 0x01643C90, {}},
        {"other channels are untouched", {MakeCommandSlotChannel(0x81, 1, 0, 0x80)}, 0x01643C91, {0x643C91}},
        {"empty slot sends nothing", {}, 0x02643C90, {}},
    };
    for (const Case& c : cases) {
        // Filters, transpositions and percentages stay in the driver until they are reset, so
        // every case has to start afresh.
        RecordingDevices::ResetDriver();
        OpenSlot1();
        for (std::uint32_t command : c.commands)
            MidiMessage16(command, 0);
        // Drops whatever the commands themselves sent, so that the buffered message alone is
        // compared.
        RecordingDevices::Sent().clear();
        DispatchChannelMessage(c.buffered);
        // Gathers the messages of all devices, so a stray copy sent to another slot would fail the
        // comparison too.
        Messages sent;
        for (const auto& m : RecordingDevices::Sent())
            sent.push_back(m.message);
        EXPECT_EQ(sent, c.sent) << c.what;
    }
}

TEST_F(SlotTest, TransposedNoteOffClearsTheTransposedMark)
{
    OpenSlot1();
    MidiMessage16(MakeCommandSlotChannel(0x82, 1, 0, 2), 0);
    MidiMessage16(MakeCommand12(0x82, 0xFFFFFFFF, 0xFF), 0);
    RecordingDevices::Sent().clear();
    DispatchChannelMessage(0x01643C90);
    // The mark is kept under the note that sounds, 60 + 2 - 1 = 61, and not under the written note
    // 60.
    EXPECT_TRUE(Driver().channels[16].sounding[61]);
    EXPECT_EQ(Driver().channels[16].soundingCount, 1);
    // The note-off carries the written note 60 and goes through the same transposition. Without
    // that, note 61 would keep sounding and its mark would remain.
    DispatchChannelMessage(0x01003C80);
    EXPECT_EQ(RecordingDevices::SentTo(0), (Messages{0x643D90, 0x003D80}));
    EXPECT_EQ(Driver().channels[16].soundingCount, 0);
}

TEST_F(SlotTest, MutedNotesAreStillMarked)
{
    OpenSlot1();
    MidiMessage16(MakeCommandSlotChannel(0x81, 1, 0, 0x80), 0);
    DispatchChannelMessage(0x01643C90);
    EXPECT_TRUE(RecordingDevices::Sent().empty());
    // Marks follow what was dispatched, not what the device received, so a mark does not prove
    // that the note was heard.
    EXPECT_TRUE(Driver().channels[16].sounding[60]);
}

TEST_F(SlotTest, DeviceVolumeKeepsVelocities)
{
    // Registered again before the slot is opened, so that opening meets devices that answer volume
    // calls. The value they report, 0x80008000, is the one kept in saved.
    RecordingDevices::Register(5, true);
    OpenSlot1();
    EXPECT_EQ(Driver().volumes[1].percentage, kDeviceVolume);
    EXPECT_EQ(Driver().volumes[1].saved, 0x80008000u);
    DispatchChannelMessage(0x01643C90);
    // Velocity 100 arrives unscaled, because kDeviceVolume marks a slot whose volume the device
    // handles itself.
    EXPECT_EQ(RecordingDevices::SentTo(0), Messages{0x643C90});
    // ResetDriver does not touch the volume flag; it takes another Register call to turn it off.
    RecordingDevices::Register(5, false);
}

TEST_F(SlotTest, AllNotesOffSendsFourMessagesPerChannelWithAMark)
{
    OpenSlot1();
    DispatchChannelMessage(0x01643C92);
    RecordingDevices::Sent().clear();
    AllNotesOff16();
    const Messages sent = RecordingDevices::SentTo(0);
    // Each of the 16 channels gets three messages, and the marked note on channel 2 adds its
    // note-off: 16 * 3 + 1 = 49.
    ASSERT_EQ(sent.size(), 16u * 3 + 1);
    // Channels 0 and 1 take the first 2 * 3 = 6 entries, so channel 2 starts at index 6. Its
    // note-off 0x3C82 comes right after controller 0x40 is set to 0 and before controllers 0x78
    // and 0x7B.
    EXPECT_EQ(Messages(sent.begin() + 6, sent.begin() + 10), (Messages{0x40B2, 0x3C82, 0x78B2, 0x7BB2}));
    EXPECT_EQ(Messages(sent.begin(), sent.begin() + 3), (Messages{0x40B0, 0x78B0, 0x7BB0}));
    EXPECT_EQ(Driver().channels[16 + 2].soundingCount, 0);
}

TEST_F(SlotTest, DisableSoundClosesEverySlot)
{
    EnableSound16(0x3F);
    // Mask 0x3F opens six slots, but slot 0 is not a recorder, so five devices count as open.
    EXPECT_EQ(RecordingDevices::OpenCount(), 5);
    EXPECT_EQ(Driver().slotCount, 6);
    DisableSound16();
    EXPECT_EQ(RecordingDevices::OpenCount(), 0);
    EXPECT_EQ(Driver().outputMask, 0u);
    EXPECT_EQ(Driver().soundEnabled, 0);
    for (tagOUTHANDLE* slot : Driver().slots)
        EXPECT_EQ(slot, nullptr);
}

TEST_F(SlotTest, EnableSoundClosesSlotsLeftOutOfTheMask)
{
    EnableSound16(0x7);
    EnableSound16(0x5);
    EXPECT_EQ(Driver().slots[1], nullptr);
    EXPECT_NE(Driver().slots[2], nullptr);
    // Slot 2 is what remains open among the recorders; slot 0 is in the mask as well but does not
    // count here.
    EXPECT_EQ(RecordingDevices::OpenCount(), 1);
    // The closed slot was silenced first.
    EXPECT_EQ(RecordingDevices::SentTo(0).size(), 16u * 3);
}

// A device without its sound card fails every open: it is tried once per
// enabling, not again at every start of the clock or of echo, and tried
// afresh once a mask without it has cleared the mark.
TEST_F(SlotTest, AFailedDeviceIsMarkedAndNotTriedAgainUntilLeftOut)
{
    RecordingDevices::SetFailing(0x2); // device 1, slot 2
    EnableSound16(0x7);
    EXPECT_NE(Driver().slots[1], nullptr);
    EXPECT_EQ(Driver().slots[2], nullptr);
    // Failures are reported by slot and not by device: device 1 sits in slot 2, which is bit 2, or
    // 0x4.
    EXPECT_EQ(GetFailedOutputSlots16(), 0x4u);
    // Remembered so that the second enabling and the start of echo can be shown to add no attempt.
    const int attempts = RecordingDevices::OpenAttempts();
    EnableSound16(0x7);
    EXPECT_EQ(StartEcho16(0, 0x7), 1) << "echo goes on without the failed device";
    StopEcho16();
    EXPECT_EQ(RecordingDevices::OpenAttempts(), attempts);

    RecordingDevices::SetFailing(0);
    // The device would open again by now, but the mark goes away through this mask, which leaves
    // slot 2 out. The next mask can then try it afresh.
    EnableSound16(0x3);
    EXPECT_EQ(GetFailedOutputSlots16(), 0u);
    EnableSound16(0x7);
    EXPECT_NE(Driver().slots[2], nullptr);
    EXPECT_EQ(GetFailedOutputSlots16(), 0u);
}

TEST_F(SlotTest, MetronomeMovesToTheFirstOpenSlot)
{
    MidiMessage16(0x8A000000 | 7 << 8, 0);
    EnableSound16(0x6);
    // Mask 0x6 opens slots 1 and 2, and the lower one takes the metronome.
    EXPECT_EQ(Driver().metronomeSlot, 1);
    EXPECT_EQ(Driver().accentOn, 0x782A99u);
    MidiMessage16(0x8E000000 | 50 << 8, 0);
    // Note 50 is 0x32, placed above the note-off status 0x89, so the accent's note-off follows the
    // newly chosen note.
    EXPECT_EQ(Driver().accentOff, 0x3289u);
}

TEST_F(SlotTest, CommandsOutsideTheDataModelChangeNothing)
{
    OpenSlot1();
    // A full copy of the state from before the commands, to compare with afterwards.
    const DriverState before = Driver();
    // The operands lie just or far outside their ranges: slots from 32 up, slot channels from 32 *
    // 16 = 512 up, a meter with numerator 0, and a denominator exponent of 16. The remaining
    // entries are command words that must have no effect either.
    const std::uint32_t ignored[] = {
        MakeCommandSlot16(0x85, 255, 50), MakeCommandSlot16(0x83, 40, 50), MakeCommandSlot16(0x84, 32, 50),
        0x81000000 | 512 << 12 | 0x80,    0x82000000 | 600 << 12 | 3,       MakeCommand24(0x93, 0 << 16 | 2 << 8),
        MakeCommand24(0x93, 3 << 16 | 16 << 8), 0xA0000000, 0x80000001, 0xFF000000};
    // Slot 255 does not fit its field and arrives as 0x7F, which is still out of range; the value
    // 50 is the 0x32 at the end.
    EXPECT_EQ(ignored[0], 0x857F0032u);
    for (std::uint32_t command : ignored)
        MidiMessage16(command, 0);
    EXPECT_EQ(Driver().volumes[1].percentage, before.volumes[1].percentage);
    EXPECT_EQ(Driver().volumes[1].left, before.volumes[1].left);
    EXPECT_EQ(Driver().numerator, before.numerator);
    EXPECT_EQ(Driver().denominator, before.denominator);
    EXPECT_EQ(Driver().unitsPerMeasure, before.unitsPerMeasure);
    EXPECT_TRUE(RecordingDevices::Sent().empty());
}

TEST_F(SlotTest, ResetClearsTheChannelTables)
{
    OpenSlot1();
    MidiMessage16(MakeCommandSlotChannel(0x81, 1, 3, 0x80), 0);
    MidiMessage16(MakeCommandSlotChannel(0x82, 1, 3, 5), 0);
    MidiMessage16(MakeCommandSlot16(0x85, 1, 50), 0);
    MidiMessage16(0x86000000, 0);
    EXPECT_EQ(Driver().channels[16 + 3].filter, 0);
    EXPECT_EQ(Driver().channels[16 + 3].transposition, 0);
    // Reset puts the percentage back to full volume and not to 0, which would silence the slot.
    EXPECT_EQ(Driver().volumes[1].percentage, kFullVolume);
}

TEST_F(SlotTest, ReaddressingMovesBufferedRecordsToAnotherSlotChannel)
{
    setenv("JX_NOT_IMPLEMENTED", "ignore", 1);
    const std::uint64_t h = AllocCircularBuffer16(40);
    tagCBUFEVENT e;
    e.forwardMessage = 0x01403C92;
    e.backwardMessage = 0x01003C82;
    PutEvent16(h, &e);
    e.forwardMessage = 0x01403C93;
    PutEvent16(h, &e);
    e.forwardMessage = 0x80000000;
    PutEvent16(h, &e);
    // The handle is the buffer's address as an integer. Readdressing works on the buffer that is
    // playing, so it has to be set by hand here.
    Driver().playingBuffer = reinterpret_cast<tagCBUF*>(static_cast<std::uintptr_t>(h));
    // Forward and backward messages are both moved: slot 1, channel 2 becomes slot 4, channel 5,
    // so 0x01403C92 turns into 0x04403C95.
    MidiMessage16(MakeCommand12(0x9C, MakeSlotChannel(1, 2), MakeSlotChannel(4, 5)), 0);
    // Aimed at the marker 0x80000000: below its top bit it is all zeros and would pass for slot 0,
    // channel 0.
    MidiMessage16(MakeCommand12(0x9C, MakeSlotChannel(0, 0), MakeSlotChannel(3, 3)), 0);
    tagCBUFEVENT got;
    ASSERT_TRUE(GetEvent16(h, &got));
    EXPECT_EQ(got.forwardMessage, 0x04403C95u);
    EXPECT_EQ(got.backwardMessage, 0x04003C85u);
    ASSERT_TRUE(GetEvent16(h, &got));
    EXPECT_EQ(got.forwardMessage, 0x01403C93u);
    ASSERT_TRUE(GetEvent16(h, &got));
    EXPECT_EQ(got.forwardMessage, 0x80000000u) << "the clock-reset marker is no slot message";
    // Freeing the buffer that is playing must also clear playingBuffer, or the driver would keep a
    // dangling pointer.
    FreeCircularBuffer16(h);
    EXPECT_EQ(Driver().playingBuffer, nullptr);
    unsetenv("JX_NOT_IMPLEMENTED");
}

} // namespace
} // namespace jx
