// A track iterator walks a track's events column by column, along the
// chain or the part's play order, and is positioned by time.
#include "CMidiControlEvent.h"
#include "CMidiMetaEvent.h"
#include "Iterators/CMidiFlatIterator.h"
#include "Iterators/CMidiTrackIterator.h"
#include "Iterators/MidiWalkText.h"
#include "Skeleton/CSystemSequence.h"
#include "Support/MidiEventFixture.h"
#include "Support/MidiScoreFixture.h"

namespace jx::test {
namespace {

// The measures are 480 ticks long here, so the notes start at 0, 960 + 240 = 1200 and 1440, and
// each ends 100 ticks later. Measure 1 stays empty, which gives the walks a column without events
// to cross.
class MidiTrackIterator : public MidiEventFixture {
protected:
    MidiTrackIterator()
    {
        AddNote(Measure(0), 0, 100, 60);
        AddNote(Measure(2), 240, 100, 62);
        AddNote(Measure(3), 0, 100, 64);
    }
};

TEST_F(MidiTrackIterator, ChainWalkSkipsAnEmptyColumnWithoutMarker)
{
    CMidiTrackIterator forward(true, &track, nullptr, false);
    // Tick -1 lies before everything, so the event at tick 0 is included.
    forward.Seek(0, -1);
    EXPECT_EQ(WalkText(forward), "on60@0 off60@100 on62@1200 off62@1300 on64@1440 off64@1540");
    EXPECT_TRUE(forward.IsAtEnd());
    EXPECT_EQ(forward.GetTime(), CMidiTrackIterator::kTimeHighest);

    CMidiTrackIterator backward(false, &track, nullptr, false);
    // Any tick beyond the last event at 1540 makes the backward walk start from the end.
    backward.Seek(0, 10000);
    EXPECT_EQ(WalkText(backward), "off64@1540 on64@1440 off62@1300 on62@1200 off60@100 on60@0");
}

TEST_F(MidiTrackIterator, SeeksDeliverTheFirstEventAtOrAfterForwardAndTheLastBeforeBackward)
{
    struct Case {
        bool forward;
        std::int64_t tick;
        const char* first;
    };
    // Forward the tick itself counts, backward it does not: 1300 gives off62@1300 forward but
    // on62@1200 backward, and only 1301 brings off62@1300 backward. An empty text means that the
    // first Next() already fails.
    const Case cases[] = {
        {true, 0, "on60@0"},      {true, 1, "off60@100"},   {true, 100, "off60@100"},
        {true, 101, "on62@1200"}, {true, 1300, "off62@1300"}, {true, 1541, ""},
        {false, 1300, "on62@1200"}, {false, 1301, "off62@1300"}, {false, 1200, "off60@100"},
        {false, 1, "on60@0"},     {false, 0, ""},
    };
    for (const Case& c : cases) {
        CMidiTrackIterator iterator(c.forward, &track, nullptr, false);
        iterator.Seek(0, c.tick);
        // EXPECT_NE turns the condition round: before the first step IsBeforeStart() has to be
        // true in every row except the last, the backward seek to tick 0.
        EXPECT_NE(iterator.IsBeforeStart(), !c.forward && c.tick <= 0) << "nothing lies before the start";
        EXPECT_EQ(WalkText(iterator, 0, 1), c.first) << (c.forward ? "forward " : "backward ") << c.tick;
    }
}

TEST_F(MidiTrackIterator, RepeatPreviousMeasurePlaysTheEarlierEventsInItsOwnColumn)
{
    // Measure 1 has no events of its own, so whatever is delivered there comes from measure 0.
    Measure(1).SetRepeatPreviousFlag(true);
    CMidiTrackIterator iterator(true, &track, nullptr, false);
    iterator.Seek(0, 0);
    ASSERT_TRUE(iterator.Next());
    ASSERT_TRUE(iterator.Next());
    // The first two steps give on60@0 and off60@100 of measure 0; the third is the repeated
    // note-on at 480 + 0.
    ASSERT_TRUE(iterator.Next());
    EXPECT_EQ(PositionText(iterator.GetPosition()), "on60");
    EXPECT_EQ(iterator.GetTime(), 480) << "in the repeating column";
    EXPECT_EQ(iterator.GetPosition().measure, &Measure(1)) << "the position names the repeating measure";
    EXPECT_EQ(iterator.GetPosition().GetTime(), 480);
    EXPECT_EQ(iterator.GetPosition().GetMeasure(), &Measure(1));
}

TEST_F(MidiTrackIterator, TurnsAroundOnAValidPosition)
{
    CMidiTrackIterator iterator(true, &track, nullptr, false);
    iterator.Seek(0, 1200);
    EXPECT_EQ(WalkText(iterator, 0, 2), "on62@1200 off62@1300");
    // Turning round does not deliver the current event again: from off62@1300 the next one back is
    // on62@1200. The same holds for the turn at off60@100, where the next one forward is
    // on62@1200.
    iterator.SetDirection(false);
    EXPECT_EQ(WalkText(iterator, 0, 2), "on62@1200 off60@100");
    iterator.SetDirection(true);
    EXPECT_EQ(WalkText(iterator, 0, 1), "on62@1200");
}

TEST_F(MidiTrackIterator, FlatIteratorMergesTracksByTimeThenTrackAndForgetsEvents)
{
    CMidiTrack* second = CMidiTrack::AddMidiTrack(transaction, part, 1, CString("two"));
    ASSERT_NE(second, nullptr);
    // The new track's end-of-track event is taken out so that it cannot turn up among the merged
    // events.
    if (CMidiMetaEOT* end = second->GetEndOfTrack())
        end->GetMeasure()->RemoveEvent(end, true);
    auto* control = new CMidiControlEvent(midi.NewObjectId(), 7, 100);
    second->GetMeasure(0)->AddEvent(control);
    auto* later = new CMidiControlEvent(midi.NewObjectId(), 10, 64);
    // The first control change keeps its initial time and is expected at tick 0, level with on60;
    // this one is moved to tick 50 before it joins the measure.
    later->SetTimes(50, 50);
    second->GetMeasure(0)->AddEvent(later);

    CMidiFlatIterator flat(true, midi, false);
    flat.Seek(0, 0);
    EXPECT_EQ(WalkText(flat, 0, 4), "on60@0 ctl7@0 ctl10@50 off60@100") << "same tick: track order";

    // Forgetting the event the iterator stands on leaves it on the next one.
    flat.Seek(0, 0);
    // Two steps lead past on60@0 to the control change at the same tick.
    ASSERT_TRUE(flat.Next());
    ASSERT_TRUE(flat.Next());
    ASSERT_EQ(flat.GetPosition().event, control);
    // The iterator has to let go of the event while it is still in its measure; the other way
    // round it would stand on an event already removed.
    flat.ForgetEvent(control);
    second->GetMeasure(0)->RemoveEvent(control, true);
    // No Next() has been called since, so the iterator moved on by itself. The walk below
    // therefore starts after ctl10@50.
    EXPECT_EQ(flat.GetPosition().event, later);
    EXPECT_EQ(WalkText(flat, 0, 2), "off60@100 on62@1200");
}

TEST_F(MidiTrackIterator, FlatIteratorTakesTracksAddedAndDroppedOnTheWay)
{
    CMidiTrack* second = CMidiTrack::AddMidiTrack(transaction, part, 1, CString("two"));
    AddNote(*second->GetMeasure(2), 0, 10, 70);
    // Built from a list with only the first track, so the second one's notes stay out until
    // AddTrack.
    CMidiFlatIterator flat(true, std::vector<CMidiTrack*>{&track}, false);
    flat.Seek(0, 0);
    EXPECT_EQ(WalkText(flat, 0, 2), "on60@0 off60@100");
    flat.AddTrack(second);
    // The added track joins at the place reached, tick 100: its note at 960 comes before the first
    // track's note at 1200.
    EXPECT_EQ(WalkText(flat, 0, 3), "on70@960 off70@970 on62@1200");
    flat.RemoveTrack(&track);
    // The walk stands at 1200 and the track that is left has nothing after 970, so dropping the
    // first track ends it, although that one still had a note at 1440.
    EXPECT_EQ(WalkText(flat), "");
    EXPECT_TRUE(flat.IsAtEnd());

    CMidiFlatIterator backward(false, midi, false);
    backward.Seek(0, 1000);
    EXPECT_EQ(WalkText(backward, 0, 3), "off70@970 on70@960 off60@100");
    backward.SetDirection(true);
    // The backward walk had stopped at off60@100, so the first event forward is on70@960, from the
    // other track.
    EXPECT_EQ(WalkText(backward, 0, 2), "on70@960 off70@970");
}

// The part's play order of a score: repeats unfold into marked jumps.
class MidiPlayOrderIterator : public MidiScoreFixture {
protected:
    MidiPlayOrderIterator()
    {
        BuildPart(1, 3);
        AddChord(Measure(0), kQuarterNote);
        AddChord(Measure(1), kQuarterNote);
        AddChord(Measure(2), kQuarterNote);
        midi.AttachScore(&score);
        // Columns 0 and 1 are played twice, then column 2. Only the step from 1 back to 0 leaves
        // the order of the chain; the step from the second 1 to 2 follows it.
        for (int k : {0, 1, 0, 1, 2})
            order.Append({k, Manager().GetSystem(static_cast<std::size_t>(k)), 0});
    }

    CSystemSequence order;
};

TEST_F(MidiPlayOrderIterator, ASecondPassDeliversAMarkerThenTheEventsShiftedByTheFirstPass)
{
    CMidiPart& part = *midi.GetPart(0);
    CMidiTrack& staffTrack = *part.GetTrack(1);
    const std::int64_t length = part.GetSystem(0)->GetLength();
    // The unfolded tick at which column 0 is entered again, which is the length of columns 0 and 1
    // together.
    const std::int64_t firstPass = length + part.GetSystem(1)->GetLength();

    CMidiTrackIterator iterator(true, &staffTrack, &order, false);
    iterator.Seek(0, 0);
    std::vector<std::string> positions;
    std::vector<std::int64_t> times;
    while (iterator.Next()) {
        positions.push_back(PositionText(iterator.GetPosition()));
        times.push_back(iterator.GetTime());
    }
    // A marker is a position without an event, which PositionText writes as "|".
    const auto marker = std::find(positions.begin(), positions.end(), "|");
    ASSERT_NE(marker, positions.end());
    const auto at = static_cast<std::size_t>(marker - positions.begin());
    EXPECT_EQ(times[at], firstPass) << "the marker starts the second visit of the first column";
    ASSERT_LT(at + 1, positions.size());
    EXPECT_EQ(positions[at + 1], positions[0]) << "the first column's events again";
    EXPECT_EQ(times[at + 1], times[0] + firstPass);
    EXPECT_EQ(std::count(positions.begin(), positions.end(), "|"), 1) << "only the jump back is marked";

    // Seeking into the second pass and backward walks agree with the unfolded time.
    iterator.Seek(0, firstPass);
    ASSERT_TRUE(iterator.Next());
    EXPECT_EQ(iterator.GetTime(), times[at + 1]);
    // Indexes count the entries of the order from 0, so 2 is the second visit of column 0. The
    // column next to it is the following entry, column 1.
    EXPECT_EQ(iterator.GetPlayOrderIndex(), 2);
    EXPECT_EQ(iterator.GetAdjacentColumn(), part.GetSystem(1));
    CMidiTrackIterator backward(false, &staffTrack, &order, false);
    // A backward seek leaves out the tick it is given, so one more is needed to reach the events
    // at firstPass itself.
    backward.Seek(0, firstPass + 1);
    ASSERT_TRUE(backward.Next());
    EXPECT_EQ(backward.GetTime(), times[at + 1]);

    // Merged with the part's other track, the jump gives one marker, before
    // every event of its tick.
    CMidiFlatIterator flat(true, part, &order, false);
    flat.Seek(0, 0);
    std::vector<std::pair<std::string, std::int64_t>> merged;
    while (flat.Next())
        merged.emplace_back(PositionText(flat.GetPosition()), flat.GetTime());
    ASSERT_EQ(std::count_if(merged.begin(), merged.end(), [](const auto& entry) { return entry.first == "|"; }), 1);
    const auto jump = std::find_if(merged.begin(), merged.end(), [](const auto& entry) { return entry.first == "|"; });
    EXPECT_EQ(jump->second, firstPass);
    // Strictly less: an event of the jump's own tick in front of the marker would fail here,
    // whichever track it came from.
    for (auto it = merged.begin(); it != jump; ++it)
        EXPECT_LT(it->second, firstPass) << it->first;
    EXPECT_GT(merged.size(), positions.size()) << "the initial track's events are merged in";

    // Seeking by a column's own tick finds its first entry.
    iterator.SeekColumn(0, part.GetSystem(1)->GetStart());
    // Column 1 stands in the order at index 1 and index 3; the seek has to choose the earlier.
    ASSERT_TRUE(iterator.Next());
    EXPECT_EQ(iterator.GetPlayOrderIndex(), 1);
}

} // namespace
} // namespace jx::test
