/*
 * Checks that the string array keeps its strings in order while it grows, shrinks and takes
 * insertions, and that its runtime class record can create an object and is in the class list.
 */
#include "CStringArray.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(CStringArray, KeepsStringsThroughGrowthAndInsertion)
{
    CStringArray a;
    for (int i = 0; i < 12; ++i) {
        CString s;
        s.Format("item %d", i);
        a.Add(s);
    }
    // Twelve strings plus two copies make 14; removing "item 0" leaves 13, with "item 11" at index
    // 12.
    a.InsertAt(1, "new", 2);
    a.RemoveAt(0);
    ASSERT_EQ(a.GetSize(), 13);
    EXPECT_EQ(a[0], "new");
    EXPECT_EQ(a[1], "new");
    EXPECT_EQ(a[2], "item 1");
    EXPECT_EQ(a[12], "item 11");
}

TEST(CStringArray, GrowsWithEmptyStringsAndDropsTheCut)
{
    CStringArray a;
    a.SetAtGrow(3, "last");
    ASSERT_EQ(a.GetSize(), 4);
    EXPECT_TRUE(a[0].IsEmpty());
    EXPECT_TRUE(a[2].IsEmpty());
    EXPECT_EQ(a[3], "last");

    // The cut must really drop "last", or growing back to 4 would reveal it. Reading index 7, past
    // the end, gives an empty string.
    a.SetSize(1);
    a.SetSize(4);
    EXPECT_TRUE(a[3].IsEmpty()) << "a string cut off does not come back";
    EXPECT_TRUE(a.GetAt(7).IsEmpty());
}

TEST(CStringArray, RecordIsSerialAndRegistered)
{
    const CRuntimeClass* record = RUNTIME_CLASS(CStringArray);
    EXPECT_STREQ(record->m_lpszClassName, "CStringArray");
    EXPECT_EQ(record->m_wSchema, 0u);
    EXPECT_EQ(record->m_pBaseClass, RUNTIME_CLASS(CObject));
    std::unique_ptr<CObject> made(record->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(record));

    bool registered = false;
    for (const CRuntimeClass* c = AfxGetClassList().m_pHead; c != nullptr; c = c->m_pNextClass)
        registered = registered || c == record;
    EXPECT_TRUE(registered);
}

} // namespace
} // namespace jx
