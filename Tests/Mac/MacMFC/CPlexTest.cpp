/*
 * Checks the order in which CPlex hands out fixed-size nodes: upwards through a new block, the
 * last freed first, and from a new block after FreeAll. Nodes are compared by address and never
 * written to.
 */
#include "CPlex.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

constexpr std::size_t kNodeSize = 24;

char* AsBytes(void* p) { return static_cast<char*>(p); }

TEST(CPlex, HandsOutABlockFromTheLowestNodeUp)
{
    CPlex plex(kNodeSize, 4);
    char* first = AsBytes(plex.Alloc());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(AsBytes(plex.Alloc()), first + i * kNodeSize);
}

TEST(CPlex, ReusesFreedNodesBeforeMakingABlock)
{
    CPlex plex(kNodeSize, 4);
    void* a = plex.Alloc();
    void* b = plex.Alloc();
    plex.Free(a);
    plex.Free(b);
    EXPECT_EQ(plex.Alloc(), b);
    EXPECT_EQ(plex.Alloc(), a);
}

TEST(CPlex, NonPositiveBlockSizeMeansTen)
{
    CPlex plex(kNodeSize, 0);
    char* first = AsBytes(plex.Alloc());
    // The last step expects node 9 at 9 * 24 = 216 bytes above the first, so ten nodes must share
    // one block.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(AsBytes(plex.Alloc()), first + i * kNodeSize);
}

TEST(CPlex, StartsAfreshAfterFreeAll)
{
    CPlex plex(kNodeSize, 2);
    // Five nodes at two per block take three blocks, so FreeAll has more than one to release.
    for (int i = 0; i < 5; ++i)
        plex.Alloc();
    plex.FreeAll();
    char* first = AsBytes(plex.Alloc());
    EXPECT_EQ(AsBytes(plex.Alloc()), first + kNodeSize);
}

} // namespace
} // namespace jx
