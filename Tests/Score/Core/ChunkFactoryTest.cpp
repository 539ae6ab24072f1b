/*
 * Feeds hand-built chunk streams to the chunk list reader and follows the loaded objects through
 * the later steps: mapping ids, resolving references, renumbering and sorting by kind. Streams are
 * written with CLnfWriter and read straight from memory, using a test tag table whose readers
 * include one that takes too little and one that wants too much. A chunk's stated length, not its
 * reader, must decide where the next chunk begins. Failures are reported through the return value
 * and ChunkListFailure, with the objects read so far kept.
 */
#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/ChunkFactory.h"
#include "Support/ScoreTestObjects.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using test::CTestChunk;

void WriteTestChunk(CLnfWriter& writer, ScoreId id, std::uint16_t value, const char* text,
                    std::vector<ScoreId> refs = {})
{
    // The chunk writes itself, so good chunks in these tests have whatever layout CTestChunk reads
    // back.
    CTestChunk chunk(id);
    chunk.value = value;
    chunk.text = text;
    chunk.refs = std::move(refs);
    chunk.Write(writer, false);
}

// A chunk whose body is the given number of zero bytes.
void WriteOpaqueChunk(CLnfWriter& writer, const char (&tag)[5], ScoreId id, int bodyBytes)
{
    // The tag parameter is an array of 5, so a literal of any length other than four characters is
    // refused by the compiler.
    writer.BeginChunk(MakeScoreTag(tag), id);
    for (int i = 0; i < bodyBytes; ++i)
        writer.WriteU8(0);
    writer.EndChunk();
}

CTestChunk& ChunkFactoryTestChunk(const CScoreObjectList& objects, std::size_t index)
{
    // A wrong index or an object of another class throws here, which fails the test instead of
    // reading through a bad reference.
    return dynamic_cast<CTestChunk&>(*objects.at(index));
}

TEST(ChunkFactory, KnownChunksAreReadAndEveryReaderEndsAtItsChunkEnd)
{
    CLnfWriter writer;
    WriteTestChunk(writer, 5, 0x0102, "first");
    WriteOpaqueChunk(writer, "zzzz", 6, 4);        // unknown, 14 bytes
    // The short reader leaves 8 body bytes unread. They must be passed over, or the next head
    // would be read from the middle of this body.
    WriteOpaqueChunk(writer, "shrt", 7, 10);       // its reader takes 2 of 10
    // The long reader would reach 6 bytes into the next chunk if it were not stopped at its own
    // chunk end.
    WriteOpaqueChunk(writer, "long", 8, 4);        // its reader wants 10 of 4
    WriteTestChunk(writer, 9, 0x0304, "last");

    CLnfReader reader(writer, nullptr);
    const CChunkTagTable table = test::MakeTestTagTable();
    CScoreObjectList objects;
    ChunkListFailure failure;
    ReadObjectKeys keys;
    ASSERT_TRUE(CreateChunkFromStream(objects, reader, table, &failure, &keys)) << failure.detail;
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
    // Five chunks give four objects: the unknown one is skipped by its length, while the short and
    // long ones still count as read.
    ASSERT_EQ(objects.size(), 4u);
    // The keys stand by place beside the objects; the skipped chunk has none.
    ASSERT_EQ(keys.size(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(keys[i].id, objects[i]->GetObjectId()) << i;
        EXPECT_EQ(keys[i].tag, objects[i]->GetTag()) << i;
    }
    EXPECT_EQ(objects[0]->GetObjectId(), 5u);
    EXPECT_EQ(ChunkFactoryTestChunk(objects, 0).text, "first");
    EXPECT_EQ(objects[1]->GetTag(), test::kShortReadTag);
    EXPECT_EQ(objects[2]->GetTag(), test::kLongReadTag);
    EXPECT_EQ(objects[3]->GetObjectId(), 9u);
    // An intact last chunk shows that reading was back on a chunk boundary after all three odd
    // ones.
    EXPECT_EQ(ChunkFactoryTestChunk(objects, 3).value, 0x0304);
    EXPECT_EQ(ChunkFactoryTestChunk(objects, 3).text, "last");
    // Even a test chunk written without references has its three rows, so row indices 0 to 2 can
    // be used.
    EXPECT_EQ(objects[0]->GetReferenceRows().size(), 3u);
}

TEST(ChunkFactory, RecordRunningPastTheLastChunkKeepsWhatFitted)
{
    CLnfWriter writer;
    // Here the long chunk is also the last one, so its reader runs out of the whole stream and not
    // just its chunk. That still counts as success.
    WriteOpaqueChunk(writer, "long", 8, 4);
    CLnfReader reader(writer, nullptr);
    CScoreObjectList objects;
    EXPECT_TRUE(CreateChunkFromStream(objects, reader, test::MakeTestTagTable()));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
}

TEST(ChunkFactory, EmptyStreamGivesNoObjects)
{
    CLnfWriter writer;
    CLnfReader reader(writer, nullptr);
    CScoreObjectList objects;
    EXPECT_TRUE(CreateChunkFromStream(objects, reader, test::MakeTestTagTable()));
    EXPECT_TRUE(objects.empty());
}

TEST(ChunkFactory, DamagedStreamsFailCleanly)
{
    struct Damage {
        const char* name;
        // These bytes are written raw, without BeginChunk, so that the length field can disagree
        // with what follows.
        std::vector<std::uint8_t> tail;   // appended after one good chunk
    };
    // A test chunk body: value 1, string code 3 of one byte 'a', empty id list.
    const std::vector<std::uint8_t> badEncoding = {'t', 's', 't', '1', 0, 18, 0, 0, 0, 2,
                                                   0, 1, 7, 0, 1, 'a', 0, 0};
    // The length counts the 10-byte head, so 0 and 6 are too small to be valid, and 40 exceeds the
    // 13 bytes present. The first entry stops inside the length field.
    const std::vector<Damage> damages = {
        {"head cut off", {'t', 's', 't', '1', 0}},
        {"zero length", {'t', 's', 't', '1', 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}},
        {"length below the head", {'z', 'z', 'z', 'z', 0, 6, 0, 0, 0, 2}},
        {"length past the end", {'z', 'z', 'z', 'z', 0, 40, 0, 0, 0, 2, 1, 2, 3}},
        {"bad encoding byte", badEncoding},
    };
    const CChunkTagTable table = test::MakeTestTagTable();
    for (const Damage& damage : damages) {
        CLnfWriter writer;
        WriteTestChunk(writer, 1, 1, "good");
        writer.WriteRaw(damage.tail.data(), static_cast<int>(damage.tail.size()));
        CLnfReader reader(writer, nullptr);
        CScoreObjectList objects;
        ChunkListFailure failure;
        EXPECT_FALSE(CreateChunkFromStream(objects, reader, table, &failure)) << damage.name;
        EXPECT_EQ(failure.messageId, kIdsIncorrectFileFormat) << damage.name;
        // The good chunk comes first in each stream, so exactly one object must survive the
        // failure.
        EXPECT_EQ(objects.size(), 1u) << damage.name << ": the objects read before stay";
    }
}

TEST(ChunkFactory, ReferencesResolveThroughTheIdMap)
{
    CLnfWriter writer;
    WriteTestChunk(writer, 10, 0, "a", {20, 99});   // 99 names nothing
    WriteTestChunk(writer, 20, 0, "b", {10, 10});
    CLnfReader reader(writer, nullptr);
    CScoreObjectList objects;
    ASSERT_TRUE(CreateChunkFromStream(objects, reader, test::MakeTestTagTable()));
    // Row 0 names the owner in the classes that keep one.
    objects[1]->GetReferenceRows()[0] = {10};

    // The map needs the complete list, since chunk 10 refers forward to chunk 20.
    ResolveLoadedReferences(objects, BuildIdMap(objects));
    auto& a = ChunkFactoryTestChunk(objects, 0);
    auto& b = ChunkFactoryTestChunk(objects, 1);
    // The unknown id 99 adds no link and no null entry.
    EXPECT_EQ(a.linked, (std::vector<CScoreObject*>{&b}));
    // Duplicates are kept: two links come from the repeated id 10 and one from row 0.
    EXPECT_EQ(b.linked, (std::vector<CScoreObject*>{&a, &a, &a}));
    // Row 0 still reports its id as pending after resolving, whereas row 2 does not; the owner id
    // can therefore still be asked for.
    EXPECT_TRUE(b.HasPendingReference(0, 10));
    EXPECT_FALSE(b.HasPendingReference(2, 10));
    EXPECT_EQ(b.GetOwnerReferenceId(), 10u);
}

TEST(ChunkFactory, LoadingRenumbersInListOrder)
{
    CScoreDocumentCore document;
    // Two ids are taken beforehand, so the loaded objects must continue at 3 and not start again
    // at 1.
    document.NextObjectId();
    document.NextObjectId();
    CScoreObjectList objects;
    objects.push_back(std::make_unique<CTestChunk>(500));
    objects.push_back(std::make_unique<CTestChunk>(7));
    objects.push_back(std::make_unique<CTestChunk>(500));
    // The old ids play no part: 500, 7, 500 become 3, 4, 5, which also separates the two objects
    // that shared an id.
    RenumberLoadedObjects(objects, document);
    EXPECT_EQ(objects[0]->GetObjectId(), 3u);
    EXPECT_EQ(objects[1]->GetObjectId(), 4u);
    EXPECT_EQ(objects[2]->GetObjectId(), 5u);
    EXPECT_EQ(document.GetLastObjectId(), 5u);
}

TEST(ChunkFactory, LaterDuplicateIdWinsTheMap)
{
    CScoreObjectList objects;
    objects.push_back(std::make_unique<CTestChunk>(4));
    objects.push_back(std::make_unique<CTestChunk>(4));
    // The map keeps one object per id, so with duplicates the earlier object can no longer be
    // found by it; ScoreIdsAreUnique is the check that tells such a list.
    EXPECT_EQ(BuildIdMap(objects).Find(4), objects[1].get());
    EXPECT_FALSE(ScoreIdsAreUnique({objects[0].get(), objects[1].get()}));
}

TEST(ChunkKindOrder, SortKeepsStreamOrderWithinARank)
{
    const CChunkTagTable table = CChunkTagTable::WithKindOrder();
    CScoreObjectList objects;
    // The tags are given out of order on purpose: "tre~" precedes "tre-" here and must follow it
    // after sorting. "temk", "pdv~" and "temr" end up last, in the order they went in.
    const char tags[][5] = {"temk", "vert", "tre~", "pdv~", "tre-", "temr", "meas", "scor"};
    for (ScoreId id = 0; id < std::size(tags); ++id)
        objects.push_back(std::make_unique<CTestChunk>(id + 1, MakeScoreTag(tags[id])));
    SortReadObjects(objects, table);
    std::vector<CString> order;
    for (const auto& object : objects)
        order.push_back(ScoreTagText(object->GetTag()));
    EXPECT_EQ(order, (std::vector<CString>{"scor", "meas", "vert", "tre-", "tre~", "temk", "pdv~", "temr"}));
}

TEST(ChunkKindOrder, TableRanksAndKinds)
{
    const CChunkTagTable& table = CChunkTagTable::GetScoreTable();
    EXPECT_EQ(ChunkKindRank(MakeScoreTag("scor")), 0);
    EXPECT_EQ(ChunkKindRank(MakeScoreTag("tnot")), 9);
    EXPECT_EQ(ChunkKindRank(MakeScoreTag("lpv~")), 78);
    // A tag without a rank gets this value instead of an error, which lets the sort place unranked
    // objects after the ranked ones.
    EXPECT_EQ(ChunkKindRank(MakeScoreTag("temk")), CChunkTagTable::kUnrankedTag);
    // The flags are compared whole, so an additional flag on one of these tags fails the test as
    // well.
    EXPECT_EQ(table.Find(MakeScoreTag("slu["))->flags, std::uint32_t(chunkKindMarker));
    EXPECT_EQ(table.Find(MakeScoreTag("slu~"))->flags, std::uint32_t(chunkKindPiece | chunkKindNeverWritten));
    EXPECT_EQ(table.Find(MakeScoreTag("slu-"))->flags, 0u);
    // The tag is known to the table but has no factory, so a found entry does not mean that an
    // object can be created for it.
    EXPECT_EQ(table.GetFactory(MakeScoreTag("slu~")), nullptr);
}

} // namespace
} // namespace jx
