/*
 * Exercises two pools of records, boxes and handles, together with the chunks that own those
 * records. A record is named by its pool index, and once an owner is set the chunk lists that
 * index too, so both sides must let go together. The cases cover the order in which indices are
 * handed out, box geometry, and destruction of chunk and pool in either order.
 */
#include "Geometry.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Support/ScoreTestObjects.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using test::CTestChunk;

TEST(ChunkBoxPool, GrowsByAThousandHandingOutTheHighestNewIndexFirst)
{
    CChunkBoxPool pool;
    EXPECT_EQ(pool.Allocate(), 999);
    for (int i = 1; i < 1000; ++i)
        pool.Allocate();
    EXPECT_EQ(pool.GetFreeCount(), 0);
    EXPECT_EQ(pool.Allocate(), 1999);
    EXPECT_EQ(pool.GetCapacity(), 2000);

    pool.Release(17);
    pool.Release(1999);
    EXPECT_EQ(pool.Allocate(), 1999);
    EXPECT_EQ(pool.Allocate(), 17);
    // Were the second release to add 17 to the free indices again, the two calls below would
    // return 17 twice and one box would serve two users.
    pool.Release(17);
    pool.Release(17);   // already free: nothing
    EXPECT_EQ(pool.Allocate(), 17);
    EXPECT_EQ(pool.Allocate(), 1998);
}

TEST(ChunkBoxPool, BoxesAreNormalisedAndTestedByCentre)
{
    CChunkBoxPool pool;
    CTestChunk chunk(1);
    CChunkBox& box = pool.GetAt(pool.Allocate());
    // The sides come in reversed, 10 before 2 and 50 before 20, and must be stored sorted.
    box.SetGeometry(&chunk, 10, 50, 2, 20, 4);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 50);
    EXPECT_EQ(chunk.GetBoxes(), std::vector<int>{box.GetIndex()});
    EXPECT_EQ(chunk.GetFirstBox(), &box);

    EXPECT_TRUE(box.OverlapsCentred(CRect(10, 30, 20, 40))) << "touching at an edge";
    EXPECT_FALSE(box.OverlapsCentred(CRect(11, 30, 21, 40)));
    // The centre lies at (20 + 50) / 2 = 35, and a centre right on the given line doesn't count as
    // above it.
    EXPECT_TRUE(box.IsCentreAbove(36));
    EXPECT_FALSE(box.IsCentreAbove(35));
}

TEST(ChunkBoxPool, ChunksReleaseTheirRecordsAndTolerateUnknownIndices)
{
    CChunkBoxPool boxes;
    CChunkHandlePool handles;
    {
        CTestChunk chunk(1);
        const int first = boxes.Allocate();
        const int second = boxes.Allocate();
        boxes.GetAt(first).SetOwner(&chunk);
        boxes.GetAt(second).SetOwner(&chunk);
        chunk.DetachBox(12345, true);
        chunk.DetachBox(-1, false);
        EXPECT_EQ(chunk.GetBoxes().size(), 2u);

        chunk.DetachBox(second, false);
        EXPECT_EQ(boxes.GetAt(second).GetOwner(), nullptr);
        EXPECT_TRUE(boxes.IsLive(second)) << "without release the record stays";
        boxes.Release(second);

        const int upper = handles.Allocate();
        const int lower = handles.Allocate();
        handles.GetAt(upper).Set(0, 0, 1, &chunk, 6);
        handles.GetAt(lower).Set(0, 0, 1, &chunk, 6);
        handles.GetAt(upper).LinkPartner(handles.GetAt(lower));
        chunk.AttachHandle(handles, upper);   // the same index twice
        chunk.DetachHandle(upper, true);
        EXPECT_EQ(chunk.GetHandles(), std::vector<int>{lower});
        EXPECT_EQ(handles.GetAt(lower).GetPartner(), -1);
    }
    // The chunk's destructor released what it still held, first and lower; second and upper had
    // gone back before.
    EXPECT_EQ(boxes.GetFreeCount(), 1000);
    EXPECT_EQ(handles.GetFreeCount(), 1000);
}

TEST(ChunkBoxPool, PoolGoingFirstLeavesItsOwnersClean)
{
    CTestChunk chunk(1);
    {
        CChunkBoxPool pool;
        pool.GetAt(pool.Allocate()).SetOwner(&chunk);
    }
    EXPECT_TRUE(chunk.GetBoxes().empty());
    EXPECT_EQ(chunk.GetFirstBox(), nullptr);
}

} // namespace
} // namespace jx
