/*
 * Checks the global memory blocks through their life of allocating, locking, resizing and freeing,
 * then the copy and zero helpers and CopyRect. Null handles and null rectangles are part of the
 * contract: they give null, 0 or FALSE.
 */
#include "WinApi/WinApiMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace jx {
namespace {

TEST(WinApiMemory, AllocZeroInitAndFree)
{
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    const auto* data = static_cast<const unsigned char*>(GlobalLock(block));
    ASSERT_NE(data, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data[i], 0) << i;
    EXPECT_EQ(GlobalUnlock(block), 0);
    // Null from GlobalFree means success.
    EXPECT_EQ(GlobalFree(block), nullptr);

    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(WinApiMemory, ReAllocKeepsContentsAndZeroesWhatIsAdded)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), "abcd", 4);

    // Same size: the very same block.
    void* before = GlobalLock(block);
    EXPECT_EQ(GlobalReAlloc(block, 4, GHND), block);
    EXPECT_EQ(GlobalLock(block), before);

    // Growing with zero-init keeps the old bytes and zeroes the new ones,
    // under the same handle.
    EXPECT_EQ(GlobalReAlloc(block, 10, GHND), block);
    EXPECT_EQ(GlobalSize(block), 10u);
    // Locked again because the bytes may have moved in growing, even though the handle is the
    // same.
    const auto* data = static_cast<const char*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(data, "abcd\0\0\0\0\0\0", 10), 0);

    // Shrinking keeps the front.
    EXPECT_EQ(GlobalReAlloc(block, 2, 0), block);
    EXPECT_EQ(GlobalSize(block), 2u);
    EXPECT_EQ(std::memcmp(GlobalLock(block), "ab", 2), 0);

    // Resizing null is refused; it does not act as an allocation.
    EXPECT_EQ(GlobalReAlloc(nullptr, 8, 0), nullptr);
    GlobalFree(block);
}

TEST(WinApiMemory, CopyZeroAndRectangles)
{
    char bytes[8] = "1234567";
    CopyMemory(bytes + 1, bytes, 4);   // overlapping ranges copy as if through a buffer
    // Positions 1 to 4 receive the original "1234". A plain forward byte copy would reread its own
    // output and give "1111167".
    EXPECT_STREQ(bytes, "1123467");
    ZeroMemory(bytes + 2, 3);
    // The literal is split so that the 6 is not read as part of the octal escape before it.
    EXPECT_EQ(std::memcmp(bytes, "11\0\0\0" "67", 8), 0);
    // Null pointers are accepted when the length is 0.
    CopyMemory(nullptr, nullptr, 0);
    ZeroMemory(nullptr, 0);

    RECT source{1, 2, 3, 4};
    RECT target{};
    EXPECT_TRUE(CopyRect(&target, &source));
    EXPECT_EQ(target.left, 1);
    EXPECT_EQ(target.bottom, 4);
    EXPECT_FALSE(CopyRect(nullptr, &source));
    EXPECT_FALSE(CopyRect(&target, nullptr));
}

} // namespace
} // namespace jx
