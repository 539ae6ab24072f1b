/*
 * Checks lyric lines, the vertical events that carry them together with up to four voices, and the
 * measure queries that walk those events. The lyric tests need no score, while the others put
 * events straight into the first measure of a fixture score, without a transaction. Saving is
 * tested at three depths: one lyric record, one event with the chunks behind it, and a whole score
 * loaded into a second document. Each round trip reads from the writer that was just filled, so
 * writing has to be finished before the reader is made.
 */
#include "../Skeleton/SkeletonFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/ChunkFactory.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Support/ScoreDump.h"
#include "Support/ScoreTestObjects.h"

namespace jx {
namespace {

using LyricBytes = std::vector<std::uint8_t>;

LyricBytes WrittenLyric(const CLyricLine& line)
{
    CLnfWriter writer;
    line.Write(writer);
    return LyricBytes(writer.GetData(), writer.GetData() + writer.GetLength());
}

TEST(LyricLine, EncodesEmptyAsOneByteAndSyllablesWithVerseAndSeparator)
{
    EXPECT_EQ(WrittenLyric(CLyricLine()), LyricBytes{1});
    // The record opens with the empty flag (0 here, 1 for an empty line), then the verse and the
    // separator. 45 is the character code of '-', and the text comes after these three bytes.
    const LyricBytes bytes = WrittenLyric(CLyricLine("la", kLyricWordGoesOn, 2));
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(LyricBytes(bytes.begin(), bytes.begin() + 3), (LyricBytes{0, 2, 45}));

    // Verse 200 would turn negative in a signed byte, so it shows that the verse is read back
    // unsigned.
    for (const CLyricLine& line : {CLyricLine(), CLyricLine("Ah", kLyricHeld, 200), CLyricLine("-", ' ', 0)}) {
        CLnfWriter writer;
        writer.WriteU8(7);   // a stale value in front must not leak into the record
        line.Write(writer);
        CLnfReader reader(writer, nullptr);
        reader.Skip(1);
        // The target starts out filled, so an empty record must also reset text, separator and
        // verse to compare equal with a fresh line.
        CLyricLine read("stale", '-', 9);
        read.Read(reader);
        EXPECT_EQ(read, line);
        // Ending exactly at the end matters because records follow one another: a byte too few or
        // too many would shift whatever is read next.
        EXPECT_EQ(reader.GetPosition(), reader.GetLength());
    }
}

TEST(LyricLine, AppendJoinsSyllables)
{
    CLyricLine empty;
    // Append gives false here, where both sides are empty, but true below when an empty line is
    // added to "Hal". An empty target takes over the whole added line, verse included. A filled
    // one keeps its own verse (0, not 3) and takes the separator of the added syllable.
    EXPECT_FALSE(empty.Append(CLyricLine()));
    EXPECT_TRUE(empty.Append(CLyricLine("sing", ' ', 1)));
    EXPECT_EQ(empty, CLyricLine("sing", ' ', 1));
    CLyricLine word("Hal", ' ', 0);
    EXPECT_TRUE(word.Append(CLyricLine()));
    EXPECT_TRUE(word.Append(CLyricLine("le", '-', 3)));
    EXPECT_EQ(word.m_strText, "Halle");
    EXPECT_EQ(word.m_nSeparator, '-');
    EXPECT_EQ(word.m_nVerse, 0);
}

class VerticalEvents : public test::SkeletonFixture {
protected:
    CMeasure& Measure() { return *System(0).GetMeasure(0); }

    // The measure owns the event from here on; the reference is good for as long as the event
    // stays in the measure.
    CVerticalEventChunk& AddEvent(std::int32_t position)
    {
        auto event = std::make_unique<CVerticalEventChunk>(document.NextObjectId());
        event->SetPositionRaw(position);
        return static_cast<CVerticalEventChunk&>(Measure().InsertChunk(std::move(event)));
    }
};

TEST_F(VerticalEvents, VoiceSlotsTakeEachItemOnceAndRefuseWhenTaken)
{
    CVerticalEventChunk& event = AddEvent(0x1000);
    EXPECT_FALSE(event.HasContent());
    // The slot is passed in and out: a number asks for just that slot, -1 for the first free one,
    // which is written back. A null result means the chunk was taken; otherwise the refused chunk
    // is handed back to the caller.
    int slot = 2;
    EXPECT_EQ(event.RegisterVoice(std::make_unique<test::CTestChunk>(document.NextObjectId()), slot), nullptr);
    int again = 2;
    EXPECT_NE(event.RegisterVoice(std::make_unique<test::CTestChunk>(document.NextObjectId()), again), nullptr);
    int any = -1;
    EXPECT_EQ(event.RegisterVoice(std::make_unique<test::CTestChunk>(document.NextObjectId()), any), nullptr);
    EXPECT_EQ(any, 0);
    EXPECT_EQ(event.CountVoices(), 2);
    EXPECT_EQ(event.FindFreeVoice(), 1);
    // Slots run from 0 to 3, so 4 is out of range and counts as not free.
    EXPECT_FALSE(event.IsVoiceFree(4));

    CChunk* second = event.GetVoice(2);
    event.ReorderVoices({2, 1, 0, 3});
    EXPECT_EQ(event.GetVoice(0), second);
    event.ReorderVoices({0, 0, 1, 2});   // not a permutation: nothing moves
    EXPECT_EQ(event.GetVoice(0), second);
    EXPECT_EQ(event.FindChild(second->GetId()), second);
    // Unregistering hands ownership back to the caller, so the chunk lives on in the returned
    // pointer while its slot falls empty.
    std::unique_ptr<CChunk> taken = event.UnregisterVoice(*second);
    EXPECT_EQ(taken.get(), second);
    EXPECT_EQ(event.CountVoices(), 1);
}

TEST_F(VerticalEvents, MeasureFindsMainEventsPositionsAndUsedVoices)
{
    CVerticalEventChunk& grace = AddEvent(0x1000);
    grace.SetGraceRaw(graceAcciaccatura);
    CVerticalEventChunk& main = AddEvent(0x1000);
    CVerticalEventChunk& late = AddEvent(0x3000);
    late.SetGraceRaw(graceAppoggiatura);
    // A null start means from the beginning for the next event and from the end for the previous
    // one. Both searches arrive at the same event, since the one at 0x3000 is a grace event and is
    // passed over.
    EXPECT_EQ(Measure().FindNextMainEvent(nullptr), &main);
    EXPECT_EQ(Measure().FindNextMainEvent(&main), nullptr);
    EXPECT_EQ(Measure().FindPrevMainEvent(nullptr), &main);
    // Grace and main event share 0x1000 and the grace event was inserted first. Without flags the
    // first one is found; either flag alone leads past it to the main event.
    EXPECT_EQ(Measure().FindEventAtPosition(0x1000, false, false), &grace);
    EXPECT_EQ(Measure().FindEventAtPosition(0x1000, true, false), &main);
    EXPECT_EQ(Measure().FindEventAtPosition(0x1000, false, true), &main);
    // Only an exact position matches; there is no search for the nearest event.
    EXPECT_EQ(Measure().FindEventAtPosition(0x2000, false, false), nullptr);
    int slot = 3;
    late.RegisterVoice(std::make_unique<test::CTestChunk>(document.NextObjectId()), slot);
    EXPECT_EQ(Measure().VoiceUsed(3), 1);
    EXPECT_EQ(Measure().VoiceUsed(0), 0);
    EXPECT_EQ(Measure().CountUsedVoices(), 1);

    AddStaff(1);
    AddStaff(2);
    // With true the walk passes over measures that are not laid out, so measure 0 and measure 2
    // become neighbours in both directions.
    System(0).GetMeasure(1)->SetLaidOut(false);
    EXPECT_EQ(Measure().GetNextInSystem(false), System(0).GetMeasure(1));
    EXPECT_EQ(Measure().GetNextInSystem(true), System(0).GetMeasure(2));
    EXPECT_EQ(System(0).GetMeasure(2)->GetPrevInSystem(true), &Measure());
    EXPECT_EQ(Measure().GetPrevInSystem(false), nullptr);
}

TEST_F(VerticalEvents, RecordKeepsGraceVoiceIdsAndLyricsAndSelectedOnlyLeavesUnmarkedVoicesOut)
{
    CVerticalEventChunk& event = AddEvent(0x3000);
    event.SetGraceRaw(graceAppoggiatura);
    int slot = 1;
    auto voice = std::make_unique<test::CTestChunk>(document.NextObjectId());
    // The id is noted before the move, which leaves the pointer empty.
    const ScoreId voiceId = voice->GetObjectId();
    event.RegisterVoice(std::move(voice), slot);
    event.SetLyric(CLyricLine("A", ' ', 0), 0);
    event.SetLyric(CLyricLine("men", '-', 2), 2);
    ASSERT_EQ(event.GetLyricLineCount(), 3u);

    for (bool selectedOnly : {false, true}) {
        SCOPED_TRACE(selectedOnly);
        CLnfWriter writer;
        event.Write(writer, selectedOnly);
        CLnfReader reader(writer, nullptr);
        const CChunkTagTable table = test::MakeScoreTableWithTestSymbols();
        CScoreObjectList objects;
        ASSERT_TRUE(CreateChunkFromStream(objects, reader, table));
        // The voice's own chunk follows, unless selected-only mode left it out.
        ASSERT_EQ(objects.size(), selectedOnly ? 1u : 2u);
        auto* read = dynamic_cast<CVerticalEventChunk*>(objects[0].get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetGrace(), graceAppoggiatura);
        EXPECT_EQ(read->GetPosition(), 0x3000);
        // The voice in slot 1 has its id second in the row. If the voice is left out, kNoScoreId
        // takes that place, so the row keeps its length and names no chunk absent from the stream.
        const std::vector<ScoreId> expected = {0, selectedOnly ? kNoScoreId : voiceId, 0, 0, 0};
        EXPECT_EQ(read->GetReferenceRows()[2], expected);
        ASSERT_EQ(read->GetLyricLineCount(), 3u);
        EXPECT_EQ(read->GetLyric(0), event.GetLyric(0));
        EXPECT_TRUE(read->GetLyric(1).m_bEmpty);
        EXPECT_EQ(read->GetLyric(2), event.GetLyric(2));
    }
}

TEST_F(VerticalEvents, LyricLinesGrowForSyllablesAndTrimEmptyEnds)
{
    CVerticalEventChunk& event = AddEvent(0);
    // An empty line past the end adds nothing, whereas a syllable at index 3 grows the list to 4
    // with empty lines before it. Clearing index 3 again trims back to the last filled line, index
    // 1, which leaves 2.
    event.SetLyric(CLyricLine(), 3);
    EXPECT_EQ(event.GetLyricLineCount(), 0u);
    event.SetLyric(CLyricLine("la", ' ', 3), 3);
    EXPECT_EQ(event.GetLyricLineCount(), 4u);
    EXPECT_EQ(event.CountLyrics(), 1);
    event.SetLyric(CLyricLine("do", ' ', 1), 1);
    event.SetLyric(CLyricLine(), 3);
    EXPECT_EQ(event.GetLyricLineCount(), 2u);
    // Reading past the end is allowed and gives an empty line.
    EXPECT_TRUE(event.GetLyric(7).m_bEmpty);
}

TEST_F(VerticalEvents, AnEventWithoutVoicesIsDroppedAfterLoading)
{
    const CChunkTagTable table = test::MakeScoreTableWithTestSymbols();
    document.SetTagTable(&table);
    // A lyric alone does not keep an event alive: without a voice it is written but gone after the
    // load. The symbol added next shows that the rest of the measure survives.
    AddEvent(0x2000).SetLyric(CLyricLine("lost", ' ', 0), 0);
    auto symbol = std::make_unique<test::CTestSymbol>(document.NextObjectId());
    symbol->UpdateWidth();
    Measure().InsertChunk(std::move(symbol));

    CLnfWriter writer;
    score.Write(writer, false);
    CScoreDocumentCore loadedDocument;
    loadedDocument.SetTagTable(&table);
    CScore loaded;
    CLnfReader reader(writer, &loadedDocument);
    CString message;
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << static_cast<const char*>(message);
    const CMeasure& measure = *loaded.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0);
    ASSERT_EQ(measure.GetChunkCount(), 1u);
    EXPECT_EQ(measure.GetChunk(0)->GetTag(), test::kTestSymbolTag);
}

TEST_F(VerticalEvents, AMeasureOfEventsSymbolsAndLyricsWritesAndReadsBackIdentical)
{
    const CChunkTagTable table = test::MakeScoreTableWithTestSymbols();
    document.SetTagTable(&table);
    CVerticalEventChunk& event = AddEvent(0x2000);
    event.SetGraceRaw(graceAcciaccatura);
    event.SetLyric(CLyricLine("Glo", '-', 0), 0);
    event.SetLyric(CLyricLine("ri", '-', 1), 1);
    // The slots are filled out of order and each value is ten times its slot, so the 30 checked at
    // the end proves that the voice came back in slot 3 and not merely in the order of insertion.
    for (int slot : {3, 1}) {
        auto voice = std::make_unique<test::CTestChunk>(document.NextObjectId());
        voice->value = static_cast<std::uint16_t>(slot * 10);
        event.RegisterVoice(std::move(voice), slot);
    }
    auto symbol = std::make_unique<test::CTestSymbol>(document.NextObjectId());
    symbol->UpdateWidth();
    Measure().InsertChunk(std::move(symbol));
    int other = -1;
    // This event needs a voice as well, since an event without one would be dropped on loading and
    // the dumps would differ.
    AddEvent(0x5000).RegisterVoice(std::make_unique<test::CTestChunk>(document.NextObjectId()), other);
    // A load times the events anew; the built measure is timed alike.
    System(0).RecalcTimes();

    CLnfWriter writer;
    score.Write(writer, false);
    CScoreDocumentCore loadedDocument;
    loadedDocument.SetTagTable(&table);
    CScore loaded;
    CLnfReader reader(writer, &loadedDocument);
    CString message;
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << static_cast<const char*>(message);
    EXPECT_EQ(test::DumpScoreModel(loaded), test::DumpScoreModel(score));
    const CMeasure& measure = *loaded.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0);
    ASSERT_EQ(measure.CountEvents(), 2);
    const auto& read = static_cast<const CVerticalEventChunk&>(*measure.FindNextEvent(nullptr));
    ASSERT_NE(read.GetVoice(3), nullptr);
    EXPECT_EQ(static_cast<const test::CTestChunk*>(read.GetVoice(3))->value, 30);
}

} // namespace
} // namespace jx
