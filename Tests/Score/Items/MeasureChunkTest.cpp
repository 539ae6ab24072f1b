/*
 * Checks a measure as the owner and position-sorted list of its items, covering inserts, removals,
 * lookups, times interpolated from positions, neighbours in other systems, and records written and
 * read back. Items are built detached, given a position and passed to InsertChunk, which takes
 * ownership, sorts and links them. References to them are therefore good only while the measure,
 * or the pointer handed back by RemoveChunk, holds the object. The record tests feed a writer's
 * bytes to a reader and compare values, bytes or a dump of the whole score.
 */
#include "../Skeleton/SkeletonFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/ChunkFactory.h"
#include "Items/PitchWord.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Support/ScoreDump.h"
#include "Support/ScoreTestObjects.h"

namespace jx {
namespace {

class MeasureChunks : public test::SkeletonFixture {
protected:
    CMeasure& Measure(std::size_t system = 0, std::size_t slot = 0) { return *System(system).GetMeasure(slot); }

    // The position has to be set before InsertChunk, which sorts by it. The width is worked out
    // from the values the symbol has at this moment, so a test that sets the kind later and needs
    // the width must call UpdateWidth again.
    test::CTestSymbol& AddSymbol(CMeasure& measure, std::int32_t position, std::uint32_t tag = test::kTestSymbolTag)
    {
        auto symbol = std::make_unique<test::CTestSymbol>(document.NextObjectId(), tag);
        symbol->SetPositionRaw(position);
        symbol->UpdateWidth();
        return static_cast<test::CTestSymbol&>(measure.InsertChunk(std::move(symbol)));
    }

    test::CTestEvent& AddEvent(CMeasure& measure, std::int32_t position, std::int32_t time)
    {
        auto event = std::make_unique<test::CTestEvent>(document.NextObjectId(), time);
        event->SetPositionRaw(position);
        return static_cast<test::CTestEvent&>(measure.InsertChunk(std::move(event)));
    }

    static std::vector<ScoreId> Ids(const CMeasure& measure)
    {
        std::vector<ScoreId> ids;
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
            ids.push_back(measure.GetChunk(i)->GetObjectId());
        return ids;
    }
};

TEST_F(MeasureChunks, InsertKeepsPositionOrderStableAndRemoveUnlinksOnce)
{
    CMeasure& measure = Measure();
    CMeasureChunk& late = AddSymbol(measure, 0x6000);
    CMeasureChunk& first = AddSymbol(measure, 0x2000);
    CMeasureChunk& second = AddSymbol(measure, 0x2000);
    EXPECT_EQ(Ids(measure), (std::vector<ScoreId>{first.GetObjectId(), second.GetObjectId(), late.GetObjectId()}));
    EXPECT_EQ(first.GetMeasure(), &measure);
    EXPECT_EQ(first.GetStaff(), measure.GetStaff());

    // The item's own side answers false where there is nothing to change.
    EXPECT_FALSE(first.AttachToMeasure(&measure));
    CMeasure other(document.NextObjectId());
    EXPECT_FALSE(first.DetachFromMeasure(&other));
    EXPECT_EQ(first.GetMeasure(), &measure);

    CScoreRemovedList removed;
    // With false as the second argument the item is handed back and the caller owns it; with true,
    // as further down, the caller gets null. Holding it in taken keeps first usable for the checks
    // and for the second removal attempt.
    std::unique_ptr<CMeasureChunk> taken = measure.RemoveChunk(first, false, &removed);
    ASSERT_EQ(taken.get(), &first);
    EXPECT_EQ(first.GetMeasure(), nullptr);
    EXPECT_EQ(removed, CScoreRemovedList{&first});
    EXPECT_EQ(measure.GetChunkCount(), 2u);
    // Not in the list any more: nothing happens a second time.
    EXPECT_EQ(measure.RemoveChunk(first, true, nullptr), nullptr);
    EXPECT_EQ(measure.GetChunkCount(), 2u);

    // Back in at the same position as an existing item: after it.
    measure.InsertChunk(std::move(taken));
    EXPECT_EQ(Ids(measure), (std::vector<ScoreId>{second.GetObjectId(), first.GetObjectId(), late.GetObjectId()}));
    EXPECT_EQ(measure.RemoveChunk(second, true, nullptr), nullptr);
    EXPECT_EQ(measure.GetChunkCount(), 2u);
}

TEST_F(MeasureChunks, AnItemMovedInPlaceIsSortedBackByTheNextInsert)
{
    CMeasure& measure = Measure();
    CMeasureChunk& a = AddSymbol(measure, 0x1000);
    CMeasureChunk& b = AddSymbol(measure, 0x3000);
    CMeasureChunk& c = AddSymbol(measure, 0x5000);
    // Moved without a sort, as the position atoms do before sorting, and
    // then moved back: the list must not be taken for ordered by its past.
    a.SetPositionRaw(0x6000);
    // This insert has to order the whole list, not just place the new item: b 0x3000, d 0x4000, c
    // 0x5000, and a last at 0x6000 although it was inserted first.
    CMeasureChunk& d = AddSymbol(measure, 0x4000);
    EXPECT_EQ(Ids(measure), (std::vector<ScoreId>{b.GetObjectId(), d.GetObjectId(), c.GetObjectId(), a.GetObjectId()}));
    c.SetPositionRaw(0);
    CMeasureChunk& e = AddSymbol(measure, 0x3000);
    EXPECT_EQ(Ids(measure), (std::vector<ScoreId>{c.GetObjectId(), b.GetObjectId(), e.GetObjectId(), d.GetObjectId(),
                                                  a.GetObjectId()}));
}

TEST_F(MeasureChunks, HandOverMovesEveryItemAndRelinksIt)
{
    GrowTo(2);
    CMeasure& from = Measure(0);
    CMeasure& to = Measure(1);
    CMeasureChunk& kept = AddSymbol(to, 0x4000);
    CMeasureChunk& a = AddSymbol(from, 0x1000);
    CMeasureChunk& b = AddSymbol(from, 0x5000);
    // The two lists are merged by position, 0x1000, 0x4000, 0x5000, rather than joined end to end,
    // so kept ends up between a and b.
    from.HandOverChunks(to);
    EXPECT_EQ(from.GetChunkCount(), 0u);
    EXPECT_EQ(Ids(to), (std::vector<ScoreId>{a.GetObjectId(), kept.GetObjectId(), b.GetObjectId()}));
    EXPECT_EQ(a.GetMeasure(), &to);
    EXPECT_EQ(b.GetMeasure(), &to);
    to.HandOverChunks(to);
    EXPECT_EQ(to.GetChunkCount(), 3u);
}

TEST_F(MeasureChunks, LookupsByTagNeighbourPitchAndPosition)
{
    CMeasure& measure = Measure();
    constexpr std::uint32_t kOther = MakeScoreTag("oth1");
    test::CTestSymbol& low = AddSymbol(measure, 0x1000);
    low.SetPitchRaw(0x08800000);
    CMeasureChunk& other = AddSymbol(measure, 0x2000, kOther);
    test::CTestSymbol& high = AddSymbol(measure, 0x3000);
    high.SetPitchRaw(0x08810000);
    CMeasureChunk& left = AddEvent(measure, 0x4000, 0);
    CMeasureChunk& right = AddEvent(measure, 0x6000, 10);

    EXPECT_EQ(measure.FindChunkById(other.GetObjectId()), &other);
    EXPECT_EQ(measure.FindChunkByTag(test::kTestSymbolTag), &low);
    EXPECT_EQ(measure.FindLastChunk(test::kTestSymbolTag), &high);
    EXPECT_EQ(measure.FindNextChunk(&low, test::kTestSymbolTag), &high);
    // Tag 0 matches whatever item comes next in the neighbour searches, so the one just before
    // high is other despite its different tag. HasChunkWithTag gives 0 no such meaning and answers
    // false.
    EXPECT_EQ(measure.FindPrevChunk(&high, 0), &other);
    EXPECT_EQ(measure.FindNextEvent(nullptr), &left);
    EXPECT_TRUE(measure.HasChunkWithTag(kOther));
    EXPECT_FALSE(measure.HasChunkWithTag(0));
    EXPECT_EQ(measure.CountEvents(), 2);
    std::map<std::uint32_t, int> counts;
    measure.CountTags(counts);
    EXPECT_EQ(counts[test::kTestSymbolTag], 2);
    EXPECT_EQ(counts[CMeasureChunk::kVerticalEventTag], 2);

    // An item of another measure is not a starting point, even with matches left.
    CMeasure stranger(document.NextObjectId());
    test::CTestSymbol outside(document.NextObjectId());
    EXPECT_EQ(measure.FindNextChunk(&outside, 0), nullptr);
    EXPECT_EQ(measure.FindPrevChunk(&outside, 0), nullptr);

    EXPECT_EQ(measure.MinPitchOfTag(test::kTestSymbolTag, false), 0x08800000);
    // Only selected items count here and none is selected yet, so the result is the largest signed
    // 32-bit value, which cannot pass for a low pitch.
    EXPECT_EQ(measure.MinPitchOfTag(test::kTestSymbolTag, true), 2147483647);
    high.Select();
    EXPECT_EQ(measure.MinPitchOfTag(test::kTestSymbolTag, true), 0x08810000);
    EXPECT_EQ(measure.FindFirstSelectedChunk(0), &high);

    // Equally near on both sides: the earlier one.
    EXPECT_EQ(measure.FindVerticalEventNear(0x5000, 0), &left);
    // The last argument picks the side: 0 looks both ways, 1 only later, -1 only earlier. From
    // 0x3000 there is nothing earlier, since the first event stands at 0x4000.
    EXPECT_EQ(measure.FindVerticalEventNear(0x5000, 1), &right);
    EXPECT_EQ(measure.FindVerticalEventNear(0x3000, -1), nullptr);
    EXPECT_EQ(measure.FindEventByTime(10, false), &right);
}

TEST_F(MeasureChunks, TimeIsInterpolatedBetweenTheEventsAround)
{
    CMeasure& measure = Measure();
    test::CTestEvent& previous = AddEvent(measure, 0x2000, 0);
    CMeasureChunk& between = AddSymbol(measure, 0x4000);
    test::CTestEvent& next = AddEvent(measure, 0x6000, 43008);
    EXPECT_EQ(between.GetTime(), 21504);

    // Without a following event: toward the right edge at the measure length.
    measure.RemoveChunk(next, true, nullptr);
    // The right edge is 0x8000, so the span from the event at 0x2000 is 0x6000 and the symbol lies
    // 0x2000 into it: a third of 172032, which is 57344. The product before the division,
    // 1409286144, still fits a signed 32-bit int.
    EXPECT_EQ(between.GetTime(), 172032 * 0x2000 / 0x6000);

    // Before the first event, a negative position counts as 0.
    CMeasureChunk& before = AddSymbol(measure, -50);
    EXPECT_EQ(before.GetTime(), 0);

    // Times out of order give no interval.
    test::CTestEvent& following = AddEvent(measure, 0x6000, 40000);
    // A span from 50000 to 40000 would run backwards, so the answer is 0 instead of a time from a
    // negative interval. Writing the field directly is enough, because GetTime works from the
    // events' current times at each call here.
    previous.time = 50000;
    EXPECT_EQ(between.GetTime(), 0);
    previous.time = 0;
    following.time = 43008;
    EXPECT_EQ(between.GetTime(), 21504);

    test::CTestSymbol detached(document.NextObjectId());
    detached.SetPositionRaw(0x4000);
    EXPECT_EQ(detached.GetTime(), 0);
}

TEST_F(MeasureChunks, NeighboursAlongTheStaff)
{
    GrowTo(3);
    AddStaff(1);
    EXPECT_EQ(Measure(1, 1).GetNextSystemMeasure(), &Measure(2, 1));
    EXPECT_EQ(Measure(1, 1).GetPrevSystemMeasure(), &Measure(0, 1));
    EXPECT_EQ(Measure(2, 0).GetNextSystemMeasure(), nullptr);
    EXPECT_EQ(Measure(0, 0).GetPrevSystemMeasure(), nullptr);
    EXPECT_EQ(Measure(2, 1).GetSystemIndex(), 2);
    // The index follows systems inserted and removed before the measure,
    // once it has been asked for at its old place.
    CMeasure& last = Measure(2, 1);
    Manager().InsertNewSystem(0, CSystem::kDefaultWidth, barlineSingle);
    // The system inserted at 0 pushes index 2 to 3, and deleting two from the front brings it down
    // to 1. The reference survives because the deleted systems are the new one and the old first
    // one.
    EXPECT_EQ(last.GetSystemIndex(), 3);
    Manager().DeleteSystem(System(0), false, nullptr);
    Manager().DeleteSystem(System(0), false, nullptr);
    EXPECT_EQ(last.GetSystemIndex(), 1);
    EXPECT_EQ(Measure(0, 1).GetSystemIndex(), 0);
    GrowTo(3);
    EXPECT_FALSE(Measure(0, 1).IsOssia());
    Staff(1).SetOssiaKind(1);
    EXPECT_TRUE(Measure(0, 1).IsOssia());
}

// ---- Records --------------------------------------------------------------------------

std::unique_ptr<CScoreObject> ReadBackSingleChunk(CLnfWriter& writer, std::uint16_t version)
{
    CLnfReader reader(writer, nullptr);
    reader.SetVersion(version);
    const CChunkTagTable table = test::MakeTestTagTable();
    CScoreObjectList objects;
    ChunkListFailure failure;
    EXPECT_TRUE(CreateChunkFromStream(objects, reader, table, &failure)) << failure.detail;
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
    if (objects.size() != 1)
        return nullptr;
    return std::move(objects.front());
}

TEST_F(MeasureChunks, SymbolRecordRoundTripsWithItsMeasureAndHiddenFlag)
{
    CMeasure& measure = Measure();
    test::CTestSymbol& symbol = AddSymbol(measure, -120);
    symbol.SetPitchRaw(0x20801080);
    symbol.SetKind(7);
    symbol.SetHiddenFlag(true);
    CLnfWriter writer;
    symbol.Write(writer, false);
    // Head, measure id, position, pitch, hidden, kind.
    EXPECT_EQ(writer.GetLength(), 10 + 4 + 4 + 4 + 1 + 2);

    auto object = ReadBackSingleChunk(writer, kLnfCurrentVersion);
    auto* read = dynamic_cast<test::CTestSymbol*>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetObjectId(), symbol.GetObjectId());
    EXPECT_EQ(read->GetOwnerReferenceId(), measure.GetObjectId());
    EXPECT_EQ(read->GetPosition(), -120);
    EXPECT_EQ(read->GetPitch(), 0x20801080);   // the staff-above anchor is kept
    EXPECT_TRUE(read->IsHidden());
    EXPECT_EQ(read->GetKind(), 7);
    EXPECT_EQ(read->GetMeasure(), nullptr);   // the listing measure links it
    // The width is not among the fields of the record. It is checked after AfterLoad, which leaves
    // it at 8 for kind 7.
    read->AfterLoad();
    EXPECT_EQ(read->GetWidth(), 8);

    CLnfWriter again;
    read->SetPositionRaw(-120);
    measure.InsertChunk(std::unique_ptr<test::CTestSymbol>(static_cast<test::CTestSymbol*>(object.release())));
    read->Write(again, false);
    // The lengths must be compared first: std::equal takes its count from the first buffer and
    // would read past the end of a shorter second one.
    ASSERT_EQ(again.GetLength(), writer.GetLength());
    EXPECT_TRUE(std::equal(writer.GetData(), writer.GetData() + writer.GetLength(), again.GetData()));
}

TEST_F(MeasureChunks, OldSymbolRecordHasNoHiddenByteAndUnanchoredPitchGetsTheOwnStaff)
{
    // Built by hand in the older layout: 10 + 4 + 4 + 4 + 2 = 24 bytes, against 25 for a current
    // record.
    CLnfWriter writer;
    writer.BeginChunk(test::kTestSymbolTag, 42);
    writer.WriteU32(0);        // detached
    writer.WriteI32(0x4000);
    writer.WriteU32(0x00800C00);
    writer.WriteU16(3);        // kind, straight after the pitch before version 582
    writer.EndChunk();
    auto object = ReadBackSingleChunk(writer, kLnfSimplePosHiddenVersion - 1);
    auto* read = dynamic_cast<test::CTestSymbol*>(object.get());
    ASSERT_NE(read, nullptr);
    // The stored word named no staff, so loading added 0x08000000, turning 0x00800C00 into
    // 0x08800C00.
    EXPECT_EQ(read->GetPitch(), 0x08800C00);
    EXPECT_EQ(read->GetKind(), 3);
    EXPECT_FALSE(read->IsHidden());

    // Written again it carries the hidden byte.
    CLnfWriter again;
    read->Write(again, false);
    EXPECT_EQ(again.GetLength(), writer.GetLength() + 1);

    // A word that already carries an anchor, here 0x01000000, is left as it is. The bit 0x10000000
    // does not count as one, so 0x08000000 is added beside it.
    static_assert(AnchorPitchWord(0x01800000u) == 0x01800000u);
    static_assert(AnchorPitchWord(0x10800000u) == 0x18800000u);
}

TEST_F(MeasureChunks, MeasureOfSymbolsWritesAndReadsBackIdentical)
{
    const CChunkTagTable table = test::MakeScoreTableWithTestSymbols();
    document.SetTagTable(&table);
    GrowTo(2);
    AddStaff(1);
    // Three symbols share this measure so that list order is tested too: the one at -300 is added
    // last but sorts first, and the two at 0x4000 keep their insertion order.
    test::CTestSymbol& hidden = AddSymbol(Measure(1, 1), 0x4000);
    hidden.SetHiddenFlag(true);
    hidden.SetKind(4);
    hidden.UpdateWidth();
    test::CTestSymbol& below = AddSymbol(Measure(1, 1), 0x4000);
    below.SetPitchRaw(0x017FF000);
    AddSymbol(Measure(1, 1), -300).SetPitchRaw(0x20800000);
    // This lies 12 past the right edge at 0x8000; positions outside the measure must survive the
    // file on either side.
    AddSymbol(Measure(0, 0), 0x8000 + 12);

    CLnfWriter writer;
    score.Write(writer, false);
    ASSERT_FALSE(writer.HasFailed());
    CScoreDocumentCore loadedDocument;
    loadedDocument.SetTagTable(&table);
    CScore loaded;
    CLnfReader reader(writer, &loadedDocument);
    CString message;
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << static_cast<const char*>(message);
    EXPECT_EQ(test::DumpScoreModel(loaded), test::DumpScoreModel(score));
    const CMeasure& measure = *loaded.GetPart(0)->GetSystemManager()->GetSystem(1)->GetMeasure(1);
    ASSERT_EQ(measure.GetChunkCount(), 3u);
    // Index 1 is the hidden symbol, behind the one at -300. Its measure link and its width, 5 for
    // kind 4, must be in place after LoadFile alone, with no AfterLoad call from the test.
    EXPECT_EQ(measure.GetChunk(1)->GetMeasure(), &measure);
    EXPECT_EQ(static_cast<const test::CTestSymbol*>(measure.GetChunk(1))->GetWidth(), 5);
}

} // namespace
} // namespace jx
