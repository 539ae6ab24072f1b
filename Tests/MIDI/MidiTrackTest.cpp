// MIDI tracks: notes longer than a measure as tie chains, placement at
// absolute ticks with the end-of-track allowance, searches, automatic
// program changes of staff tracks, titles, and re-timing after a division
// change.
#include "CMidiMetaEvent.h"
#include "CMidiMetaText.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "Skeleton/CStaff.h"
#include "Support/MidiEventFixture.h"

namespace jx::test {
namespace {

using MidiTrack = MidiEventFixture;

// Columns are 480 ticks wide, so 1200 ticks from the start of column 1 split into 480 + 480 + 240
// over columns 1 to 3. The chain has a single end event, owned by its last note, and shortening
// the note has to delete the surplus tails without losing that event.
TEST_F(MidiTrack, LongNoteBecomesTieChainAndShrinksAgain)
{
    CMidiNote* first = AddNote(Measure(1), 0, 0);
    track.SetNoteLength(first, 1200);
    CMidiNote* second = first->GetTiedTo();
    ASSERT_NE(second, nullptr);
    CMidiNote* third = second->GetTiedTo();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetTiedTo(), nullptr);
    EXPECT_EQ(first->GetDuration(), 480);
    EXPECT_EQ(second->GetDuration(), 480);
    EXPECT_EQ(third->GetDuration(), 240);
    EXPECT_EQ(second->GetMeasure(), &Measure(2));
    EXPECT_EQ(third->GetMeasure(), &Measure(3));
    EXPECT_EQ(first->GetEndEvent(), nullptr);
    EXPECT_EQ(second->GetEndEvent(), nullptr);
    ASSERT_NE(third->GetEndEvent(), nullptr);
    // The end event hangs on the third note but names the first as its alternate start, so the
    // sounding note can be reached from the end without walking the ties backwards.
    EXPECT_EQ(third->GetEndEvent()->GetAlternateStart(), first);
    for (CMidiNote* note : {first, second, third})
        EXPECT_EQ(note->GetTiedLength(0), 1200);
    EXPECT_EQ(Order(Measure(3)), "on@0 off@240");
    // The id is kept as a plain value, because the third note is about to be deleted and can no
    // longer be asked for its end event.
    const MidiId endId = third->GetEndEvent()->GetId();

    // 480 ticks exactly fill column 1. The end then sits at offset 480 of that same measure, not
    // at offset 0 of the next one, so no tail is needed.
    track.SetNoteLength(first, 480);
    EXPECT_EQ(first->GetTiedTo(), nullptr);
    EXPECT_EQ(Measure(2).GetEventCount(), 0) << "the tails are deleted";
    EXPECT_EQ(Measure(3).GetEventCount(), 0);
    ASSERT_NE(first->GetEndEvent(), nullptr);
    EXPECT_EQ(first->GetEndEvent()->GetId(), endId) << "the chain's end event moved to the first note";
    EXPECT_EQ(Order(Measure(1)), "on@0 off@480");
}

// The note starts halfway into the last of four columns. Its 960 ticks take 240 in column 3, 480
// in column 4 and 240 in column 5, so SetNoteLength has to append two columns.
TEST_F(MidiTrack, ChainReachingPastTheLastColumnAppendsColumns)
{
    CMidiNote* note = AddNote(Measure(3), 240, 0);
    track.SetNoteLength(note, 960);
    EXPECT_EQ(part.GetSystemCount(), 6);
    EXPECT_EQ(note->GetTiedLength(0), 960);
    EXPECT_EQ(note->GetLastTied()->GetMeasure(), &Measure(5));
}

// Tick 1920 is both the end of column 3 and the start of a column 4 that does not exist yet. The
// last argument of PlaceEvent decides between them: true lets the event stay at offset 480 of the
// existing column, false makes the part grow.
TEST_F(MidiTrack, EndOfTrackMayStandAtTheEndOfTheLastColumnOnly)
{
    const std::int64_t end = part.GetEndTime();
    auto* endOfTrack = new CMidiMetaEOT(midi.NewObjectId());
    ASSERT_TRUE(track.PlaceEvent(endOfTrack, end, true));
    EXPECT_EQ(endOfTrack->GetMeasure(), &Measure(3));
    EXPECT_EQ(endOfTrack->GetOffset(), 480);
    EXPECT_EQ(part.GetSystemCount(), 4);

    auto* program = new CMidiProgramChange(midi.NewObjectId());
    ASSERT_TRUE(track.PlaceEvent(program, end, false));
    EXPECT_EQ(part.GetSystemCount(), 5) << "any other event at that tick opens the next column";
    EXPECT_EQ(program->GetMeasure(), &Measure(4));
    EXPECT_EQ(program->GetOffset(), 0);

    // Three events now share offset 480. A zero-length note must still sort its start before its
    // end, and the end of track has to come after both.
    AddNote(Measure(3), 480, 0);
    EXPECT_EQ(Order(Measure(3)), "on@480 off@480 eot@480") << "the end of track stays last";
}

TEST_F(MidiTrack, FindEventAtNeedsTheExactTick)
{
    auto* program = new CMidiProgramChange(midi.NewObjectId());
    // Tick 700 is offset 220 of column 1, the same spot where the note is added next, so the
    // search also has to pick by event type among events at one tick.
    ASSERT_TRUE(track.PlaceEvent(program, 700, false));
    AddNote(Measure(1), 220, 10);
    EXPECT_EQ(track.FindEventAt(700, midiProgramChange, 0), program);
    EXPECT_EQ(track.FindEventAt(699, midiProgramChange, 0), nullptr) << "the nearest one is a tick later";
    EXPECT_EQ(track.FindLastEventBefore(1400, midiProgramChange, 0), program);
    // The bound is exclusive: an event standing exactly on the given tick does not count as being
    // before it.
    EXPECT_EQ(track.FindLastEventBefore(700, midiProgramChange, 0), nullptr);
}

// Searches are repeated between insertions and deletions, so an answer remembered from an earlier
// search would show up as a wrong event here. The programs stand at tick 100 in column 0, 1000 in
// column 2 and 1850 in column 3.
TEST_F(MidiTrack, TheEventInForceIsFoundFromAnyMeasureAsEventsComeAndGo)
{
    const auto program = [this](std::int64_t tick) {
        auto* event = new CMidiProgramChange(midi.NewObjectId());
        EXPECT_TRUE(track.PlaceEvent(event, tick, false));
        return event;
    };
    const auto inForce = [this](std::int64_t tick) { return track.FindLastEventBefore(tick, midiProgramChange, 0); };
    CMidiProgramChange* first = program(100);
    EXPECT_EQ(inForce(1900), first);
    EXPECT_EQ(inForce(1400), first) << "asked again from a measure the last search crossed";
    CMidiProgramChange* third = program(1000);
    EXPECT_EQ(inForce(1900), third);
    // Tick 900 lies in column 1, ahead of the new event at 1000, so the insertion must change the
    // answer for later ticks without touching this one.
    EXPECT_EQ(inForce(900), first);
    CMidiProgramChange* later = program(1850);
    EXPECT_EQ(inForce(1800), third) << "the one after the tick in its own measure is not in force";
    EXPECT_EQ(track.FindPrevEvent(later, midiProgramChange, 0), third);
    // Tick 1000 is offset 40 of column 2, hence Measure(2). The event is deleted as well, so a
    // search that still held on to it would return a dangling pointer; the next lookups must fall
    // back to the one at tick 100.
    Measure(2).RemoveEvent(third, true);
    EXPECT_EQ(inForce(1800), first);
    EXPECT_EQ(track.FindPrevEvent(later, midiProgramChange, 0), first);
    // A null starting point means searching backwards from the end of the track.
    EXPECT_EQ(track.FindPrevEvent(nullptr, midiProgramChange, 0), later);
    // The appended column spans 1920 to 2400. It holds no program change itself, so the search
    // from tick 2300 has to go back into column 3.
    part.AppendSystem(true);
    EXPECT_EQ(inForce(2300), later) << "a new column finds it too";
}

TEST_F(MidiTrack, MovingANoteReplacesItThenItsEnd)
{
    CMidiNote* a = AddNote(Measure(0), 0, 100, 60);
    AddNote(Measure(0), 200, 100, 62);
    // A length of -1 keeps the present one: the note was 100 ticks long, so its end moves from 100
    // to 350, past the other note's end at 300.
    ASSERT_TRUE(track.MoveNote(a, 250, -1));
    EXPECT_EQ(Order(Measure(0)), "on@200 on@250 off@300 off@350");
    ASSERT_TRUE(track.MoveNote(a, 250, 20));
    EXPECT_EQ(Order(Measure(0)), "on@200 on@250 off@270 off@300") << "a new length re-places only the end";
    // Placing the start event alone takes the end along. Tick 500 is offset 20 of column 1, and
    // the 20 ticks of length put the end at offset 40, so both events leave column 0.
    ASSERT_TRUE(track.PlaceEvent(a, 500, false));
    EXPECT_EQ(a->GetMeasure(), &Measure(1));
    EXPECT_EQ(Order(Measure(1)), "on@20 off@40");
    EXPECT_EQ(Order(Measure(0)), "on@200 off@300");
}

// A track partnered with a staff keeps one program change at its start for an instrument as long
// as notes use it. The first note of a new instrument brings the event in and the last one to go
// takes it out, which is checked through the use counts and the hints sent to the views.
TEST_F(MidiTrack, StaffTrackFollowsItsInstrumentsWithProgramChanges)
{
    CStaff staff(7);
    staff.SetMidiPartner(&track);
    TListedInstrument& piano = StaffInstrument(0);
    TListedInstrument& flute = StaffInstrument(1);
    // Entries logged while setting up are dropped, so the comparison below sees just what adding
    // the notes causes.
    views.log.clear();

    CMidiNote* first = AddNote(Measure(2), 0, 100, 60, &piano);
    CMidiNote* second = AddNote(Measure(3), 0, 100, 62, &piano);
    EXPECT_EQ(Order(Measure(0)), "pc@0") << "one automatic program change at the track's start";
    const auto* program = dynamic_cast<CMidiProgramChange*>(Measure(0).GetEvents().front());
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->FollowsInstrument());
    EXPECT_EQ(program->GetInstrument(), &piano);
    EXPECT_EQ(track.GetInstrumentUseCount(&piano), 3) << "both notes and the program change";
    // Two notes were added but a single hint is expected: the second one finds the piano already
    // in use.
    EXPECT_EQ(views.log, "19:" + std::to_string(track.GetId()) + " ");

    // The second note still plays the piano, so its program change stays and the flute's joins it
    // at tick 0.
    first->SetInstrument(&flute);
    EXPECT_EQ(Order(Measure(0)), "pc@0 pc@0");
    views.log.clear();
    Measure(3).RemoveEvent(second, true);
    EXPECT_EQ(Order(Measure(0)), "pc@0") << "the last piano note took its program change along";
    EXPECT_EQ(track.GetInstrumentUseCount(&piano), 0);
    EXPECT_EQ(views.log, "19:" + std::to_string(track.GetId()) + " ") << "one hint for the change";
    EXPECT_EQ(track.GetInstrument(), &flute);
    // The staff is local to this test while the track belongs to the fixture, so the link between
    // them is cut before the staff goes out of scope.
    staff.DetachPartner();
}

// Without a staff partner the note is the sole user of the instrument, so both counts are 1; on a
// staff track the general count would include the program change too.
TEST_F(MidiTrack, FreeTrackGetsNoAutomaticProgramChange)
{
    TListedInstrument& piano = StaffInstrument(0);
    AddNote(Measure(1), 0, 100, 60, &piano);
    EXPECT_EQ(Order(Measure(0)), "");
    EXPECT_EQ(track.GetInstrumentUseCount(&piano), 1);
    EXPECT_EQ(track.GetNoteUseCount(&piano), 1);
}

// Numbers in titles are the zero-based track index, the fixture's own track being 0. Part numbers
// count from one and show up once there is more than one part.
TEST_F(MidiTrack, TitlesByPartCount)
{
    auto* bass = new CMidiTrack(midi.NewObjectId(), false);
    part.AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
    part.AppendTrack(bass);
    bass->SetName("Bass");
    EXPECT_STREQ(static_cast<const char*>(bass->GetTitle(false)), "2: Bass");
    EXPECT_STREQ(static_cast<const char*>(part.GetTrack(1)->GetTitle(false)), "1");
    // The new part goes in front, which makes the tested one the second. Passing true to GetTitle
    // leaves the part prefix out again.
    midi.InsertNewPart(0);
    EXPECT_STREQ(static_cast<const char*>(bass->GetTitle(false)), "Part  2, Track  2: Bass");
    EXPECT_STREQ(static_cast<const char*>(part.GetTrack(1)->GetTitle(false)), "Part  2, Track  1");
    EXPECT_STREQ(static_cast<const char*>(bass->GetTitle(true)), "2: Bass");
}

// Halving the column width from 480 to 240 ticks must not move events in time, so they have to
// change columns instead. The note at 480 + 100 = 580 lands in column 2 (480 to 720), and the
// program at 1440 + 50 = 1490 in column 6 (1440 to 1680), which did not exist before.
TEST_F(MidiTrack, DivisionChangeKeepsEveryAbsoluteTick)
{
    AddNote(Measure(1), 100, 600, 60);
    auto* program = new CMidiProgramChange(midi.NewObjectId());
    Measure(3).AddEvent(program);
    // The event was attached directly instead of through PlaceEvent, so its offset is set by hand
    // and the measure sorted afterwards to restore its order.
    program->SetTimes(50, 50);
    Measure(3).SortEvents();
    midi.ChangeDivision(transaction, 60);
    ASSERT_EQ(part.GetSystem(1)->GetStart(), 240);
    CMidiNote* note = track.GetFirstNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetTime(), 580);
    EXPECT_EQ(note->GetMeasure()->GetSystem()->GetIndex(), 2) << "now in the column covering tick 580";
    EXPECT_EQ(note->GetTiedLength(0), 600);
    EXPECT_EQ(program->GetTime(), 1490);
    EXPECT_EQ(program->GetMeasure()->GetSystem()->GetIndex(), 6);
}

// With false the end of track goes to the last event itself: 480 + 100 + 50 = 630. With true it is
// rounded up to the end of that event's column, 1440 for column 2.
TEST_F(MidiTrack, UpdateEndOfTrackFollowsTheLastEventOfAFreeTrack)
{
    AddNote(Measure(1), 100, 50);
    track.UpdateEndOfTrack(transaction, false);
    ASSERT_NE(track.GetEndOfTrack(), nullptr);
    EXPECT_EQ(track.GetEndOfTrack()->GetTime(), 630);
    CMidiNote* later = AddNote(Measure(2), 10, 50);
    track.UpdateEndOfTrack(transaction, true);
    EXPECT_EQ(track.GetEndOfTrack()->GetTime(), 1440) << "to the end of the last event's column";
    Measure(2).RemoveEvent(later, true);
    track.UpdateEndOfTrack(transaction, false);
    EXPECT_EQ(track.GetEndOfTrack()->GetTime(), 630) << "the end goes back with the last event";
    Measure(1).RemoveEvent(track.GetEndOfTrack(), true);
    EXPECT_EQ(track.GetEndOfTrack(), nullptr) << "deleting it makes the track forget it";
}

// The new track has to receive a measure for each existing column and be listed in those columns;
// deleting it must undo both. Its end of track starts at tick 0 and moves to 960 + 10 + 100 = 1070
// with the note.
TEST_F(MidiTrack, AddAndDeleteAFreeTrackAsSteps)
{
    CMidiTrack* strings = CMidiTrack::AddMidiTrack(transaction, part, 1, "Strings");
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(part.GetTrackCount(false), 2);
    EXPECT_EQ(strings->GetMeasureCount(), 4);
    EXPECT_EQ(part.GetSystem(3)->GetMeasure(1), strings->GetMeasure(3));
    EXPECT_STREQ(static_cast<const char*>(strings->GetTitle(false)), "1: Strings");
    ASSERT_NE(strings->GetEndOfTrack(), nullptr);
    EXPECT_EQ(strings->GetEndOfTrack()->GetTime(), 0);
    CMidiNote* note = AddNote(*strings->GetMeasure(2), 10, 100);
    strings->UpdateEndOfTrack(transaction, false);
    EXPECT_EQ(strings->GetEndOfTrack()->GetTime(), 1070);
    EXPECT_EQ(strings->GetEndOfTrack()->GetMeasure(), note->GetMeasure());

    // The id is read first, since the track must not be used after Delete.
    const MidiId id = strings->GetId();
    strings->Delete(transaction);
    EXPECT_EQ(part.GetTrackCount(false), 1);
    EXPECT_EQ(part.FindTrack(id), nullptr);
    EXPECT_EQ(part.GetSystem(3)->GetTrackSlotCount(), 1);
}

// The track caches its name from the earliest track-name event. Attaching an event or deleting one
// refreshes it, but merely detaching one does not, so that case needs an explicit
// UpdateNameFromMeta.
TEST_F(MidiTrack, NameFollowsTheFirstTrackNameEvent)
{
    const auto name = [this] { return std::string(static_cast<const char*>(track.GetName())); };
    auto* later = new CMidiTrackNameText(midi.NewObjectId());
    later->SetText("Viola");
    Measure(2).AddEvent(later);
    EXPECT_EQ(name(), "Viola") << "attached as the only one";
    auto* first = new CMidiTrackNameText(midi.NewObjectId());
    first->SetText("Violin");
    Measure(0).AddEvent(first);
    EXPECT_EQ(name(), "Violin") << "an earlier one takes over";

    Measure(0).RemoveEvent(first, true);
    EXPECT_EQ(name(), "Viola") << "deleting the first hands the name on";
    Measure(2).RemoveEvent(later, false);
    EXPECT_EQ(name(), "Viola") << "a detached event is not deleted";
    // RemoveEvent with false hands the event back to the caller, who has to delete it.
    delete later;
    track.UpdateNameFromMeta();
    EXPECT_EQ(name(), "") << "no track-name event";
}

// Renaming first inserts an event at tick 0 because there is none; the second call must reuse it,
// or the track would carry two names.
TEST_F(MidiTrack, RenameChangesOrInsertsTheTrackNameEvent)
{
    track.Rename(transaction, "Cello");
    auto* event = dynamic_cast<CMidiTrackNameText*>(track.FindNextEvent(nullptr, midiMeta, midiMetaTrackName));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetMeasure(), &Measure(0));
    EXPECT_EQ(event->GetTime(), 0);
    EXPECT_STREQ(static_cast<const char*>(event->GetText()), "Cello");
    EXPECT_STREQ(static_cast<const char*>(track.GetName()), "Cello");

    track.Rename(transaction, "Bass");
    EXPECT_EQ(track.FindNextEvent(event, midiMeta, midiMetaTrackName), nullptr) << "the same event changes";
    EXPECT_STREQ(static_cast<const char*>(event->GetText()), "Bass");
    EXPECT_STREQ(static_cast<const char*>(track.GetName()), "Bass");
}

// Notes of 1000 ticks cover three columns (480 + 480 + 40). The one starting in column 49
// therefore reaches column 51 and makes the part grow while the loop is still running over the
// tracks.
TEST_F(MidiTrack, ManyColumnsAndTracksBuildAndTearDown)
{
    for (int c = part.GetSystemCount(); c < 50; ++c)
        part.AppendSystem(true);
    for (int t = 0; t < 7; ++t) {
        // A new track brings one measure per column.
        auto* added = new CMidiTrack(midi.NewObjectId(), false);
        for (int c = 0; c < 50; ++c)
            added->AppendMeasure(new CMidiMeasure(midi.NewObjectId()), nullptr);
        part.AppendTrack(added);
    }
    for (int t = 0; t < 8; ++t) {
        CMidiTrack& each = *part.GetTrack(t);
        // The first track's last note has already added columns by the time the next track is
        // visited, so this checks that the growth reached the other tracks as well.
        ASSERT_EQ(each.GetMeasureCount(), part.GetSystemCount());
        for (int c = 0; c < 50; c += 7) {
            auto* note = new CMidiNote(midi.NewObjectId(), 40 + t, 90, 0, 0);
            each.GetMeasure(c)->AddEvent(note);
            each.SetNoteLength(note, 1000);
        }
        each.UpdateEndOfTrack(transaction, false);
    }
    // The count is read back because the long notes have raised it above 50.
    const int columns = part.GetSystemCount();
    CMidiSystem* column = part.GetSystem(10);
    part.RemoveSystem(column, true);
    // RemoveSystem only takes the column out of the part; the object itself is still the caller's
    // to delete.
    delete column;
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(part.GetTrack(t)->GetMeasureCount(), columns - 1) << t;
    midi.RemoveAllParts();
}

} // namespace
} // namespace jx::test
