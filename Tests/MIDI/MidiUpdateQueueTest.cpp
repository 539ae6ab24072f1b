// The pending-update queue keeps its measures once each, by column and
// then from the highest global track down.
#include "CMidiMeasure.h"
#include "CMidiTrack.h"
#include "Support/MidiFixture.h"

namespace jx::test {
namespace {

class MidiUpdateQueueOrder : public MidiFixture {
protected:
    MidiUpdateQueueOrder() : part(AddPart({{}, {}, {}, {}}))
    {
        for (int t = 0; t < 2; ++t) {
            // A track brings its measures, one per column.
            auto* track = new CMidiTrack(midi.NewObjectId(), false);
            for (int m = 0; m < part.GetSystemCount(); ++m)
                track->InsertMeasure(m, new CMidiMeasure(midi.NewObjectId()), nullptr);
            part.AppendTrack(track);
        }
    }

    CMidiMeasure* At(int column, int track) { return part.GetSystem(column)->GetMeasure(track); }

    std::string Order()
    {
        std::string text;
        for (const CMidiMeasure* measure : part.GetUpdateQueue().GetQueue())
            text += "(" + std::to_string(measure->GetSystem()->GetIndex()) + "," +
                    std::to_string(measure->GetTrack()->GetIndex()) + ")";
        return text;
    }

    CMidiPart& part;
};

TEST_F(MidiUpdateQueueOrder, SortsByColumnThenFromTheHighestTrack)
{
    ASSERT_EQ(part.GetSystem(0)->GetTrackSlotCount(), 3);
    ASSERT_EQ(part.GetSystem(3)->GetMeasure(2)->GetTrack(), part.GetTrack(2)) << "the track's measures went to the columns";
    CMidiUpdateQueue& queue = part.GetUpdateQueue();
    queue.Add(At(3, 0));
    queue.Add(At(1, 0));
    queue.Add(At(1, 2));
    EXPECT_EQ(Order(), "(1,2)(1,0)(3,0)");
    queue.Add(At(1, 0));
    EXPECT_EQ(Order(), "(1,2)(1,0)(3,0)") << "a queued measure is not queued again";
    queue.Add(At(2, 1));
    EXPECT_EQ(Order(), "(1,2)(1,0)(2,1)(3,0)");

    // A track that goes takes its measures out of the queue.
    part.RemoveTrack(part.GetTrack(2), true);
    EXPECT_EQ(Order(), "(1,0)(2,1)(3,0)");
}

// A measure taken off its track no longer sorts where it was queued; it
// still leaves the queue, and the flush does not touch it once deleted.
TEST_F(MidiUpdateQueueOrder, AMeasureDeletedFromItsTrackLeavesTheQueueAndTheFlush)
{
    CMidiUpdateQueue& queue = part.GetUpdateQueue();
    queue.Add(At(2, 1));
    queue.Add(At(1, 1));
    queue.Add(At(1, 2));
    queue.Add(At(3, 0));
    CMidiMeasure* gone = At(1, 1);
    ASSERT_TRUE(part.GetTrack(1)->RemoveMeasure(gone, true));
    EXPECT_FALSE(queue.Contains(gone));
    EXPECT_EQ(Order(), "(1,2)(2,1)(3,0)");
    part.Flush(true);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(MidiUpdateQueueOrder, FlushEmptiesTheQueueAndMakesTheDefaultTempo)
{
    CMidiUpdateQueue& queue = part.GetUpdateQueue();
    queue.Add(At(2, 1));
    queue.Add(At(0, 2));
    midi.ForgetDefaultTempo();
    part.Flush(false);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(midi.GetDefaultTempo(), 600000) << "a flush makes the default tempo";

    queue.Add(At(2, 1));
    // Columns that follow the score are timed again; here the chain stays.
    part.GetSystem(0)->InvalidateAll();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(part.GetSystem(3)->GetStart(), 1440);
}

} // namespace
} // namespace jx::test
