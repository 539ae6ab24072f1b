/*
 * Covers movement along one staff: from measure to measure, between events and chunks, and between
 * the entries of one voice. The searches run over a score of three measures and cross their
 * boundaries, passing through measures that hold nothing suitable. They yield null when nothing is
 * found, and also when they meet an empty entry in the staff's measure list.
 */
#include "Support/TimingFixture.h"

#include "Items/CClefChunk.h"
#include "Skeleton/CStaff.h"

namespace jx {
namespace {

class StaffNavigation : public test::TimingFixture {
protected:
    CStaff& Staff() { return *Manager().GetStaff(0); }
};

TEST_F(StaffNavigation, StepsFromMeasureToMeasure)
{
    GrowTo(3);
    const CStaff& staff = Staff();
    EXPECT_EQ(staff.GetNextMeasure(nullptr), &Measure(0));
    EXPECT_EQ(staff.GetNextMeasure(&Measure(0)), &Measure(1));
    EXPECT_EQ(staff.GetNextMeasure(&Measure(2)), nullptr);
    EXPECT_EQ(staff.GetPreviousMeasure(&Measure(2)), &Measure(1));
    EXPECT_EQ(staff.GetPreviousMeasure(&Measure(0)), nullptr);
    // Null means the start of the staff in this direction too: the result is the first measure,
    // not the last.
    EXPECT_EQ(staff.GetPreviousMeasure(nullptr), &Measure(0));
    // Never put into the staff, so its index is -1. Going forward from it gives the first measure,
    // going back gives null.
    CMeasure stray(999);
    EXPECT_EQ(staff.GetNextMeasure(&stray), &Measure(0));
    EXPECT_EQ(staff.GetPreviousMeasure(&stray), nullptr);
    EXPECT_EQ(staff.IndexOfMeasure(&Measure(2)), 2);
    EXPECT_EQ(staff.IndexOfMeasure(&stray), -1);
    Measure(0).SetShown(false);
    EXPECT_EQ(staff.GetFirstShownMeasure(), &Measure(1));
    EXPECT_EQ(staff.GetNextStaff(), nullptr);
    EXPECT_EQ(staff.GetPreviousStaff(), nullptr);
}

TEST_F(StaffNavigation, SearchesCrossMeasureBoundaries)
{
    GrowTo(3);
    // Positions count within a measure: 0x4000 in measure 0 still comes before 0x1000 in measure
    // 2.
    CVerticalEventChunk& first = Event(0x4000, 0);
    CVerticalEventChunk& grace = Event(0x1000, 2);
    // Marking the event as grace is what separates the plain searches, which stop at it, from the
    // main ones, which pass over it.
    grace.SetGrace(transaction, 1);
    CVerticalEventChunk& last = Event(0x2000, 2);
    CClefChunk* clef = CClefChunk::Insert(transaction, Measure(1), 0x100, transaction.NextId());
    const CStaff& staff = Staff();
    EXPECT_EQ(staff.FindNextEvent(&first), &grace);
    EXPECT_EQ(staff.FindNextMainEvent(&first), &last);
    EXPECT_EQ(staff.FindNextMainEvent(&last), nullptr);
    EXPECT_EQ(staff.FindPrevEvent(&last), &grace);
    EXPECT_EQ(staff.FindPrevMainEvent(&last), &first);
    EXPECT_EQ(staff.FindNextChunk(nullptr, CClefChunk::kTag), clef);
    // Passing 0 instead of a tag still finds the clef, one measure back from the grace event.
    EXPECT_EQ(staff.FindPrevChunk(&grace, 0), clef);
    // A missing measure ends the search.
    CMeasure* middle = Staff().TakeMeasure(1, true);
    EXPECT_EQ(staff.FindNextChunk(&first, CClefChunk::kTag), nullptr);
    Staff().PutMeasure(1, middle);
}

TEST_F(StaffNavigation, VoiceSearchesSkipEventsThatLeaveTheSlotEmpty)
{
    GrowTo(3);
    // Measure 0: voice 0 at 0 and 0x2000, the event at 0x1000 fills voice 1
    // only. Measure 1 holds nothing in voice 0; measure 2 one rest.
    CRestChunk& a = Rest(Event(0, 0), 4, 0, 0);
    // The last argument is the voice, so this rest leaves voice 0 empty at 0x1000 and the search
    // from a must go on to b.
    CRestChunk& other = Rest(Event(0x1000, 0), 4, 0, 1);
    CRestChunk& b = Rest(Event(0x2000, 0), 4, 0, 0);
    Rest(Event(0, 1), 4, 0, 1);
    CRestChunk& c = Rest(Event(0, 2), 4, 0, 0);
    const CStaff& staff = Staff();
    struct Case {
        const char* name;
        const CDurationChunk* found;
        const CDurationChunk* expected;
    };
    // The searches run while the table is being filled, so they all see the complete staff, before
    // measure 1 is taken out below. From null, the staff's forward search starts at the first
    // entry, whereas the measure's backward search starts at its last, giving b.
    const Case cases[] = {
        {"next within the measure, over the empty slot", staff.FindNextInVoice(&a, 0), &b},
        {"next across a measure without the voice", staff.FindNextInVoice(&b, 0), &c},
        {"next after the last", staff.FindNextInVoice(&c, 0), nullptr},
        {"next from null", staff.FindNextInVoice(nullptr, 0), &a},
        {"next in the other voice", staff.FindNextInVoice(nullptr, 1), &other},
        {"previous across measures", staff.FindPrevInVoice(&c, 0), &b},
        {"previous within the measure", staff.FindPrevInVoice(&b, 0), &a},
        {"previous before the first", staff.FindPrevInVoice(&a, 0), nullptr},
        {"measure: next from null", Measure(0).FindNextInVoice(nullptr, 0), &a},
        {"measure: previous from null", Measure(0).FindPrevInVoice(nullptr, 0), &b},
        {"measure: a chord of another measure", Measure(0).FindNextInVoice(&c, 0), nullptr},
        {"slot out of range", staff.FindNextInVoice(nullptr, 4), nullptr},
    };
    for (const Case& each : cases)
        EXPECT_EQ(each.found, each.expected) << each.name;
    // A missing measure ends the search.
    CMeasure* middle = Staff().TakeMeasure(1, true);
    // With measure 1 in place the same call gave c. A measure without the voice is passed through,
    // but an empty entry stops the search.
    EXPECT_EQ(staff.FindNextInVoice(&b, 0), nullptr);
    // Returned to the entry it came from, so the staff is whole again when the test ends.
    Staff().PutMeasure(1, middle);
}

} // namespace
} // namespace jx
