// The small lookups of a measure: events by fraction of the measure, the
// whole-measure rest, walking the voice items, selected events, the own
// start clef, MIDI items by type and the ossia staves around a staff.
#include "Items/CClefChunk.h"
#include "Items/CMidiChunk.h"
#include "Skeleton/CStaff.h"
#include "SkeletonFixture.h"
#include "Support/TimingFixture.h"

#include <vector>

namespace jx::test {
namespace {

// TimingFixture supplies the measure, the transaction and the Meter, Event and Rest helpers. Every
// test here asks the measure it has just filled, so nothing carries over between tests.
class MeasureQueries : public TimingFixture {};

TEST_F(MeasureQueries, EventsAreFoundByFractionAtTheStartBetweenAndAtTheEnd)
{
    // Four quarter rests fill the 4/4 measure, so the event at 0x2000 stands a quarter of the way
    // in both by position (0x2000 of 0x8000) and by time.
    Meter(0, 4, 4);
    std::vector<CVerticalEventChunk*> events;
    for (std::int32_t position : {0, 0x2000, 0x4000, 0x6000}) {
        events.push_back(&Event(position));
        Rest(*events.back(), 4);
    }
    struct Case {
        double fraction;
        CVerticalEventChunk* expected;
    };
    // Without rounding the fraction has to hit an event: 0.1 lies between the first two and finds
    // nothing rather than the nearer one. 1.0 is the end of the measure, where no event begins.
    for (const Case& c : {Case{0.0, events[0]}, Case{0.25, events[1]}, Case{0.5, events[2]}, Case{0.75, events[3]},
                          Case{0.1, nullptr}, Case{0.999, nullptr}, Case{1.0, nullptr}})
        EXPECT_EQ(Measure().FindEventAtFraction(c.fraction, false), c.expected) << c.fraction;
    // Rounded up: a hair below a quarter still finds the event at the quarter.
    EXPECT_EQ(Measure().FindEventAtFraction(0.25 - 1e-7, true), events[1]);
}

TEST_F(MeasureQueries, OnlyALoneWholeRestInOneVoiceIsAWholeMeasureRest)
{
    // The whole rest stands at 0x4000, not at the start, so its place in the measure does not
    // count against it.
    CVerticalEventChunk& event = Event(0x4000);
    CRestChunk& whole = Rest(event, 2);
    EXPECT_EQ(Measure().GetWholeMeasureRest(), &whole);
    // A half rest in a second voice beside it.
    CRestChunk& half = Rest(event, 3);
    EXPECT_EQ(Measure().GetWholeMeasureRest(), nullptr);
    // Deleting the half rest brings the answer back, so the refusal came from the second voice
    // alone. The check after it asserts, as the last case has to start from a lone whole rest.
    half.Delete(transaction, nullptr);
    ASSERT_EQ(Measure().GetWholeMeasureRest(), &whole);
    // A second event.
    Rest(Event(0x6000), 4);
    EXPECT_EQ(Measure().GetWholeMeasureRest(), nullptr);
}

TEST_F(MeasureQueries, DurationChunksAreWalkedBySlotThenByEvent)
{
    // Slot 1 of the first event stays empty, so the step from a0 to a2 has to skip a gap.
    CVerticalEventChunk& first = Event(0);
    CRestChunk& a0 = Rest(first, 4, 0, 0);
    CRestChunk& a2 = Rest(first, 4, 0, 2);
    CRestChunk& b1 = Rest(Event(0x4000), 4, 0, 1);
    // A null argument starts the walk. The event outranks the slot: b1 in slot 1 of the later
    // event comes after a2 in slot 2 of the earlier one, and null marks the end.
    EXPECT_EQ(Measure().FindNextDurationChunk(nullptr), &a0);
    EXPECT_EQ(Measure().FindNextDurationChunk(&a0), &a2);
    EXPECT_EQ(Measure().FindNextDurationChunk(&a2), &b1);
    EXPECT_EQ(Measure().FindNextDurationChunk(&b1), nullptr);

    EXPECT_EQ(Measure().CountEventsWithSelection(), 0);
    a2.Select();
    b1.Select();
    EXPECT_EQ(Measure().CountEventsWithSelection(), 2);
}

TEST_F(MeasureQueries, TheOwnStartClefIsAClefAtPositionZeroOfThisMeasure)
{
    GrowTo(2);
    EXPECT_EQ(Measure(0).FindOwnStartClef(), nullptr);
    // The clef inside the measure goes in first, so the search has to pass over it before a clef
    // at position 0 exists.
    CClefChunk* inside = CClefChunk::Insert(transaction, Measure(0), 0x4000, transaction.NextId());
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(Measure(0).FindOwnStartClef(), nullptr);
    CClefChunk* start = CClefChunk::Insert(transaction, Measure(0), 0, transaction.NextId());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Measure(0).FindOwnStartClef(), start);
    // The next measure only carries a clef in force.
    EXPECT_NE(Measure(1).GetStartClef(), nullptr);
    EXPECT_EQ(Measure(1).FindOwnStartClef(), nullptr);
}

TEST_F(MeasureQueries, MidiItemsAreFoundByTagAndEventType)
{
    const std::uint32_t meta = CMetaEvChunk::kTag;
    // The two items share the tag but differ in event type, 1 and 6. An event type of -1 accepts
    // either, so the earlier one, at position 0, is found first.
    CMetaEvChunk* text = CMetaEvChunk::Insert(&transaction, Measure(), transaction.NextId(), 1, 0, {'a'});
    CMetaEvChunk* marker = CMetaEvChunk::Insert(&transaction, Measure(), transaction.NextId(), 6, 100, {'b'});
    ASSERT_TRUE(text && marker);
    EXPECT_EQ(Measure().FindMidiChunk(meta, -1), text);
    EXPECT_EQ(Measure().FindMidiChunk(meta, 6), marker);
    EXPECT_EQ(Measure().FindMidiChunk(meta, 5), nullptr);
    EXPECT_EQ(Measure().FindNextMidiChunk(text, meta, -1), marker);
    EXPECT_EQ(Measure().FindNextMidiChunk(marker, meta, -1), nullptr);
    EXPECT_EQ(Measure().FindMidiChunk(CControlEvChunk::kTag, -1), nullptr);
}

class MeasureOssiaCounts : public SkeletonFixture {};

TEST_F(MeasureOssiaCounts, ARegularStaffCountsTheOssiasAroundItAndAnOssiaAnswersMinusOne)
{
    // Staves: ossia above, regular, two ossias below, another regular.
    Manager().InsertStaff(kNoScoreId, ossiaAbove, 0);
    // Inserting at index 0 pushed the existing regular staff to slot 1, so the following
    // insertions count on from 2.
    Manager().InsertStaff(kNoScoreId, ossiaBelow, 2);
    Manager().InsertStaff(kNoScoreId, ossiaBelow, 3);
    Manager().InsertStaff(kNoScoreId, ossiaNone, 4);
    System(0).CreateMissingMeasures();
    struct Case {
        std::size_t slot;
        int above, below;
    };
    // Slot 4 has an ossia right above it but answers 0, because the ossias in slots 2 and 3 were
    // inserted as ossiaBelow and count for the staff in slot 1.
    for (const Case& c : {Case{0, -1, -1}, Case{1, 1, 2}, Case{2, -1, -1}, Case{3, -1, -1}, Case{4, 0, 0}}) {
        const CMeasure& measure = *System(0).GetMeasure(c.slot);
        EXPECT_EQ(measure.CountOssiaAbove(), c.above) << c.slot;
        EXPECT_EQ(measure.CountOssiaBelow(), c.below) << c.slot;
    }
}

} // namespace
} // namespace jx::test
