// MIDI measures: the event order at one offset, re-placing one event, the
// clean-up of overlapping notes and generated tempo events, deletion that
// leaves a staff track's own events, the drum pattern fill, range selection
// and the pitch range.
#include "CMidiControlEvent.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaText.h"
#include "CMidiProgramChange.h"
#include "CDrumTrackPlan.h"
#include "CMidiSystem.h"
#include "IMidiDrumPlan.h"
#include "MidiEventOrder.h"
#include "Skeleton/CStaff.h"
#include "Support/MidiEventFixture.h"
#include "Tables/CDrumTrackArrangement.h"

#include <vector>

namespace jx::test {
namespace {

using MidiMeasure = MidiEventFixture;

// Builds measures event by event and compares the result mostly as one line of text, in which a
// note shows up twice, as its on and its off event. An event gets its offset before it is added,
// because adding puts it in its place by time; changing the offset later requires placing it
// again. Note groups, staves, players and drum plans are often locals of a test while the measures
// belong to the fixture and live longer, so tests unlink them before they return.
template <typename Event, typename... Args>
Event* AddAt(CMidiMeasure& measure, int offset, Args... args)
{
    auto* event = new Event(args...);
    event->SetTimes(offset, offset);
    measure.AddEvent(event);
    return event;
}

TEST_F(MidiMeasure, SameOffsetOrder)
{
    CMidiMeasure& measure = Measure(0);
    // The end of track is added first and the earliest note last, so the expected order cannot
    // come from the order of adding.
    AddAt<CMidiMetaEOT>(measure, 60, midi.NewObjectId());
    AddNote(measure, 60, 30, 62);
    AddAt<CMidiControlEvent>(measure, 60, midi.NewObjectId(), 64, 127);
    AddAt<CMidiControlEvent>(measure, 60, midi.NewObjectId(), 64, 0);
    AddAt<CMidiProgramChange>(measure, 60, midi.NewObjectId());
    AddNote(measure, 0, 60, 60);
    EXPECT_EQ(Order(measure), "on@0 off@60 pc@60 on@60 ctl64=0@60 ctl64=127@60 eot@60 off@90")
        << "note-off, program change, the rest (pedal release before press), end of track";
    measure.SortEventsWritten();
    EXPECT_EQ(Order(measure), "on@0 off@60 pc@60 on@60 ctl64=0@60 ctl64=127@60 eot@60 off@90")
        << "the written sort is stable where its rules set no order";
}

TEST_F(MidiMeasure, PlaceEventAfterAnAnchorNotInTheListAppends)
{
    CMidiMeasure& measure = Measure(0);
    auto* program = AddAt<CMidiProgramChange>(measure, 10, midi.NewObjectId());
    AddNote(measure, 100, 10);
    // The anchor lies in another measure, so the search in this one never meets it and ends behind
    // the last event. Position 10 then follows 110, out of time order; placing without an anchor
    // puts that right.
    CMidiNote* elsewhere = AddNote(Measure(1), 0, 10);
    measure.PlaceEvent(program, elsewhere);
    EXPECT_EQ(Order(measure), "on@100 off@110 pc@10");
    measure.PlaceEvent(program, nullptr);
    EXPECT_EQ(Order(measure), "pc@10 on@100 off@110");
}

TEST_F(MidiMeasure, PlaceEventFindsItsAnchorOnEitherSideOfItsOldPlace)
{
    CMidiMeasure& measure = Measure(0);
    std::vector<CMidiControlEvent*> events;
    // Four controllers at 0, 20, 40 and 60; the value equals the index, so the text shows which
    // event went where.
    for (int i = 0; i < 4; ++i)
        events.push_back(AddAt<CMidiControlEvent>(measure, i * 20, midi.NewObjectId(), 7, i));
    struct Step {
        int moved, offset, anchor;   // anchor -1: none
        const char* order;
    };
    // The steps build on one another. In the third, event 0 has offset 5, but the search begins
    // behind event 3 at 60, so it lands there, before event 1 at 70. The fourth step repeats this
    // without an anchor, and the event returns to the front.
    const Step steps[] = {
        {2, 10, 0, "ctl7=0@0 ctl7=2@10 ctl7=1@20 ctl7=3@60"},    // anchor before it
        {1, 70, 3, "ctl7=0@0 ctl7=2@10 ctl7=3@60 ctl7=1@70"},    // anchor after its old place
        {0, 5, 3, "ctl7=2@10 ctl7=3@60 ctl7=0@5 ctl7=1@70"},     // the anchor holds it back
        {0, 5, -1, "ctl7=0@5 ctl7=2@10 ctl7=3@60 ctl7=1@70"},    // no anchor: from the start
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.order);
        CMidiControlEvent* moved = events[static_cast<std::size_t>(step.moved)];
        // Changing the times does not move the event in the list; only the placing does.
        moved->SetTimes(step.offset, step.offset);
        measure.PlaceEvent(moved, step.anchor < 0 ? nullptr : events[static_cast<std::size_t>(step.anchor)]);
        EXPECT_EQ(Order(measure), step.order);
    }
}

TEST_F(MidiMeasure, MeasureLessByColumnThenHigherTrack)
{
    auto* second = new CMidiTrack(midi.NewObjectId(), false);
    for (int c = 0; c < 4; ++c)
        second->AppendMeasure(new CMidiMeasure(midi.NewObjectId()), nullptr);
    part.AppendTrack(second);
    // a and b share column 1, in tracks 0 and 1; c is in column 2 of track 1. The column decides
    // first, so a comes before c although c has the higher track; within a column the higher track
    // comes first.
    const CMidiMeasure* a = part.GetSystem(1)->GetMeasure(0);
    const CMidiMeasure* b = part.GetSystem(1)->GetMeasure(1);
    const CMidiMeasure* c = part.GetSystem(2)->GetMeasure(1);
    EXPECT_TRUE(MeasureLess(b, a));
    EXPECT_FALSE(MeasureLess(a, b));
    EXPECT_TRUE(MeasureLess(a, c));
}

TEST_F(MidiMeasure, UserNoteCutsAnEarlierGroupNote)
{
    TListedInstrument& voice = StaffInstrument(0);
    CStandInNoteGroup legato;
    // Same pitch and instrument, sounding from 0 to 200 and from 120 to 220. The earlier note
    // gives way and ends at 120, where its off event sorts before the new on event.
    CMidiNote* first = AddNote(Measure(0), 0, 200, 60, &voice);
    CMidiNote* second = AddNote(Measure(0), 120, 100, 60, &voice);
    first->AddGroup(&legato);
    Measure(0).ResolveNoteOverlaps();
    EXPECT_EQ(first->GetDuration(), 120);
    EXPECT_EQ(second->GetOffset(), 120);
    EXPECT_EQ(Order(Measure(0)), "on@0 off@120 on@120 off@220");
    first->RemoveGroup(&legato);
}

TEST_F(MidiMeasure, GeneratedTrillNoteStartsAfterTheEarlierNoteOrGoes)
{
    TListedInstrument& voice = StaffInstrument(1);
    CStandInNoteGroup trill;
    // Two overlaps on different pitches. On 60, the generated note from 60 to 140 has to wait
    // until 100 and keeps 140 - 100 = 40. On 64, the one from 220 to 270 lies wholly inside 200 to
    // 300, so nothing of it remains.
    AddNote(Measure(0), 0, 100, 60, &voice);
    CMidiNote* rest = AddNote(Measure(0), 60, 80, 60, &voice);
    rest->SetGenerator(&trill);
    AddNote(Measure(0), 200, 100, 64, &voice);
    CMidiNote* none = AddNote(Measure(0), 220, 50, 64, &voice);
    none->SetGenerator(&trill);
    Measure(0).AddNoteGroup(&trill);
    Measure(0).RenderPerformance();
    Measure(0).DetachNoteGroups();
    EXPECT_EQ(rest->GetOffset(), 100);
    EXPECT_EQ(rest->GetDuration(), 40) << "the rest of its length";
    EXPECT_EQ(Order(Measure(0)), "on@0 off@100 on@100 off@140 on@200 off@300")
        << "the trill note with nothing left is gone";
    // The other trill note has been removed from the measure, so this is the only one whose link
    // to the local group is still to be cleared.
    rest->SetGenerator(nullptr);
}

TEST_F(MidiMeasure, OnlyGeneratedTemposThatAreNotLastGo)
{
    CStandInNoteGroup ramp;
    CMidiMeasure& measure = Measure(0);
    std::vector<CMidiTempo*> tempos;
    for (int offset : {0, 240})
        for (int k = 0; k < 3; ++k)
            tempos.push_back(AddAt<CMidiTempo>(measure, offset, midi.NewObjectId(), 400000 + k));
    // At 0: generated, user, generated (last); at 240: user, generated, generated (last).
    for (int k : {0, 2, 4, 5})
        tempos[static_cast<std::size_t>(k)]->SetGenerator(&ramp);
    measure.RemoveDuplicateTempos();
    std::vector<std::int32_t> left;
    for (const CMidiTrackEvent* event : measure.GetEvents())
        left.push_back(dynamic_cast<const CMidiTempo&>(*event).GetTempo());
    // At 0 the generated first tempo goes, at 240 the generated middle one. The user's tempos stay
    // although neither is the last at its offset, and so does each last one, generated or not.
    EXPECT_EQ(left, (std::vector<std::int32_t>{400001, 400002, 400000, 400002}));
    for (const CMidiTrackEvent* event : measure.GetEvents())
        const_cast<CMidiTrackEvent*>(event)->SetGenerator(nullptr);
}

TEST_F(MidiMeasure, DeleteLeavesAStaffTracksOwnEvents)
{
    // Being a staff's partner is what makes this a staff track. The program change and the end of
    // track then survive the deletion, while the note and the tempo go.
    CStaff staff(7);
    staff.SetMidiPartner(&track);
    TListedInstrument& voice = StaffInstrument(0);
    AddNote(Measure(0), 10, 20, 60, &voice);
    AddAt<CMidiMetaEOT>(Measure(0), 480, midi.NewObjectId());
    AddAt<CMidiTempo>(Measure(0), 0, midi.NewObjectId());
    AddNote(Measure(1), 10, 20, 60, &voice);
    ASSERT_EQ(Order(Measure(0)), "pc@0 tempo@0 on@10 off@30 eot@480");
    Measure(0).DeleteEvents(transaction);
    EXPECT_EQ(Order(Measure(0)), "pc@0 eot@480") << "the measure operation handles these";
    staff.DetachPartner();
}

TEST_F(MidiMeasure, RemovingTellsThePlayerFirst)
{
    CRecordingMidiPlayback playback;
    // The old player is dropped so that the model gets a new one while the recorder is in place.
    midi.DetachPlayer();
    midi.GetPlayer(false);
    CMidiNote* note = AddNote(Measure(0), 10, 20);
    // Both ids are read beforehand, since the note is not to be used after its removal. Removing
    // the note takes its end event along, so the player hears of two events.
    const MidiId end = note->GetEndEvent()->GetId();
    const MidiId id = note->GetId();
    playback.log.clear();
    Measure(0).RemoveEvent(note, true);
    EXPECT_EQ(playback.log, "forget:" + std::to_string(id) + " forget:" + std::to_string(end) + " ");
    midi.DetachPlayer();
}

// A pattern that hands out four notes a bar: SelectBar rewinds it and NextNote delivers until it
// returns false. It also records the bars asked for, so tests can see which measures were filled
// and in what order.
class CStandInDrumPattern : public IMidiDrumPattern {
public:
    void SelectBar(int measure) override
    {
        bars.push_back(measure);
        m_nNext = 0;
    }
    bool NextNote(MidiDrumNote& note) override
    {
        // A bass drum on every beat, the last one running past the bar.
        if (m_nNext >= 4)
            return false;
        // With a beat of 120 ticks, a length of 500 comes out as 60 ticks. The last note's 3000
        // would thus run from 360 to 720, past the bar end at 480.
        note = {m_nNext, 0, m_nNext == 3 ? 3000 : 500, 36, 100};
        ++m_nNext;
        return true;
    }
    std::vector<int> bars;

private:
    int m_nNext = 0;
};

// A plan with one pattern that lasts through measure 9. Seek must come first: it decides whether
// the next TakePattern yields the pattern or null. The pattern is a member of the plan, so callers
// get a pointer they must not delete.
class CStandInDrumPlan : public IMidiDrumPlan {
public:
    bool Seek(int measure) override
    {
        m_nCursor = measure <= 9 ? 0 : 1;
        return true;
    }
    IMidiDrumPattern* TakePattern(int& lastMeasure) override
    {
        lastMeasure = 9;
        // The cursor advances with each call, so the pattern is given out once after a Seek and
        // null follows.
        return m_nCursor++ == 0 ? &pattern : nullptr;
    }
    CStandInDrumPattern pattern;

private:
    int m_nCursor = 0;
};

TEST_F(MidiMeasure, DrumPatternKeepsOnePanAndVolumeInTheFirstMeasure)
{
    CMidiMeasure& first = Measure(0);
    // Of the two pans, the one at 100 stays (20 << 7 = 2560) and the one at 200 goes, as does the
    // old note. The missing volume is created at 0 with 12800, which is 100 << 7.
    AddAt<CMidiControlEvent>(first, 100, midi.NewObjectId(), 10, 20 << 7);
    AddAt<CMidiControlEvent>(first, 200, midi.NewObjectId(), 10, 30 << 7);
    AddNote(first, 0, 10);
    // This volume must vanish: beyond the first measure the fill leaves no controllers, only the
    // pattern's notes.
    AddAt<CMidiControlEvent>(Measure(1), 0, midi.NewObjectId(), 7, 50 << 7);
    CStandInDrumPattern pattern;
    first.FillFromDrumPattern(&pattern);
    EXPECT_EQ(Order(first), "ctl7=12800@0 on@0 off@60 ctl10=2560@100 on@120 off@180 on@240 off@300 on@360 off@480")
        << "the first pan kept, a volume made; the last note cut at the bar end";
    Measure(1).FillFromDrumPattern(&pattern);
    EXPECT_EQ(Order(Measure(1)), "on@0 off@60 on@120 off@180 on@240 off@300 on@360 off@480");
    EXPECT_EQ(pattern.bars, (std::vector<int>{0, 1}));
    Measure(2).FillFromDrumPattern(nullptr);
    EXPECT_EQ(Measure(2).GetEventCount(), 0);
}

TEST_F(MidiMeasure, DrumTrackFollowsThePlanFromAColumnOn)
{
    CStandInDrumPlan plan;
    views.drumPlan = &plan;
    CMidiTrack* drums = part.GetOrCreateDrumTrack();
    ASSERT_NE(drums, nullptr);
    EXPECT_FALSE(drums->IsEditable());
    // One bar was requested for each of the four columns, in order. Every bar has four notes,
    // hence eight events in measure 3.
    EXPECT_EQ(plan.pattern.bars, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(drums->GetMeasure(3)->GetEventCount(), 8);
    EXPECT_EQ(part.GetOrCreateDrumTrack(), drums);
    // The plan is a local, so the fixture must not keep its address.
    views.drumPlan = nullptr;
}

TEST_F(MidiMeasure, TheScoresDrumTrackPlaysItsPatternsAndClearsItsSilences)
{
    // Silence in measure 0, the built-in click from measure 1, another
    // silence from measure 3.
    CDrumTrackArrangement track;
    track.InsertPattern("Click 4_4", 1);
    track.InsertPattern("", 3);
    CDrumTrackPlan plan(track);
    views.drumPlan = &plan;
    CMidiTrack* drums = part.GetOrCreateDrumTrack();
    ASSERT_NE(drums, nullptr);
    // Only note-ons are ruled out here, since the first measure may still hold controllers; the
    // silent measure 3 must be completely empty.
    EXPECT_EQ(Order(*drums->GetMeasure(0)).find("on@"), std::string::npos);
    EXPECT_EQ(Order(*drums->GetMeasure(1)), "on@0 off@120 on@120 off@240 on@240 off@360 on@360 off@480");
    EXPECT_EQ(Order(*drums->GetMeasure(2)), Order(*drums->GetMeasure(1)));
    EXPECT_EQ(Order(*drums->GetMeasure(3)), "");
    EXPECT_FALSE(plan.Seek(-1));
    views.drumPlan = nullptr;
}

TEST_F(MidiMeasure, SelectRangeFromZeroToZero)
{
    CMidiMeasure& measure = Measure(0);
    // Both ends of the range are included, so 0 to 0 selects exactly the events at offset 0. The
    // note's off event lies at 10 and is not selected along with it.
    CMidiNote* atZero = AddNote(measure, 0, 10);
    CMidiNote* later = AddNote(measure, 1, 10);
    measure.SelectRange(0, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(atZero->IsSelected());
    EXPECT_FALSE(later->IsSelected());
    EXPECT_FALSE(atZero->GetEndEvent()->IsSelected());
    EXPECT_TRUE(measure.IsSelected());
    EXPECT_EQ(measure.GetRangeStart(), 0);
}

TEST_F(MidiMeasure, EventsMoveToTheTracksOfTheirChannels)
{
    std::vector<CMidiTrack*> tracks{&track};
    for (int t = 0; t < 2; ++t) {
        // Every track needs a measure for each of the part's four columns, because events move
        // between tracks within their column.
        auto* added = new CMidiTrack(midi.NewObjectId(), false);
        for (int c = 0; c < 4; ++c)
            added->AppendMeasure(new CMidiMeasure(midi.NewObjectId()), nullptr);
        part.AppendTrack(added);
        tracks.push_back(added);
    }
    TListedInstrument& channel1 = StaffInstrument(0, 1);
    TListedInstrument& channel5 = StaffInstrument(1, 5);
    CMidiMeasure& source = *tracks[1]->GetMeasure(2);
    CMidiNote* onOne = AddNote(source, 0, 10, 60, &channel1);
    CMidiNote* onFive = AddNote(source, 20, 10, 62, &channel5);
    AddAt<CMidiTempo>(source, 30, midi.NewObjectId());
    AddAt<CMidiMetaEOT>(source, 480, midi.NewObjectId());
    onOne->SetVoiceIndex(2);
    onFive->SetVoiceIndex(7);
    source.CollectVoices();
    EXPECT_TRUE(source.IsVoiceInUse(2));
    EXPECT_FALSE(source.IsVoiceInUse(0)) << "voices outside 0 to 3 are ignored";

    // The list is indexed by channel: entry 1 is the third track, and channel 5 lies beyond the
    // end, so its note falls to the default, which here is the track it is already in. The tempo
    // has no channel and goes to the first track; the end of track stays.
    source.MoveEventsToTracks({nullptr, tracks[2]}, tracks[1]);
    EXPECT_EQ(Order(*tracks[2]->GetMeasure(2)), "on@0 off@10") << "channel 1 has its own track";
    EXPECT_EQ(Order(*tracks[0]->GetMeasure(2)), "tempo@30") << "tempo goes to the part's first track";
    EXPECT_EQ(Order(source), "on@20 off@30 eot@480") << "no track for channel 5: the default, here";
    // The use count moves with the note, so the instrument is no longer in use in the track it
    // left.
    EXPECT_EQ(tracks[2]->GetInstrumentUseCount(&channel1), 1);
    EXPECT_EQ(tracks[1]->GetInstrumentUseCount(&channel1), 0);
}

TEST_F(MidiMeasure, KeySignatureSpreadsToEveryTrackOfItsColumn)
{
    std::vector<CMidiTrack*> tracks{&track};
    for (int t = 0; t < 2; ++t) {
        auto* added = new CMidiTrack(midi.NewObjectId(), false);
        for (int c = 0; c < 4; ++c)
            added->AppendMeasure(new CMidiMeasure(midi.NewObjectId()), nullptr);
        part.AppendTrack(added);
        tracks.push_back(added);
    }
    TListedInstrument& channel1 = StaffInstrument(0, 1);
    CMidiMeasure& source = *tracks[1]->GetMeasure(2);
    AddAt<CMidiMetaKeySignature>(source, 120, midi.NewObjectId(), -2, 1);
    auto* named = AddAt<CMidiInstrumentNameText>(source, 0, midi.NewObjectId());
    named->SetInstrument(&channel1);

    source.MoveEventsToTracks({nullptr, tracks[2]}, tracks[1]);
    // Only the first track receives the event at its own offset, 120. The other two get the same
    // key at offset 0.
    EXPECT_EQ(Order(*tracks[0]->GetMeasure(2)), "key-2/1@120") << "the event itself goes to the first track";
    EXPECT_EQ(Order(source), "key-2/1@0") << "the other tracks start the column in its key";
    EXPECT_EQ(Order(*tracks[2]->GetMeasure(2)), "text@0 key-2/1@0") << "the instrument's name goes by its channel";
    EXPECT_EQ(named->GetTrack(), tracks[2]);
}

TEST_F(MidiMeasure, ColumnKeySignatureIsChangedAddedOrDropped)
{
    CMidiSystem& second = *part.GetSystem(1);
    CMidiSystem& third = *part.GetSystem(2);
    EXPECT_EQ(third.GetKeySignature(0), nullptr);
    second.SetKeySignatureEvent(0, 3, 0);
    EXPECT_EQ(Order(Measure(1)), "key3/0@0");
    // The same event is returned, not an equal one: a column without its own key signature looks
    // back to earlier columns.
    EXPECT_EQ(third.GetKeySignature(0), second.GetKeySignature(0)) << "in force in later columns";
    third.SetKeySignatureEvent(0, 3, 0);
    EXPECT_EQ(Order(Measure(2)), "") << "already in force";
    third.SetKeySignatureEvent(0, -1, 1);
    EXPECT_EQ(Order(Measure(2)), "key-1/1@0");
    // The column already has an event of its own, so that one is changed instead of a second being
    // added, and 9 sharps are limited to 7.
    third.SetKeySignatureEvent(0, 9, 0);
    EXPECT_EQ(Order(Measure(2)), "key7/0@0") << "the column's own event changes, kept to its range";
    // An event that merely repeats the previous column's key is not needed, so it is removed and
    // the key is inherited again.
    third.SetKeySignatureEvent(0, 3, 0);
    EXPECT_EQ(Order(Measure(2)), "") << "back to the previous column's key";
    second.SetKeySignatureEvent(5, 1, 0);
    EXPECT_EQ(second.GetKeySignature(5), nullptr) << "no such track";
}

TEST_F(MidiMeasure, ColumnKeyOfAMeasureFallsBackToTheFirstTrackAndIsClearedInItsColumnOnly)
{
    auto* other = new CMidiTrack(midi.NewObjectId(), false);
    for (int c = 0; c < part.GetSystemCount(); ++c)
        other->AppendMeasure(new CMidiMeasure(midi.NewObjectId()), nullptr);
    part.AppendTrack(other);
    part.GetSystem(1)->SetKeySignatureEvent(0, 3, 0);
    CMidiMeasure& otherSecond = *other->GetMeasure(1);
    // The flag decides about the fallback: with false, only the measure's own track is searched;
    // with true, a track without a key signature answers with the first track's.
    EXPECT_EQ(otherSecond.GetColumnKeySignature(false), nullptr);
    EXPECT_EQ(otherSecond.GetColumnKeySignature(true), Measure(1).GetColumnKeySignature(false));

    otherSecond.SetColumnKey(-2, 1);
    EXPECT_EQ(Order(otherSecond), "key-2/1@0");
    EXPECT_EQ(Order(Measure(1)), "key3/0@0") << "each track keeps its own key";
    otherSecond.ClearColumnKey();
    EXPECT_EQ(Order(otherSecond), "");

    // Measure 2 has a key in force but no event of its own, so clearing must not reach back into
    // column 1 and remove it there.
    Measure(2).ClearColumnKey();
    EXPECT_EQ(Order(Measure(1)), "key3/0@0") << "the key in force lies in an earlier column";
    Measure(1).ClearColumnKey();
    EXPECT_EQ(Order(Measure(1)), "");
    CMidiMeasure loose(midi.NewObjectId());
    loose.SetColumnKey(1, 0);
    EXPECT_EQ(Order(loose), "") << "no track, no column";
}

TEST_F(MidiMeasure, ZeroLengthNoteLeavesLaterNotesInThePitchRange)
{
    CMidiMeasure& measure = Measure(0);
    AddNote(measure, 0, 100, 60);
    // A note of length 0 has its off and on at the same offset, where offs are sorted before ons.
    // Its pitch 40 does not lower the range, and the notes after it still count: 72 becomes the
    // highest and 55 the lowest pitch.
    AddNote(measure, 100, 0, 40);
    AddNote(measure, 200, 100, 72);
    AddNote(measure, 300, 100, 55);
    // One call on the track fills in both the measures' ranges and its own; the empty measures
    // leave the track's range as it is.
    track.UpdatePitchRange();
    EXPECT_EQ(measure.GetLowestPitch(), 55);
    EXPECT_EQ(measure.GetHighestPitch(), 72);
    EXPECT_EQ(track.GetLowestPitch(), 55);
    EXPECT_EQ(track.GetHighestPitch(), 72);
}

} // namespace
} // namespace jx::test
