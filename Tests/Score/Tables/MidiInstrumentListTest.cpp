// The document's instrument list and its entries: ids, the drum and solo
// instruments, values resolved through a staff's voice-table entry, the
// console's mute state and the allocation order.
#include "Skeleton/SkeletonFixture.h"
#include "Skeleton/CStaff.h"
#include "Tables/CMidiInstrumentList.h"

namespace jx::test {
namespace {

// Gives staff 0 a voice-table entry with program 40 and transposition -12, values unlike the zeros
// of an instrument without a staff, so a test can tell which of the two a getter used.
class MidiInstrumentList : public SkeletonFixture {
protected:
    MidiInstrumentList()
    {
        ScoreVoiceEntry& entry = score.GetVoiceTable().EntryAt(Staff(0).GetVoiceTableIndex());
        entry.program = 40;
        entry.transposition = -12;
        entry.percussion = false;
    }

    CMidiInstrumentList& List() { return document.GetMidiInstruments(); }
    // Makes an instrument that belongs to the list but to no staff, so its values come from itself
    // alone.
    TListedInstrument& Free(int port, int channel)
    {
        TListedInstrument& made = *List().NewInstrument();
        made.SetPort(port);
        made.SetChannel(channel);
        return made;
    }
};

TEST_F(MidiInstrumentList, AddingTwiceKeepsOneEntryAndGivesIdsOnce)
{
    TListedInstrument& added = List().Add(std::make_unique<TListedInstrument>());
    EXPECT_EQ(added.id, document.GetLastObjectId()) << "no id: the document's next";
    EXPECT_EQ(added.list, &List());
    // This second unique_ptr wraps an object the list already owns. Add has to give up that
    // ownership and return the existing entry, or the object would be deleted twice.
    TListedInstrument& again = List().Add(std::unique_ptr<TListedInstrument>(&added));
    EXPECT_EQ(&again, &added);
    EXPECT_EQ(List().GetCount(), 1u);
    EXPECT_EQ(List().FindById(added.id), &added);

    // An instrument that brings its own id keeps it; only one without an id draws the document's
    // next.
    auto withId = std::make_unique<TListedInstrument>();
    withId->id = 900;
    EXPECT_EQ(List().Add(std::move(withId)).id, 900);
    EXPECT_EQ(List().FindById(901), nullptr);
}

TEST_F(MidiInstrumentList, DrumInstrumentIsMadeOnce)
{
    TListedInstrument* drums = List().GetDrumInstrument();
    ASSERT_NE(drums, nullptr);
    EXPECT_EQ(drums->name, "Percussion");
    EXPECT_TRUE(drums->IsPercussion());
    EXPECT_EQ(drums->Sound().m_nProgram, 0);
    EXPECT_EQ(drums->Sound().m_nTransposition, 0);
    EXPECT_EQ(List().GetDrumInstrument(), drums);
    EXPECT_EQ(List().GetCount(), 1u);

    CMidiInstrumentList own(nullptr);
    EXPECT_EQ(own.GetDrumInstrument(), nullptr) << "no document, no instruments";
}

TEST_F(MidiInstrumentList, StaffEntryGivesWhatTheInstrumentLeavesToIt)
{
    TListedInstrument& voice = *List().GetStaffInstrument(Staff(0), 1);
    EXPECT_EQ(voice.GetStaff(), &Staff(0));
    EXPECT_EQ(voice.GetProgram(), 40);
    EXPECT_EQ(voice.GetTransposition(), -12);
    voice.SetProgram(0);
    EXPECT_EQ(voice.GetProgram(), 0);
    EXPECT_EQ(Staff(0).GetVoiceProgram(1), 0) << "it sounds with the staff voice's record";
    // A transposition equal to the entry's is stored as 100, which leaves the value to the staff,
    // while -11 differs from -12 and is stored as it is. The free instrument below has no entry to
    // match, so its 0 stays 0.
    EXPECT_EQ(voice.StoredTransposition(-12), 100);
    EXPECT_EQ(voice.StoredTransposition(-11), -11);
    voice.currentProgram = 7;
    EXPECT_EQ(voice.GetCurrentProgram(), 7);

    score.GetVoiceTable().EntryAt(Staff(0).GetVoiceTableIndex()).percussion = true;
    voice.percussion = false;
    EXPECT_TRUE(voice.IsPercussion()) << "a staff's instrument takes the entry's flag";
    EXPECT_EQ(List().GetStaffInstrument(Staff(0), 1), &voice);
    // Voice 4 has no instrument; the tests here obtain voices 0, 1 and 3.
    EXPECT_EQ(List().GetStaffInstrument(Staff(0), 4), nullptr);

    TListedInstrument& free = Free(0, 0);
    EXPECT_EQ(free.GetProgram(), 0);
    EXPECT_EQ(free.GetTransposition(), 0);
    EXPECT_EQ(free.StoredTransposition(0), 0);
    EXPECT_FALSE(free.IsPercussion());
}

TEST_F(MidiInstrumentList, StaffNameIsTheInstrumentsName)
{
    TListedInstrument& voice = *List().GetStaffInstrument(Staff(0), 0);
    // The name is stored through to the staff, so both getters see it.
    voice.SetName("Viola");
    EXPECT_EQ(Staff(0).GetName(), "Viola");
    EXPECT_EQ(voice.GetName(), "Viola");
    EXPECT_EQ(voice.GetChannelKey(), 0);
    TListedInstrument& free = Free(0, 6);
    free.SetName("Lead");
    EXPECT_EQ(free.GetName(), "Lead");
    EXPECT_EQ(free.GetChannelKey(), 6);
}

// Mute state belongs to the pair of port and channel, not to the instrument: the second instrument
// can lift a mute that the first one set, and port 1 is untouched by port 0.
TEST_F(MidiInstrumentList, MutingReachesEveryInstrumentOnTheChannelAndPort)
{
    TListedInstrument& first = Free(0, 4);
    TListedInstrument& second = Free(0, 4);
    TListedInstrument& otherPort = Free(1, 4);
    first.SetMute(true);
    EXPECT_TRUE(second.IsMuted());
    EXPECT_FALSE(otherPort.IsMuted());
    second.SetMute(false);
    EXPECT_FALSE(first.IsMuted());
}

// The mute of the other channels follows from the solo, so their flags return to 0 once it is
// cleared. An instrument sharing the solo's channel counts as solo too and may clear it.
TEST_F(MidiInstrumentList, SoloMutesEveryOtherChannel)
{
    TListedInstrument& solo = Free(0, 2);
    TListedInstrument& sameChannel = Free(0, 2);
    TListedInstrument& other = Free(0, 3);
    solo.SetSolo(true);
    EXPECT_TRUE(sameChannel.IsSolo());
    EXPECT_FALSE(sameChannel.IsMuted());
    EXPECT_TRUE(other.IsMuted());
    EXPECT_EQ(other.GetChannelFlags(), TListedInstrument::kFlagMuted);
    other.SetSolo(false);
    EXPECT_EQ(List().GetSolo(), &solo) << "clearing on another channel changes nothing";
    sameChannel.SetSolo(false);
    EXPECT_EQ(List().GetSolo(), nullptr);
    EXPECT_EQ(other.GetChannelFlags(), 0u);

    // A local object outside the list is refused; keeping it would leave the list with a pointer
    // that dies with this test.
    TListedInstrument stranger;
    List().SetSolo(&stranger);
    EXPECT_EQ(List().GetSolo(), nullptr) << "only the list's own instruments";
    solo.SetSolo(true);
    // Removing the solo instrument has to clear the solo as well, or GetSolo would return an entry
    // the list no longer has.
    List().Remove(&solo);
    EXPECT_EQ(List().GetSolo(), nullptr);
}

// Events and notes are counted apart, and a note counts as both. Here events go 1, 2, 1, 0 and
// stay at 0, while notes go 1, 1, 0. The flag is set when the note count leaves or reaches zero,
// so the plain event in between does not raise it.
TEST_F(MidiInstrumentList, UsesPassingZeroLeaveTheChannelWaiting)
{
    TListedInstrument& instrument = Free(0, 0);
    instrument.AddUse(true);
    EXPECT_TRUE(instrument.allocationPending);
    instrument.allocationPending = false;
    instrument.AddUse(false);
    EXPECT_FALSE(instrument.allocationPending);
    EXPECT_EQ(instrument.eventUses, 2);
    EXPECT_EQ(instrument.noteUses, 1);
    instrument.RemoveUse(true);
    EXPECT_TRUE(instrument.allocationPending) << "the last note went";
    instrument.RemoveUse(false);
    instrument.RemoveUse(false);
    EXPECT_EQ(instrument.eventUses, 0) << "never below 0";
}

// The instruments are made in the reverse of the expected order, so sorting has to move them. Port
// weighs more than channel: port 0 channel 1 comes before port 2 channel 0. Comparing addresses
// also requires that sorting leaves the objects themselves in place.
TEST_F(MidiInstrumentList, AllocationOrderPutsStaffVoicesFirst)
{
    TListedInstrument& highPort = Free(2, 0);
    TListedInstrument& lowChannel = Free(0, 1);
    TListedInstrument& secondVoice = *List().GetStaffInstrument(Staff(0), 1);
    TListedInstrument& firstVoice = *List().GetStaffInstrument(Staff(0), 0);
    List().SortForAllocation();
    EXPECT_EQ(&List().GetAt(0), &firstVoice);
    EXPECT_EQ(&List().GetAt(1), &secondVoice);
    EXPECT_EQ(&List().GetAt(2), &lowChannel);
    EXPECT_EQ(&List().GetAt(3), &highPort);
}

// The copy has neither list nor staff and could not look up the entry's values later, so Clone
// stores 40 and -12 in the copy's own sound record. The id is carried over.
TEST_F(MidiInstrumentList, CloneWritesTheResolvedValuesOut)
{
    TListedInstrument& voice = *List().GetStaffInstrument(Staff(0), 3);
    voice.SetChannel(5);
    voice.vst = true;
    std::unique_ptr<TListedInstrument> copy = voice.Clone();
    EXPECT_EQ(copy->id, voice.id);
    EXPECT_EQ(copy->list, nullptr);
    EXPECT_EQ(copy->GetStaff(), nullptr);
    EXPECT_EQ(copy->voice, 3);
    EXPECT_EQ(copy->GetChannel(), 5);
    EXPECT_EQ(copy->Sound().m_nProgram, 40);
    EXPECT_EQ(copy->Sound().m_nTransposition, -12);
    EXPECT_TRUE(copy->vst);
}

} // namespace
} // namespace jx::test
