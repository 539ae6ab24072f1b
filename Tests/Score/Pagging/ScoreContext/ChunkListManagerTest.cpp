// The chunk-list managers on real items of a two-system part: what each
// collects from a selection, the staff filter, the score order and the
// answers of an empty list.
#include <gtest/gtest.h>

#include "CChunkListManager.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/SkeletonFixture.h"

#include <climits>
#include <list>

namespace jx::test {
namespace {

// Supplies a part with two systems and one transaction through which the helpers insert their
// items. The transaction is built after the base class, whose document it needs.
class ChunkListManagerTest : public SkeletonFixture {
protected:
    ChunkListManagerTest() : transaction(&document, nullptr, document.GetIdCounter()) { GrowTo(2); }

    // The event goes on staff 0, in the measure with the index of the system, so system may be 0
    // or 1 after GrowTo(2).
    CVerticalEventChunk* Event(std::size_t system, std::int32_t position)
    {
        return CVerticalEventChunk::Insert(transaction, *Staff(0).GetMeasure(system), position);
    }
    // Adds a stem with a single note, so GetFirstNote has an answer right away; a test makes a
    // chord by inserting another note on the same stem.
    CStemChunk* Stem(CVerticalEventChunk* event, std::int32_t pitch)
    {
        auto* stem = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, -1, 4));
        CNoteChunk::Insert(transaction, *stem, pitch);
        return stem;
    }

    CEditTransaction transaction;
};

TEST_F(ChunkListManagerTest, EachManagerTakesItsOwnKindsInListOrder)
{
    CRestChunk* rest = CRestChunk::Insert(transaction, *Event(0, 100), -1, 4);
    CStemChunk* stem = Stem(Event(0, 200), 0x88002);
    CNoteChunk* note = stem->GetFirstNote();
    // One item of each of four kinds, so every manager below has something to take and something
    // to pass over.
    const std::list<CChunk*> objects{rest, stem, note, stem->GetVerticalEvent()};

    CDurationChunkListManager durations;
    EXPECT_EQ(durations.Collect(objects), 2) << "the note is no duration chunk";
    EXPECT_EQ(durations.First(), rest);
    EXPECT_EQ(durations.Last(), stem);
    CNoteChunkListManager notes;
    EXPECT_EQ(notes.Collect(objects), 1);
    CStemListManager stems;
    EXPECT_EQ(stems.Collect(objects), 1);
    // Collect returns what this call added, not the size of the list: the same stem is taken
    // twice, each call answers 1 and the list ends with two entries.
    EXPECT_EQ(stems.Collect(objects), 1) << "the list is not emptied first";
    EXPECT_EQ(stems.GetChunks().size(), 2u);
    CVeListManager events;
    EXPECT_EQ(events.Collect(objects), 1);
    // The note hangs on the event at 200 and the rest on the one at 100, so filtering by the
    // rest's event leaves nothing.
    EXPECT_EQ(notes.KeepVerticalEvent(rest->GetVerticalEvent()), 0);
}

TEST_F(ChunkListManagerTest, StaffFilterAndScoreOrderBySystemThenTimeThenPitch)
{
    // late and early share time 100 and differ only in their system, so a sort by time alone could
    // not separate them.
    CStemChunk* late = Stem(Event(1, 100), 0x88004);
    CStemChunk* early = Stem(Event(0, 100), 0x88002);
    CStemChunk* chord = Stem(Event(0, 50), 0x88006);
    // Placed on the chord's own stem, so two notes share one time and pitch has to decide their
    // order.
    CNoteChunk* low = CNoteChunk::Insert(transaction, *chord, 0x88001);

    CStemListManager stems;
    stems.Collect({late, early, chord});
    stems.Sort();
    EXPECT_EQ(stems.GetChunks(), (std::vector<CDurationChunk*>{chord, early, late})) << "system first, then time";
    // INT_MAX and 0 are the answers of an empty list, so these checks show that real extents were
    // found.
    EXPECT_LT(stems.LowestBottom(), INT_MAX);
    EXPECT_GT(stems.HighestTop(), 0);

    CNoteChunkListManager notes;
    notes.Collect({chord->GetLastNote(), late->GetFirstNote(), low});
    notes.Sort();
    ASSERT_EQ(notes.GetChunks().size(), 3u);
    EXPECT_EQ(notes.GetChunks()[0], low) << "the lower pitch first at one time";
    EXPECT_EQ(notes.GetChunks()[2], late->GetFirstNote());
    std::int32_t lowest = 0, highest = 0;
    notes.PitchRange(lowest, highest);
    EXPECT_EQ(lowest, low->GetPitch());
    EXPECT_EQ(highest, 0x88006);

    // KeepStaff drops the items of other staves and returns how many remain: none for the new
    // staff, all three notes for staff 0.
    CStaff& other = AddStaff(1);
    EXPECT_EQ(stems.KeepStaff(&other), 0);
    EXPECT_EQ(notes.KeepStaff(&Staff(0)), 3);
}

TEST_F(ChunkListManagerTest, EmptyListsAnswerTheirExtremes)
{
    CStemListManager stems;
    EXPECT_EQ(stems.LowestBottom(), INT_MAX);
    EXPECT_EQ(stems.HighestTop(), 0);
    CVeListManager events;
    EXPECT_EQ(events.LowestBottom(), INT_MAX);
    EXPECT_EQ(events.HighestTop(), 0);
    CNoteChunkListManager notes;
    // highest starts at 1 so that the expected 0 proves that PitchRange wrote to it.
    std::int32_t lowest = 0, highest = 1;
    notes.PitchRange(lowest, highest);
    EXPECT_EQ(lowest, INT_MAX);
    EXPECT_EQ(highest, 0);
}

} // namespace
} // namespace jx::test
