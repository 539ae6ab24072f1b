// An instrument as the MIDI model plays it: the setters that keep the
// router in step, the values it takes from a track, what it sends, and its
// undoable program and controller edits.
#include "CMidi.h"
#include "CMidiInstrumentRef.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/SkeletonFixture.h"
#include "Skeleton/CStaff.h"
#include "Support/InstrumentFakes.h"
#include "Tables/CMidiInstrumentList.h"

#include <vector>

namespace jx::test {
namespace {

// Plays single instruments against a router, a message output and track events that only record
// what reaches them. Most tests put a playing reference around a listed instrument, call it, and
// compare the instrument's stored values with what the router or the outputs received. The two can
// differ: a stored value may stand for "as the staff entry says", while the router is given the
// resolved number. Edits go through the transaction, and the undo count shows whether a step was
// made.
class MidiInstrumentRef : public SkeletonFixture {
protected:
    // The staff entry gets a program and a transposition that differ from 0, so a value taken from
    // it can be told from a default. Tests rely on 40 and -12 as the values that are stored as
    // "the staff's".
    MidiInstrumentRef()
    {
        history.SetDocument(&document);
        midi.SetDocument(&document);
        ScoreVoiceEntry& entry = score.GetVoiceTable().EntryAt(Staff(0).GetVoiceTableIndex());
        entry.program = 40;
        entry.transposition = -12;
    }

    CMidiInstrumentList& List() { return document.GetMidiInstruments(); }
    TListedInstrument& Free(int port, int channel)
    {
        TListedInstrument& made = *List().NewInstrument();
        made.SetPort(port);
        made.SetChannel(channel);
        return made;
    }
    // The part is made with the first track, so tests that need no track run on a model without
    // parts.
    CMidiTrack& AddTrack()
    {
        if (midi.GetPartCount() == 0)
            midi.InsertNewPart(0);
        auto* track = new CMidiTrack(document.NextObjectId(), false);
        midi.GetPart(0)->AppendTrack(track);
        return *track;
    }
    // Packs a driver message: command in the top byte, then the port, the channel from bit 12 and
    // the value in the low twelve bits. Driver(129, 0, 3, 128) is 0x81003080. Nothing is masked,
    // so a value above 0xFFF would spill into the channel.
    static std::uint32_t Driver(std::uint32_t command, int port, int channel, std::uint32_t value)
    {
        return command << 24 | static_cast<std::uint32_t>(port) << 16 | static_cast<std::uint32_t>(channel) << 12 |
               value;
    }

    COperationHistory history;
    CEditTransaction transaction{&document, &history, document.GetIdCounter()};
    CRecordingOutputRouter router;
    CRecordingMidiMessages messages;
    CFakeTrackEvents events;
    CMidi midi;
};

TEST_F(MidiInstrumentRef, TranspositionEqualToTheStaffEntryIsStoredAsStaff)
{
    TListedInstrument& instrument = *List().GetStaffInstrument(Staff(0), 0);
    CMidiInstrumentRef playing(instrument);
    playing.SetTransposition(-12);
    // 100 is the stored mark for "same as the staff entry"; the getter resolves it to -12, and the
    // router must never see the 100 itself.
    EXPECT_EQ(instrument.Sound().m_nTransposition, 100);
    EXPECT_EQ(instrument.GetTransposition(), -12);
    playing.SetTransposition(5);
    EXPECT_EQ(instrument.Sound().m_nTransposition, 5);
    EXPECT_EQ(Staff(0).VoiceInstrument(0).m_nTransposition, 5) << "the staff voice's record is the instrument's";
    EXPECT_EQ(router.log, "transposition -12;transposition 5;") << "the channel gets semitones";
}

TEST_F(MidiInstrumentRef, SoloOnAnotherChannelSendsTheMutedFlag)
{
    TListedInstrument& solo = Free(0, 2);
    TListedInstrument& other = Free(0, 3);
    // Another instrument's solo and the instrument's own mute yield the same flag, 128, and it
    // disappears again when the solo ends.
    solo.SetSolo(true);
    CMidiInstrumentRef(other).SendChannelFlags();
    solo.SetSolo(false);
    CMidiInstrumentRef(other).SendChannelFlags();
    other.SetMute(true);
    CMidiInstrumentRef(other).SendChannelFlags();
    EXPECT_EQ(messages.driver,
              (std::vector<std::uint32_t>{Driver(129, 0, 3, 128), Driver(129, 0, 3, 0), Driver(129, 0, 3, 128)}));
}

TEST_F(MidiInstrumentRef, SetupGoesOutInOrderOnItsPortAndChannel)
{
    TListedInstrument& instrument = Free(2, 5);
    instrument.SetProgram(10);
    // Written straight into the record, not through the playing reference, so the router's log
    // holds only the pan and volume set below.
    instrument.Sound().m_nTransposition = -3;
    CMidiInstrumentRef playing(instrument);
    playing.SetPan(20);
    playing.SetVolume(90);
    playing.SendSetup();
    const std::uint32_t port = 2u << 24;
    // The order matters: controller 121 resets the channel's controllers first, then come program,
    // transposition, pan and volume. In the short messages the port is the top byte and the value
    // the third, so pan 20 is 20 << 16.
    EXPECT_EQ(messages.immediate, (std::vector<std::uint32_t>{
                                      port | 0xB5 | 121 << 8,
                                      port | 0xC5 | 10 << 8,
                                      Driver(130, 2, 5, 0xFFD),   // -3 in twelve bits
                                      port | 0xB5 | 10 << 8 | 20 << 16,
                                      port | 0xB5 | 7 << 8 | 90 << 16,
                                  }));
    EXPECT_EQ(messages.driver, (std::vector<std::uint32_t>{Driver(129, 2, 5, 4 | 2)}));
    EXPECT_EQ(router.log, "pan 20;volume 90;");

    // Emptied so that only the two messages sent next are compared: controllers 123 and 64, both
    // with value 0.
    messages.immediate.clear();
    playing.SendAllNotesOff();
    playing.SendSustainOff();
    EXPECT_EQ(messages.immediate, (std::vector<std::uint32_t>{port | 0xB5 | 123 << 8, port | 0xB5 | 64 << 8}));
}

TEST_F(MidiInstrumentRef, TrackValuesAtATickComeFromTheInstrumentsOwnEvents)
{
    TListedInstrument& instrument = Free(0, 1);
    // Port and channel are the same as the first instrument's, so only the instrument recorded
    // with each event can tell them apart.
    TListedInstrument& other = Free(0, 1);
    CMidiTrack& track = AddTrack();
    events.Add(track, {0, kMidiStatusController, 10, 0x2000, &instrument});
    events.Add(track, {50, kMidiStatusController, 10, 0x3F80, &other});
    events.Add(track, {200, kMidiStatusController, 10, 0x0000, &instrument});
    events.Add(track, {0, kMidiStatusProgramChange, 0, 33, &instrument});
    events.Add(track, {60, kMidiStatusProgramChange, 0, 0, &instrument, true});

    CMidiInstrumentRef playing(instrument);
    // Starts away from the expected 64, so that value can only come from the track. At tick 100
    // the instrument's own event at 0 counts: the one at 50 belongs to the other instrument, and
    // the one at 200 is still to come. 0x2000 >> 7 is 64.
    playing.SetPan(5);
    playing.UpdatePan(&track, 100);
    EXPECT_EQ(instrument.GetPan(), 64) << "0x2000 in fourteen bits is the middle";
    EXPECT_FALSE(instrument.IsPanSet());
    playing.UpdateVolume(&track, 100);
    EXPECT_EQ(instrument.GetVolume(), 100) << "no volume controller: the default";

    playing.UpdateCurrentProgram(&track, 10);
    EXPECT_EQ(instrument.currentProgram, 33);
    // The change at 60 is marked as following the instrument, so 255 is stored instead of its
    // value 0.
    playing.UpdateCurrentProgram(&track, 100);
    EXPECT_EQ(instrument.currentProgram, 255) << "the last one follows the instrument";

    // Without a track the values stay as they were.
    playing.UpdatePan(nullptr, 100);
    EXPECT_EQ(instrument.GetPan(), 64);
}

TEST_F(MidiInstrumentRef, RouterStateIsReadBack)
{
    TListedInstrument& instrument = *List().GetStaffInstrument(Staff(0), 1);
    instrument.SetPort(1);
    instrument.SetChannel(6);
    // States are looked up by port and channel. The -12 read back equals the staff entry's
    // transposition, so it is stored as 100, just as the setter would do.
    router.states[{1, 6}] = {.program = 12, .volume = 80, .pan = 30, .transposition = -12};
    CMidiInstrumentRef(instrument).ReadRouterState();
    EXPECT_EQ(instrument.GetCurrentProgram(), 12);
    EXPECT_EQ(instrument.GetVolume(), 80);
    EXPECT_EQ(instrument.GetPan(), 30);
    EXPECT_EQ(instrument.Sound().m_nTransposition, 100);

    CMidiInstrumentRef(instrument).SetCurrentProgram(255);
    EXPECT_EQ(router.log, "program 40;") << "no current program: the staff entry's";
}

TEST_F(MidiInstrumentRef, ChangeProgramIsOneStepOnlyWhenItChanges)
{
    TListedInstrument& free = Free(0, 0);
    // A new instrument already has program 0, so no step may be recorded.
    CMidiInstrumentRef(free).ChangeProgram(transaction, 0);
    EXPECT_EQ(history.GetUndoCount(), 0);

    CMidiInstrumentRef(free).ChangeProgram(transaction, 19);
    EXPECT_EQ(free.GetProgram(), 19);
    ASSERT_EQ(history.GetUndoCount(), 1);
    history.Undo();
    EXPECT_EQ(free.GetProgram(), 0);

    TListedInstrument& staffVoice = *List().GetStaffInstrument(Staff(0), 2);
    CMidiInstrumentRef(staffVoice).ChangeProgram(transaction, 41);
    EXPECT_EQ(Staff(0).VoiceInstrument(2).m_nProgram, 41);
    // Going from 41 to the entry's own 40 is a real change and makes a step, even though what gets
    // stored is 255. The count of 2 covers just the staff voice's edits, as the earlier step was
    // undone.
    CMidiInstrumentRef(staffVoice).ChangeProgram(transaction, 40);
    EXPECT_EQ(Staff(0).VoiceInstrument(2).m_nProgram, 255) << "the entry's program is stored as the staff's";
    EXPECT_EQ(history.GetUndoCount(), 2);
}

TEST_F(MidiInstrumentRef, SetControllerAtNeverChangesALaterEvent)
{
    TListedInstrument& instrument = Free(0, 0);
    TListedInstrument& other = Free(0, 0);
    CMidiTrack& blocked = AddTrack();
    CMidiTrack& present = AddTrack();
    CMidiTrack& unused = AddTrack();
    // Three situations at tick 100: in the first track the instrument's own event comes later, so
    // one is inserted; in the second it lies on the tick and is changed; in the third the
    // instrument has no event, and the track is left alone.
    events.Add(blocked, {100, kMidiStatusController, 7, 10, &other});
    events.Add(blocked, {200, kMidiStatusController, 7, 20, &instrument});
    events.Add(present, {100, kMidiStatusController, 7, 30, &other});
    events.Add(present, {100, kMidiStatusController, 7, 40, &instrument});
    events.Add(unused, {100, kMidiStatusController, 7, 50, &other});

    CMidiInstrumentRef(instrument).SetControllerAt(transaction, 100, 7, 99);
    EXPECT_EQ(events.log, "insert in " + std::to_string(blocked.GetId()) + " at 100;change at 100;");
    // Index 2, because the inserted event now stands between the other instrument's event at 100
    // and this one at 200.
    EXPECT_EQ(events.tracks[&blocked][2]->value, 20) << "the event after the tick keeps its value";
    EXPECT_EQ(events.tracks[&present][1]->value, 99);
    EXPECT_EQ(events.tracks[&present][0]->value, 30);
}

TEST_F(MidiInstrumentRef, SetControllerAtNeedsADocumentsRendition)
{
    // A list without a document. The event lies exactly on the tick and its value would change
    // from 1 to 2, so only the missing document can explain that nothing happens.
    CMidiInstrumentList own(nullptr);
    TListedInstrument& instrument = own.Add(std::make_unique<TListedInstrument>());
    CMidiTrack& track = AddTrack();
    events.Add(track, {0, kMidiStatusController, 7, 1, &instrument});
    CMidiInstrumentRef(instrument).SetControllerAt(transaction, 0, 7, 2);
    EXPECT_EQ(events.log, "");
    EXPECT_EQ(history.GetUndoCount(), 0);
}

} // namespace
} // namespace jx::test
