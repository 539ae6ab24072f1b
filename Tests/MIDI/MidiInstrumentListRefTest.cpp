// The instrument list as the MIDI model uses it: channel allocation through
// the router, the instrument of a drawn note, the clean-up of unused
// instruments, and the state of all instruments before playback.
#include "CMidi.h"
#include "CMidiInstrumentListRef.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/SkeletonFixture.h"
#include "Skeleton/CStaff.h"
#include "Support/InstrumentFakes.h"

namespace jx::test {
namespace {

// Sets up a document, its undo history and a MIDI model, with recording fakes in place of the
// output router, the message output and the track events. Tests fill the document's instrument
// list, act through a short-lived list reference or the model itself, and then read the list, the
// undo count and the fakes' logs. Models with a list of their own and no document cover the other
// way a list can exist. The list holds the state, so a new reference sees what an earlier one
// changed.
class MidiInstrumentListRef : public SkeletonFixture {
protected:
    // The part is inserted here because AddTrack appends to part 0 without checking for it.
    MidiInstrumentListRef()
    {
        history.SetDocument(&document);
        midi.SetDocument(&document);
        midi.InsertNewPart(0);
    }

    CMidiInstrumentList& List() { return document.GetMidiInstruments(); }
    CMidiInstrumentListRef Ref() { return CMidiInstrumentListRef(List()); }
    // Makes an instrument that belongs to no staff. The result of NewInstrument can be
    // dereferenced because this list has a document; a list without one returns null.
    TListedInstrument& Free(int port, int channel)
    {
        TListedInstrument& made = *List().NewInstrument();
        made.SetPort(port);
        made.SetChannel(channel);
        return made;
    }
    CMidiTrack& AddTrack()
    {
        auto* track = new CMidiTrack(document.NextObjectId(), false);
        midi.GetPart(0)->AppendTrack(track);
        return *track;
    }

    // Members are destroyed in reverse order: the model goes first, while the fakes, the
    // transaction and the history still exist. The transaction takes the history's address, so it
    // must come after it.
    COperationHistory history;
    CEditTransaction transaction{&document, &history, document.GetIdCounter()};
    CRecordingOutputRouter router;
    CRecordingMidiMessages messages;
    CFakeTrackEvents events;
    CMidi midi;
};

TEST_F(MidiInstrumentListRef, AllocationSortsAndAssignsOnlyWhenAChannelWaits)
{
    // Created against the port order, port 1 before port 0, so that sorting visibly swaps the two
    // entries.
    TListedInstrument& later = Free(1, 0);
    TListedInstrument& earlier = Free(0, 5);
    EXPECT_TRUE(Ref().AllocateChannels());
    EXPECT_EQ(&List().GetAt(0), &later) << "nothing waited: no sorting";
    EXPECT_EQ(router.log, "");

    // Adding a use is what makes an instrument wait for a channel; the allocation then sorts,
    // assigns through the router and clears the mark.
    earlier.AddUse(false);
    EXPECT_TRUE(earlier.allocationPending);
    EXPECT_TRUE(midi.AllocateChannels());
    EXPECT_EQ(&List().GetAt(0), &earlier);
    EXPECT_FALSE(earlier.allocationPending);
    EXPECT_EQ(router.log, "assign;");

    later.allocationPending = true;
    router.known.insert(&earlier);
    // A refused allocation must leave the mark standing, so that the instrument still counts as
    // waiting.
    EXPECT_FALSE(Ref().AllocateChannels()) << "the router knows the list's instruments already";
    EXPECT_TRUE(later.allocationPending);
}

TEST_F(MidiInstrumentListRef, AllocationWithoutDocumentSucceeds)
{
    CMidi clipboard;
    clipboard.SetOwnInstrumentList(std::make_unique<CMidiInstrumentList>(nullptr));
    CMidiInstrumentList& own = *clipboard.GetInstrumentList();
    EXPECT_EQ(own.GetMidi(), &clipboard);
    // The instrument waits for a channel, yet without a document the call reports success and
    // never reaches the router.
    own.Add(std::make_unique<TListedInstrument>()).allocationPending = true;
    EXPECT_TRUE(clipboard.AllocateChannels());
    EXPECT_EQ(router.log, "");
    EXPECT_EQ(own.NewInstrument(), nullptr) << "no document, no new instruments";
}

TEST_F(MidiInstrumentListRef, StoppingReleasesTheSustainOfEveryInstrument)
{
    CMidi clipboard;
    clipboard.SetOwnInstrumentList(std::make_unique<CMidiInstrumentList>(nullptr));
    for (int channel : {2, 5}) {
        auto instrument = std::make_unique<TListedInstrument>();
        instrument->SetChannel(channel);
        clipboard.GetInstrumentList()->Add(std::move(instrument));
    }
    clipboard.Stop();
    // The lowest byte is the controller status with the channel, 0xB0 + 2 = 0xB2; the next is the
    // controller number, and the value byte above it stays 0.
    EXPECT_EQ(messages.immediate, (std::vector<std::uint32_t>{0xB2 | 64 << 8, 0xB5 | 64 << 8}))
        << "controller 64 at 0 on each instrument's channel, even with nothing playing";
}

TEST_F(MidiInstrumentListRef, AChannelsNewInstrumentIsFixedOnTheFirstEnabledPort)
{
    router.firstDevice = 2;
    router.percussion.insert({2, 9});
    // 0x109 has a bit above the channel number: 9 is stored, and the percussion lookup uses port 2
    // with that 9 as well.
    const struct {
        int channel;
        int stored;
        bool percussion;
    } cases[] = {{9, 9, true}, {3, 3, false}, {0x109, 9, true}};
    for (const auto& c : cases) {
        TListedInstrument* made = midi.NewInstrumentForChannel(c.channel);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(List().Contains(made));
        EXPECT_EQ(made->GetPort(), 2);
        EXPECT_EQ(made->GetChannel(), c.stored) << c.channel;
        EXPECT_EQ(made->IsPercussion(), c.percussion) << c.channel;
        EXPECT_EQ(made->GetProgram(), 0);
        EXPECT_EQ(made->GetTransposition(), 0);
        EXPECT_TRUE(made->vst) << "the router keeps its port and channel";
    }
    CMidi clipboard;
    clipboard.SetOwnInstrumentList(std::make_unique<CMidiInstrumentList>(nullptr));
    EXPECT_EQ(clipboard.NewInstrumentForChannel(1), nullptr) << "no document, no new instruments";
}

TEST_F(MidiInstrumentListRef, TrackWithoutStaffFindsItsChannelKeptInRange)
{
    CMidiTrack& track = AddTrack();
    TListedInstrument& fifteen = Free(0, 15);
    TListedInstrument& sixteen = Free(0, 16);
    TListedInstrument& zero = Free(0, 0);
    // The upper limit is not a plain clamp: 16 is accepted as it stands, while 20 comes down to
    // 15. Negative channels become 0. Finding an existing instrument is no edit, so the undo count
    // stays at 0.
    EXPECT_EQ(Ref().GetTrackInstrument(transaction, track, 20, 0, false), &fifteen);
    EXPECT_EQ(Ref().GetTrackInstrument(transaction, track, 16, 0, false), &sixteen);
    EXPECT_EQ(Ref().GetTrackInstrument(transaction, track, -3, 0, false), &zero);
    EXPECT_EQ(history.GetUndoCount(), 0);
}

TEST_F(MidiInstrumentListRef, MissingChannelInstrumentIsInsertedAsAStep)
{
    CMidiTrack& track = AddTrack();
    router.firstDevice = 3;
    // With no instrument on channel 9, one is made from the arguments, on the router's first
    // device as port. Its insertion can be undone, and asking again returns the same instrument
    // instead of adding a second.
    TListedInstrument* made = Ref().GetTrackInstrument(transaction, track, 9, 25, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetChannel(), 9);
    EXPECT_EQ(made->GetPort(), 3);
    EXPECT_EQ(made->GetProgram(), 25);
    EXPECT_TRUE(made->IsPercussion());
    EXPECT_EQ(made->Sound().m_nTransposition, 0);
    EXPECT_EQ(history.GetUndoCount(), 1);
    EXPECT_EQ(Ref().GetTrackInstrument(transaction, track, 9, 25, true), made);
    history.Undo();
    EXPECT_EQ(List().GetCount(), 0u);
}

TEST_F(MidiInstrumentListRef, StaffTrackTakesTheStaffVoicesInstrument)
{
    CMidiTrack& track = AddTrack();
    // Once the track is a staff's partner, the channel argument selects one of the staff's voices,
    // kept within 0 to 3: 9 gives voice 3 and -1 gives voice 0.
    Staff(0).SetMidiPartner(&track);
    TListedInstrument* third = Ref().GetTrackInstrument(transaction, track, 2, 0, false);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetStaff(), &Staff(0));
    EXPECT_EQ(third->voice, 2);
    EXPECT_EQ(Ref().GetTrackInstrument(transaction, track, 9, 0, false)->voice, 3);
    EXPECT_EQ(Ref().GetTrackInstrument(transaction, track, -1, 0, false)->voice, 0);
    EXPECT_EQ(Ref().GetTrackInstrument(transaction, track, 2, 0, false), third);
    // The model and its track are destroyed before the base fixture, so the staff must let go of
    // the track while both exist.
    Staff(0).SetMidiPartner(nullptr);
}

TEST_F(MidiInstrumentListRef, UnusedInstrumentsGoInOneStepButNeverTheDrums)
{
    // The drum instrument has no use added either; it survives because it is the list's drum
    // instrument.
    TListedInstrument& drums = *List().GetDrumInstrument();
    TListedInstrument& used = Free(0, 1);
    used.AddUse(true);
    Free(0, 2).name = "unused";
    Free(0, 3);
    // Both unused instruments go in a single step, so one undo brings the count from 2 back to 4.
    Ref().DeleteUnusedInstruments(transaction);
    ASSERT_EQ(List().GetCount(), 2u);
    EXPECT_EQ(&List().GetAt(0), &drums);
    EXPECT_EQ(&List().GetAt(1), &used);
    EXPECT_EQ(List().GetDrumInstrument(), &drums);
    EXPECT_EQ(history.GetUndoCount(), 1);

    history.Undo();
    ASSERT_EQ(List().GetCount(), 4u);
    bool restored = false;
    // Searched for by name and channel, because the place it returns to is not part of the
    // expectation.
    for (std::size_t i = 0; i < List().GetCount(); ++i)
        restored = restored || (List().GetAt(i).name == "unused" && List().GetAt(i).GetChannel() == 2);
    EXPECT_TRUE(restored) << "the instrument comes back with its name and channel";
}

TEST_F(MidiInstrumentListRef, PlaybackStateComesFromTheLastTrackUsingEachInstrument)
{
    TListedInstrument& shared = Free(0, 1);
    TListedInstrument& idle = Free(0, 2);
    CMidiTrack& first = AddTrack();
    CMidiTrack& second = AddTrack();
    // Controller values have fourteen bits with the familiar seven on top: 90 << 7 reads back as
    // 90. Both tracks set controller 10, and the second one wins.
    events.Add(first, {0, kMidiStatusController, 10, 10 << 7, &shared});
    events.Add(second, {0, kMidiStatusController, 10, 90 << 7, &shared});
    events.Add(second, {0, kMidiStatusController, 7, 70 << 7, &shared});
    shared.AddUse(false);
    idle.StorePan(5, true);

    Ref().UpdateAtTime(480);
    EXPECT_EQ(shared.GetPan(), 90);
    EXPECT_EQ(shared.GetVolume(), 70);
    EXPECT_EQ(idle.GetPan(), 5) << "no channel event uses it";

    Ref().SendSetupAll();
    EXPECT_EQ(messages.immediate.size(), 5u) << "only the instrument in use";
    // Unlike the setup, this reaches the idle instrument too: five messages plus one for each of
    // the two instruments make seven.
    Ref().SendSustainOffAll();
    EXPECT_EQ(messages.immediate.size(), 7u);
}

} // namespace
} // namespace jx::test
