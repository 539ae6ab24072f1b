/*
 * Checks how CPtrArray sizes its storage and moves its elements. Size and capacity are separate:
 * SetSize may reserve spare slots, which later growth uses without moving the data. The capacity
 * is not read directly but inferred from whether GetData changes. The remaining tests cover
 * insertion, removal, clearing of new slots and calls with arguments out of range.
 */
#include "CPtrArray.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// Makes a recognisable pointer value from a number. It points at no object, so it may be stored
// and compared but not dereferenced.
void* Ptr(std::uintptr_t v) { return reinterpret_cast<void*>(v); }

// The capacity seen from outside: growing within it keeps the storage in
// place, growing one past it moves it.
void ExpectCapacity(CPtrArray& a, int capacity)
{
    void** data = a.GetData();
    a.SetSize(capacity);
    EXPECT_EQ(a.GetData(), data) << "capacity below " << capacity;
    // This leaves the array one element past the tested capacity and on new storage, so callers
    // make this check last.
    a.SetSize(capacity + 1);
    EXPECT_NE(a.GetData(), data) << "capacity above " << capacity;
}

// One growth from initial to grownTo elements and the capacity expected after it. The test needs
// initial to be at least 1 and less than grownTo, since it marks the last old slot and expects the
// last new one to be null.
struct GrowthCase {
    int initial;
    int growBy;
    int grownTo;
    int capacity;
};

class CPtrArrayGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(CPtrArrayGrowth, StepsByAnEighthBetweenFourAnd1024)
{
    const GrowthCase& c = GetParam();
    CPtrArray a;
    a.SetSize(c.initial, c.growBy);
    a[0] = Ptr(0x10);
    a[c.initial - 1] = Ptr(0x20);
    a.SetSize(c.grownTo);
    EXPECT_EQ(a.GetSize(), c.grownTo);
    EXPECT_EQ(a[0], Ptr(0x10));
    EXPECT_EQ(a[c.initial - 1], Ptr(0x20));
    EXPECT_EQ(a[c.grownTo - 1], nullptr);
    ExpectCapacity(a, c.capacity);
}

// With growBy -1 or 0 the step is an eighth of the size, held between 4 and 1024: 10 gives 4 and
// capacity 14, 80 gives 10 and 90, 20000 gives 1024 and 21024. A positive growBy is the step
// itself, so 10 with 3 gives 13. A request beyond the step gets exactly its own size, as with 10
// to 30.
INSTANTIATE_TEST_SUITE_P(Collections, CPtrArrayGrowth,
                         ::testing::Values(GrowthCase{10, -1, 11, 14},
                                           GrowthCase{80, -1, 81, 90},
                                           GrowthCase{20000, -1, 20001, 21024},
                                           GrowthCase{10, -1, 30, 30},
                                           GrowthCase{10, 3, 11, 13},
                                           GrowthCase{20000, 5, 20001, 20005},
                                           GrowthCase{80, 0, 81, 90}));

TEST(CPtrArray, SetSizeZeroReleasesThenSetAtGrowAllocatesExactly)
{
    CPtrArray a;
    a.SetSize(20);
    a.SetSize(0);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetSize(), 0);

    a.SetAtGrow(5, Ptr(0x50));
    EXPECT_EQ(a.GetSize(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i], nullptr);
    EXPECT_EQ(a[5], Ptr(0x50));
    // Without storage the first allocation is exact: index 5 needs six slots and gets six, with no
    // spare step.
    ExpectCapacity(a, 6);
}

TEST(CPtrArray, ShrinkingKeepsStorageAndRegrowingClears)
{
    CPtrArray a;
    for (std::uintptr_t i = 1; i <= 4; ++i)
        a.Add(Ptr(i));
    // Slots 2 and 3 still held the values 3 and 4 when the array shrank, so growing again has to
    // clear them.
    a.SetSize(2);
    a.SetSize(4);
    EXPECT_EQ(a[1], Ptr(2));
    EXPECT_EQ(a[2], nullptr);
    EXPECT_EQ(a[3], nullptr);
}

TEST(CPtrArray, InsertAtMovesTheTailUp)
{
    CPtrArray a;
    for (std::uintptr_t i = 0; i < 4; ++i)
        a.Add(Ptr(0x100 + i));
    // The old elements at 2 and 3 move up by three, to 5 and 6.
    a.InsertAt(2, Ptr(0xAA), 3);
    ASSERT_EQ(a.GetSize(), 7);
    const void* expected[] = {Ptr(0x100), Ptr(0x101), Ptr(0xAA), Ptr(0xAA), Ptr(0xAA), Ptr(0x102), Ptr(0x103)};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a[i], expected[i]) << i;

    CPtrArray b;
    b.Add(Ptr(1));
    // Index 3 lies past the single element, so slots 1 and 2 are filled with null and the size
    // becomes 3 + 2 = 5.
    b.InsertAt(3, Ptr(0xBB), 2);
    ASSERT_EQ(b.GetSize(), 5);
    EXPECT_EQ(b[1], nullptr);
    EXPECT_EQ(b[2], nullptr);
    EXPECT_EQ(b[3], Ptr(0xBB));
    EXPECT_EQ(b[4], Ptr(0xBB));
}

TEST(CPtrArray, RemoveAtClosesTheGap)
{
    CPtrArray a;
    for (std::uintptr_t i = 0; i < 5; ++i)
        a.Add(Ptr(i + 1));
    a.RemoveAt(1, 2);
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0], Ptr(1));
    EXPECT_EQ(a[1], Ptr(4));
    EXPECT_EQ(a[2], Ptr(5));
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST(CPtrArray, OutOfRangeCallsChangeNothing)
{
    CPtrArray a;
    a.Add(Ptr(1));
    a.Add(Ptr(2));
    a.SetSize(-1);
    a.SetAtGrow(-1, Ptr(9));
    a.InsertAt(-1, Ptr(9));
    // Removing two elements from index 1 would run past the end of a two-element array. The whole
    // call is refused rather than cut down to one element.
    a.RemoveAt(1, 2);
    a.RemoveAt(-1);
    EXPECT_EQ(a.GetAt(2), nullptr);
    EXPECT_EQ(a.GetAt(-1), nullptr);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetAt(0), Ptr(1));
    EXPECT_EQ(a.GetAt(1), Ptr(2));
}

TEST(CPtrArray, RecordIsDynamicOnly)
{
    CPtrArray a;
    EXPECT_EQ(a.GetRuntimeClass(), RUNTIME_CLASS(CPtrArray));
    EXPECT_EQ(RUNTIME_CLASS(CPtrArray)->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(RUNTIME_CLASS(CPtrArray)->CreateObject(), nullptr);
}

} // namespace
} // namespace jx
