/*
 * Tests a hash map from pointer to pointer: bucket choice, insertion, lookup, removal, table size
 * and its runtime class record. Small numbers cast to pointers serve as keys, which makes the
 * bucket of a key easy to work out by hand. Since iteration runs through the buckets in order, the
 * key sequence returned by KeysInOrder reveals where the entries were placed.
 */
#include "CMapPtrToPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// The result is an address in name only: the map hashes and compares it, and it must never be
// dereferenced.
void* Key(std::uintptr_t v) { return reinterpret_cast<void*>(v); }

std::vector<void*> KeysInOrder(const CMapPtrToPtr& map)
{
    std::vector<void*> keys;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        void* key = nullptr;
        void* value = nullptr;
        // GetNextAssoc moves pos on and sets it to null after the last association, which is why
        // the loop header has no step of its own.
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key);
    }
    return keys;
}

TEST(CMapPtrToPtr, FirstUseMakesSeventeenBuckets)
{
    CMapPtrToPtr map;
    map[Key(0x40)] = Key(1);
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    EXPECT_EQ(map.GetCount(), 1);
}

// Bucket = (address >> 4) mod 17: 0x110 -> 0, 0x1000 and 0x1008 -> 1 (they
// differ only in the low 4 bits), 0x20 -> 2. Iteration goes bucket by bucket,
// newest first within one.
TEST(CMapPtrToPtr, HashesTheAddressWithoutItsLowBits)
{
    CMapPtrToPtr map;
    map[Key(0x20)] = Key(1);
    map[Key(0x1000)] = Key(2);
    map[Key(0x110)] = Key(3);
    map[Key(0x1008)] = Key(4);
    EXPECT_EQ(KeysInOrder(map), (std::vector<void*>{Key(0x110), Key(0x1008), Key(0x1000), Key(0x20)}));

    void* value = nullptr;
    // Both keys share bucket 1, so finding different values for them proves that the whole address
    // is compared along the chain.
    EXPECT_TRUE(map.Lookup(Key(0x1000), value));
    EXPECT_EQ(value, Key(2));
    EXPECT_TRUE(map.Lookup(Key(0x1008), value));
    EXPECT_EQ(value, Key(4));
}

// (0x1000000010 >> 4) is 0x100000001: bucket 1 once cut to 32 bits, bucket 2
// if it were not.
TEST(CMapPtrToPtr, HashTruncatesTo32Bits)
{
    if (sizeof(void*) < 8)
        GTEST_SKIP() << "needs 64-bit addresses";
    CMapPtrToPtr map;
    map[Key(0x10)] = nullptr;
    map[Key(0x20)] = nullptr;
    // Being the newest in bucket 1, this key comes out before 0x10. Without the cut it would sit
    // in bucket 2 and come out after 0x10.
    map[Key(std::uintptr_t(0x1000000010ull))] = nullptr;
    EXPECT_EQ(KeysInOrder(map), (std::vector<void*>{Key(std::uintptr_t(0x1000000010ull)), Key(0x10), Key(0x20)}));
}

TEST(CMapPtrToPtr, LooksUpSetsAndRemoves)
{
    CMapPtrToPtr map;
    // Preset so that the failed lookup can be seen to leave the caller's value alone.
    void* value = Key(7);
    EXPECT_FALSE(map.Lookup(Key(0x10), value)) << "no table yet";
    EXPECT_EQ(value, Key(7));

    map.SetAt(Key(0x10), Key(1));
    map.SetAt(Key(0x10), Key(2));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map[Key(0x10)], Key(2));
    // Reading through the index operator inserts the key, so the count rises to 2. Lookup is the
    // call that does not add.
    EXPECT_EQ(map[Key(0x30)], nullptr) << "a missing key is added as null";
    EXPECT_EQ(map.GetCount(), 2);

    map[Key(0x1000)] = Key(3);
    map[Key(0x1008)] = Key(4);
    EXPECT_TRUE(map.RemoveKey(Key(0x1000)));   // behind 0x1008 in its chain
    EXPECT_FALSE(map.RemoveKey(Key(0x1000)));
    EXPECT_FALSE(map.Lookup(Key(0x1000), value));
    EXPECT_TRUE(map.Lookup(Key(0x1008), value));
    EXPECT_EQ(value, Key(4));
    // Left are 0x10, 0x30 and 0x1008.
    EXPECT_EQ(map.GetCount(), 3);
}

// Were the blocks kept, the association freed last would come back first.
TEST(CMapPtrToPtr, RemovingTheLastKeyReleasesEverything)
{
    CMapPtrToPtr map;
    map[Key(0x10)] = nullptr;
    map[Key(0x20)] = nullptr;
    POSITION pos = map.GetStartPosition();
    void* key = nullptr;
    void* value = nullptr;
    map.GetNextAssoc(pos, key, value);
    // Iteration starts with 0x10 in bucket 1, so pos now refers to the association of 0x20, the
    // one removed last below. It is kept for comparison only.
    POSITION secondAssoc = pos;
    EXPECT_TRUE(map.RemoveKey(Key(0x10)));
    EXPECT_TRUE(map.RemoveKey(Key(0x20)));
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetStartPosition(), nullptr);

    map[Key(0x30)] = Key(1);
    EXPECT_NE(map.GetStartPosition(), secondAssoc);
    EXPECT_EQ(KeysInOrder(map), std::vector<void*>{Key(0x30)});
}

TEST(CMapPtrToPtr, InitHashTableSetsTheBucketCount)
{
    CMapPtrToPtr map(0);
    map.InitHashTable(5);
    // 0x40 >> 4 = 4 and 4 mod 5 = 4; 0x50 >> 4 = 5 and 5 mod 5 = 0. The later key therefore comes
    // out first.
    map[Key(0x40)] = nullptr;   // bucket 4
    map[Key(0x50)] = nullptr;   // bucket 0
    EXPECT_EQ(KeysInOrder(map), (std::vector<void*>{Key(0x50), Key(0x40)}));

    CMapPtrToPtr lazy;
    // A size of zero leaves the default of 17. With FALSE the size may still be changed before the
    // first insertion, which then uses 3.
    lazy.InitHashTable(0, FALSE);
    EXPECT_EQ(lazy.GetHashTableSize(), 17u);
    lazy.InitHashTable(3, FALSE);
    lazy[Key(0x10)] = nullptr;
    EXPECT_EQ(lazy.GetHashTableSize(), 3u);
}

TEST(CMapPtrToPtr, InitHashTableLeavesAFilledMapAlone)
{
    CMapPtrToPtr map;
    map[Key(0x10)] = Key(1);
    // Changing the bucket count under existing entries would make them unfindable, so the call is
    // ignored once the map holds something.
    map.InitHashTable(5);
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(Key(0x10), value));
    EXPECT_EQ(value, Key(1));
}

TEST(CMapPtrToPtr, RecordIsDynamicOnly)
{
    CMapPtrToPtr map;
    EXPECT_EQ(map.GetRuntimeClass(), RUNTIME_CLASS(CMapPtrToPtr));
    EXPECT_STREQ(RUNTIME_CLASS(CMapPtrToPtr)->m_lpszClassName, "CMapPtrToPtr");
    // The class can be identified at run time but not created from its record, so CreateObject
    // gives null.
    EXPECT_EQ(RUNTIME_CLASS(CMapPtrToPtr)->CreateObject(), nullptr);
}

} // namespace
} // namespace jx
