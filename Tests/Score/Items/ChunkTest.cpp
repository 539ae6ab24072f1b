/*
 * Checks what a chunk does through its base class: default answers, writing itself and its
 * children to a stream, and drawing its boxes. The writing case runs the output back through the
 * reader, with a tag table that knows the test chunk. The drawing case gives one chunk two pooled
 * boxes on different strips and looks at the flags and current strip that a recording context saw
 * for each.
 */
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/ChunkFactory.h"
#include "Support/ScoreTestObjects.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using test::CTestChunk;

// A chunk whose class writes no fields of its own.
class CBareTestChunk : public CChunk {
public:
    explicit CBareTestChunk(ScoreId id) : CChunk(MakeScoreTag("bare"), id) {}
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
};

TEST(Chunk, BaseDefaults)
{
    CBareTestChunk chunk(4);
    EXPECT_EQ(chunk.GetId(), 4u);
    EXPECT_EQ(chunk.GetVoice(), -1);
    EXPECT_EQ(chunk.FindChild(4), nullptr);
    EXPECT_TRUE(chunk.HasContent());
    EXPECT_FALSE(chunk.AcceptsTool(nullptr, 0x10, 16400, 0));
    EXPECT_EQ(chunk.GetCreationParam(), 0);
    EXPECT_EQ(chunk.GetMidiTime(), 0);
    chunk.SetHiddenFlag(true);
    EXPECT_TRUE(chunk.IsHidden());

    CBareTestChunk converted(5);
    converted.SetOwnerReferenceId(77);
    EXPECT_EQ(converted.GetReferenceRows().size(), 3u);
    EXPECT_EQ(converted.GetOwnerReferenceId(), 77u);
}

TEST(Chunk, ChildrenFollowTheirParentsChunkAndSelectedOnlyLeavesUnmarkedOnesOut)
{
    CBareTestChunk bare(1);
    CLnfWriter bareWriter;
    bare.Write(bareWriter, false);
    EXPECT_EQ(bareWriter.GetLength(), 10);

    CTestChunk parent(1);
    parent.text = "p";
    for (ScoreId id : {2, 3}) {
        parent.children.push_back(std::make_unique<CTestChunk>(id));
        parent.children.back()->value = static_cast<std::uint16_t>(id);
    }
    parent.children[1]->Select();
    // Writing with selectedOnly goes by this mark, taken from the selection, so child 3 is written
    // and child 2 isn't. The parent, itself unmarked, is written either way.
    parent.children[1]->MarkCopyFromSelection();

    for (bool selectedOnly : {false, true}) {
        CLnfWriter writer;
        parent.Write(writer, selectedOnly);
        // Byte 5 holds the length, here 18: 10 for the head and 8 for the parent's own fields.
        EXPECT_EQ(writer.GetData()[5], 10 + 2 + 4 + 2) << "the parent's length leaves its children out";
        CLnfReader reader(writer, nullptr);
        CScoreObjectList objects;
        ASSERT_TRUE(CreateChunkFromStream(objects, reader, test::MakeTestTagTable()));
        std::vector<ScoreId> ids;
        for (const auto& object : objects)
            ids.push_back(object->GetObjectId());
        // One call reads the whole run into a flat list, the parent first and its children after
        // it in order.
        EXPECT_EQ(ids, selectedOnly ? (std::vector<ScoreId>{1, 3}) : (std::vector<ScoreId>{1, 2, 3}));
    }
}

TEST(Chunk, BoxesDrawWithTheOwnersStateAndTheirOwnStrip)
{
    CChunkBoxPool pool;
    CTestChunk chunk(9);
    for (int strip : {0, 1}) {
        CChunkBox& box = pool.GetAt(pool.Allocate());
        // The boxes span x 0 to 50 and 100 to 150, so a visible area from 60 leaves out just the
        // first.
        box.SetGeometry(&chunk, strip * 100, 0, strip * 100 + 50, 10, 0);
        box.SetStrip(test::TestStrip(strip));
    }
    chunk.Select();
    chunk.SetHiddenFlag(true);

    test::CRecordingDrawContext context;
    // Strip 3 belongs to neither box, so a strip left behind by the drawing would show.
    context.SetCurrentStrip(test::TestStrip(3));
    chunk.DrawBoxes(context, test::TestStrip(1), 0x40, 0);
    ASSERT_EQ(context.drawn.size(), 2u);
    EXPECT_EQ(context.drawn[0].flags, 0x40u | chunkDrawSelected | chunkDrawHidden);
    EXPECT_EQ(context.drawn[0].currentStrip, test::TestStrip(0));
    EXPECT_EQ(context.drawn[1].flags, 0x40u | chunkDrawSelected | chunkDrawHidden | chunkDrawOnStrip);
    EXPECT_EQ(context.GetCurrentStrip(), test::TestStrip(3)) << "the caller's strip comes back";

    context.drawn.clear();
    context.visibleFromX = 60;   // only the second box lies in the drawn area
    chunk.Deselect();
    chunk.Highlight();
    // With no strip given, the box gets chunkDrawOnStrip whatever strip it has.
    chunk.DrawBoxes(context, nullptr, 0, 0);
    ASSERT_EQ(context.drawn.size(), 1u);
    EXPECT_EQ(context.drawn[0].flags, unsigned(chunkDrawHighlighted | chunkDrawHidden | chunkDrawOnStrip));

    context.drawn.clear();
    context.visibleFromX = INT32_MIN;
    // The first argument limits the drawing to boxes on strip 0, though both are visible again.
    chunk.DrawBoxesOnStrip(test::TestStrip(0), context, test::TestStrip(0), 0, 0);
    ASSERT_EQ(context.drawn.size(), 1u);
    EXPECT_EQ(context.drawn[0].currentStrip, test::TestStrip(0));
    EXPECT_TRUE(context.drawn[0].flags & chunkDrawOnStrip);
    EXPECT_EQ(chunk.FindBox(test::TestStrip(1)), &pool.GetAt(chunk.GetBoxes()[1]));
}

} // namespace
} // namespace jx
