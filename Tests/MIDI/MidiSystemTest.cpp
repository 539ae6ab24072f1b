// Measure columns: lengths from the meter or the score system, counts,
// meters carried forward, durations in measures and beats, and the meters
// a column refuses.
#include "CMidiMeasure.h"
#include "CMidiTrack.h"
#include "Items/CRestChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/SkeletonFixture.h"
#include "Support/MidiFixture.h"

#include <vector>

namespace jx::test {
namespace {

using MidiSystem = MidiFixture;

// A beat is 480 / denominator ticks and a measure is numerator beats, so 6/8 gives 60 and 360. The
// division cuts: for 1/128, 480 / 128 = 3.75 becomes 3.
TEST_F(MidiSystem, MeasureLengthFollowsTheMeter)
{
    CMidiPart& part = AddPart({{}});
    CMidiSystem& system = *part.GetFirstSystem();
    const struct {
        int numerator, denominator;
        std::int64_t measure, beat;
    } cases[] = {{4, 4, 480, 120}, {3, 8, 180, 60}, {6, 8, 360, 60}, {2, 2, 480, 240}, {1, 128, 3, 3}, {7, 1, 3360, 480}};
    for (const auto& c : cases) {
        ASSERT_TRUE(system.SetMeter(c.numerator, c.denominator, 120, 8));
        EXPECT_EQ(system.GetMeasureLength(), c.measure) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(system.GetBeatTicks(), c.beat) << c.numerator << "/" << c.denominator;
    }
}

TEST_F(MidiSystem, TicksTakenIntoScoreTimeComeBackAsTheSameTick)
{
    // A tick is 358.4 score units at 120 a quarter: an event placed from the
    // MIDI side at a tick must land on that tick, not on the one before.
    CMidiPart& part = AddPart({{}});
    const CMidiSystem& system = *part.GetFirstSystem();
    // Covers each tick of a 4/4 measure, its end included, since a rounding error would show at
    // some ticks and not at others.
    for (std::int64_t tick = 0; tick <= 480; ++tick)
        ASSERT_EQ(system.ScoreUnitsToTicks(static_cast<std::uint32_t>(system.TicksToScoreUnits(tick))), tick);
    EXPECT_EQ(system.TicksToScoreUnits(120), 43008) << "whole quarters stay exact";
    // 28 * 358.4 = 10035.2 is rounded up. Cut to 10035 it would fall just short of tick 28 and
    // come back as 27.
    EXPECT_EQ(system.TicksToScoreUnits(28), 10036);
}

TEST_F(MidiSystem, RefusesMetersThatWouldStallTickSearches)
{
    CMidiPart& part = AddPart({{3, 4, 1}, {}});
    CMidiSystem& system = *part.GetFirstSystem();
    // Refused are numerators below 1 and denominators that are not powers of two or exceed 128,
    // the largest accepted above.
    const MidiTimeSignature refused[] = {{0, 4}, {-2, 4}, {4, 3}, {4, 0}, {4, 256}, {4, -4}, {4, 6}};
    for (const MidiTimeSignature& meter : refused) {
        // The direct call and the one with undo must both refuse and leave the column at 3/4,
        // without moving the next column's start from 360.
        EXPECT_FALSE(system.SetMeter(meter)) << meter.numerator << "/" << meter.denominator;
        EXPECT_FALSE(system.SetTimeSignature(transaction, meter));
        EXPECT_EQ(system.GetNumerator(), 3);
        EXPECT_EQ(system.GetDenominator(), 4);
    }
    EXPECT_EQ(part.GetSystem(1)->GetStart(), 360);
    // Every search over the part still ends.
    EXPECT_EQ(part.MeasureBeatToTime(0, 7, 0), 840);
}

TEST_F(MidiSystem, CountIsAtLeastOneAndMovesTheFollowingStarts)
{
    CMidiPart& part = AddPart({{4, 4, 3}, {}});
    CMidiSystem& first = *part.GetFirstSystem();
    EXPECT_EQ(part.GetSystem(1)->GetStart(), 1440);
    // A count of 0 is raised to 1. The column shrinks from 3 * 480 = 1440 ticks to 480, and the
    // next one moves up by the difference, now with one measure ahead of it.
    first.SetMeasureCount(0);
    EXPECT_EQ(first.GetMeasureCount(), 1);
    EXPECT_EQ(part.GetSystem(1)->GetStart(), 480);
    EXPECT_EQ(part.GetSystemFirstMeasure(part.GetSystem(1)), 1);
}

TEST_F(MidiSystem, MeterIsCarriedForwardUpToTheNextOwnTimeSignature)
{
    CMidiPart& part = AddPart({{}, {}, {}, {}, {}});
    // This event repeats the 4/4 already in force. It changes nothing by itself, but it stops the
    // 3/4 set on column 1 from being carried past column 2.
    part.GetSystem(3)->GetFirstMeasure()->SetTimeSignatureEvent(midi.NewObjectId(), {4, 4, 120, 8});
    ASSERT_TRUE(part.GetSystem(1)->SetMeter(3, 4, 120, 8));
    const int numerators[] = {4, 3, 3, 4, 4};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(part.GetSystem(k)->GetNumerator(), numerators[k]) << "column " << k;
    // One 4/4 column and two of 3/4 lie ahead, so the start is 1200.
    EXPECT_EQ(part.GetSystem(3)->GetStart(), 480 + 360 + 360);
    EXPECT_TRUE(part.GetSystem(1)->GetFirstMeasure()->HasTimeSignatureEvent());
    // Column 2 plays in 3/4 but has no event of its own; the meter it reports is the carried one.
    EXPECT_FALSE(part.GetSystem(2)->GetFirstMeasure()->HasTimeSignatureEvent());
}

TEST_F(MidiSystem, NewColumnAfterTheSameMeterGetsNoTimeSignature)
{
    CMidiPart& part = AddPart({{3, 4, 1}});
    ASSERT_TRUE(part.GetFirstSystem()->GetFirstMeasure()->HasTimeSignatureEvent());
    // Cleared so that the log compared below holds what the insertion alone records.
    operations.log.clear();
    CMidiSystem* added = part.InsertSystemWithUndo(transaction, 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(operations.log, "system 1 meter 3/4 ");
    EXPECT_EQ(added->GetNumerator(), 3);
    EXPECT_FALSE(added->GetFirstMeasure()->HasTimeSignatureEvent());
    // The two 3/4 columns end at 720, so tick 1000 lies beyond them and a third column has to be
    // added.
    EXPECT_EQ(part.GetOrAddSystemAt(transaction, 1000, 0), part.GetSystem(2));
    EXPECT_EQ(part.GetSystemCount(), 3);
}

// Columns are found by time from wherever the last search ended, by index
// from the nearer end and by id through an index: every way gives what a
// walk from the first column gives, also after the column found last left.
TEST_F(MidiSystem, ColumnsFoundByTimeIndexOrIdFromAnywhereMatchAWalkFromTheStart)
{
    CMidiPart& part = AddPart({{3, 4, 2}, {6, 8, 1}, {4, 4, 3}, {2, 2, 1}, {}, {5, 8, 2}, {4, 4, 1}});
    auto* made = new CMidiTrack(midi.NewObjectId(), false);
    ASSERT_TRUE(part.AppendTrack(made));
    CMidiTrack& track = *made;
    // The reference for FindSystem: the last column whose start plus offset is not after the tick.
    // The first column lasts 2 * 360 = 720 ticks, so tick 720 finds column 1 with offset 0 but
    // still column 0 with offset 1. A tick before the first start gives null, and one past the end
    // gives the last column.
    const auto walk = [&part](std::int64_t tick, int offset) {
        CMidiSystem* found = nullptr;
        for (CMidiSystem* system = part.GetFirstSystem(); system && system->GetStart() + offset <= tick;
             system = system->GetNext())
            found = system;
        return found;
    };
    const auto checkAll = [&] {
        // Read again at each call, because the second round runs on a part that has lost a column.
        const std::int64_t end = part.GetEndTime();
        // Forward, backward, then jumping about.
        std::vector<std::int64_t> ticks;
        // The sweeps begin and end 10 ticks outside the part, so both edges are tried, and the
        // uneven strides hit columns at varying places.
        for (std::int64_t tick = -10; tick <= end + 10; tick += 37)
            ticks.push_back(tick);
        for (std::int64_t tick = end + 10; tick >= -10; tick -= 53)
            ticks.push_back(tick);
        // The remainder spreads 40 ticks from -10 to end + 9 in no steady direction, so that a
        // search often starts far from the column found last.
        for (int k = 0; k < 40; ++k)
            ticks.push_back((k * 7919) % (end + 20) - 10);
        for (const std::int64_t tick : ticks)
            for (const int offset : {0, 1})
                ASSERT_EQ(part.FindSystem(tick, offset), walk(tick, offset)) << tick << " +" << offset;
        int index = 0;
        for (CMidiSystem* system = part.GetFirstSystem(); system; system = system->GetNext(), ++index) {
            EXPECT_EQ(part.GetSystem(index), system);
            EXPECT_EQ(part.FindSystemById(system->GetId()), system);
            EXPECT_EQ(track.GetMeasure(index), system->GetTrackMeasure(track));
        }
        // After the loop the index equals the number of columns, so both lookups ask for one past
        // the last and must give null.
        EXPECT_EQ(part.GetSystem(index), nullptr);
        EXPECT_EQ(track.GetMeasure(index), nullptr);
        EXPECT_EQ(part.GetSystem(-1), nullptr);
    };
    checkAll();

    // The column found last goes (and is freed): searches start elsewhere.
    CMidiSystem* found = part.FindSystem(part.GetSystem(4)->GetStart(), 0);
    // This search makes column 4 the one found last, which is the state the removal has to deal
    // with.
    ASSERT_EQ(found, part.GetSystem(4));
    // The id is saved while the column still exists. RemoveSystem takes the column out but does
    // not free it, so the test deletes it itself.
    const MidiId gone = found->GetId();
    part.RemoveSystem(found, true);
    delete found;
    EXPECT_EQ(part.FindSystemById(gone), nullptr);
    checkAll();
}

TEST_F(MidiSystem, DurationsCountMeasuresInTheirOwnMeter)
{
    CMidiPart& part = AddPart({{}, {}, {}, {3, 4, 1}, {}});
    const CMidiSystem& first = *part.GetFirstSystem();
    const struct {
        std::int64_t ticks;
        int measures, beats;
        std::int64_t rest;
    } cases[] = {
        {1000, 2, 0, 40},
        {0, 0, 0, 0},
        {1440 + 360 + 5, 4, 0, 5},   // three 4/4 columns, then one 3/4
        {1440 + 130, 3, 1, 10},
    };
    // Each duration is counted from the first column, in the meter of the columns it crosses: 1440
    // + 130 uses up three 4/4 measures, then one beat of 120 in the 3/4 column, and leaves 10. The
    // way back must give the same ticks.
    for (const auto& c : cases) {
        // Starting from -1 shows up a result that the call failed to write, which a 0 would hide
        // in the row for no ticks.
        int measures = -1, beats = -1;
        std::int64_t rest = -1;
        first.TicksToMeasuresBeats(c.ticks, measures, beats, rest);
        EXPECT_EQ(measures, c.measures) << c.ticks;
        EXPECT_EQ(beats, c.beats) << c.ticks;
        EXPECT_EQ(rest, c.rest) << c.ticks;
        EXPECT_EQ(first.MeasuresBeatsToTicks(c.measures, c.beats, c.rest), c.ticks);
    }
}

class MidiSystemOfScore : public SkeletonFixture {
protected:
    MidiSystemOfScore() : transaction(&document, nullptr, document.GetIdCounter())
    {
        midi.SetDocument(&document);
        part = midi.InsertNewPart(0);
        part->AppendSystem(true);
    }

    CEditTransaction transaction;
    CMidi midi;
    CMidiPart* part = nullptr;
};

TEST_F(MidiSystemOfScore, LengthFollowsTheScoreSystemWhenNotTheMeter)
{
    // Three quarters written in the score system's measure.
    CMeasure& measure = *System(0).GetMeasure(0);
    CRestChunk::Insert(transaction, *CVerticalEventChunk::Insert(transaction, measure, 0), -1, 3);
    CRestChunk::Insert(transaction, *CVerticalEventChunk::Insert(transaction, measure, 0x4000), -1, 4);
    // A half and a quarter rest make three quarters, 129024 score units, whatever the meter says.
    ASSERT_EQ(System(0).GetWrittenLength(), 3 * 43008);

    CMidiSystem& column = *part->GetFirstSystem();
    // The link between the score system and its column has to be set before the length can follow
    // the score.
    System(0).SetMidiPartner(&column);
    column.SetMeter(5, 8, 120, 8);
    // 5/8 gives 5 * 60 = 300 ticks, chosen to differ from the written 3 * 120 = 360, so the two
    // sources cannot be confused.
    EXPECT_EQ(column.GetMeasureLength(), 300) << "the meter while the flag is set";
    column.SetLengthFromMeter(false);
    EXPECT_EQ(column.GetMeasureLength(), 360);
    EXPECT_EQ(column.GetScoreSystem(), &System(0));
    EXPECT_FALSE(column.HasMultiRest());
}

} // namespace
} // namespace jx::test
