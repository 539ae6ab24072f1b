/*
 * Checks the linked list CPtrList, its object version CObList and the typed wrapper CTypedPtrList.
 * A POSITION names a node, and null means no node, both as the end of a walk and as a failed
 * search. Several tests compare POSITION values to see how nodes are allocated, reused and
 * released. The lists store pointers only, so the items must be kept alive by the tests.
 */
#include "CObList.h"
#include "CPtrList.h"
#include "CTypedPtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// The array only supplies distinct valid addresses; its values are never read.
int g_items[8];
void* Item(int i) { return &g_items[i]; }

std::vector<void*> Forward(const CPtrList& list)
{
    std::vector<void*> out;
    // GetNext returns the element at pos and moves pos on, leaving it null after the last, so the
    // loop header has no step of its own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        out.push_back(list.GetNext(pos));
    return out;
}

std::vector<void*> Backward(const CPtrList& list)
{
    std::vector<void*> out;
    // Walking by the backward links as well lets a test catch a removal that mended only one
    // direction.
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        out.push_back(list.GetPrev(pos));
    return out;
}

TEST(CPtrList, KeepsOrderFromBothEnds)
{
    CPtrList list;
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(Item(1));
    list.AddTail(Item(2));
    list.AddHead(Item(0));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), Item(0));
    EXPECT_EQ(list.GetTail(), Item(2));
    EXPECT_EQ(Forward(list), (std::vector<void*>{Item(0), Item(1), Item(2)}));
    EXPECT_EQ(Backward(list), (std::vector<void*>{Item(2), Item(1), Item(0)}));
}

TEST(CPtrList, FindStartsAfterTheGivenPosition)
{
    CPtrList list;
    POSITION p0 = list.AddTail(Item(0));
    POSITION p1 = list.AddTail(Item(1));
    POSITION p2 = list.AddTail(Item(0));
    EXPECT_EQ(list.Find(Item(0)), p0);
    // The search begins after p0, so it passes over the equal item there and finds the one at p2.
    EXPECT_EQ(list.Find(Item(0), p0), p2);
    EXPECT_EQ(list.Find(Item(0), p2), nullptr);
    EXPECT_EQ(list.Find(Item(1), p1), nullptr) << "never the start position itself";
    EXPECT_EQ(list.Find(Item(5)), nullptr);
}

TEST(CPtrList, RemovalRelinksEveryEnd)
{
    CPtrList list;
    POSITION p[5];
    for (int i = 0; i < 5; ++i)
        p[i] = list.AddTail(Item(i));
    // A middle node, then the head, then the tail are removed, so each kind of relinking happens
    // once before both directions are checked.
    list.RemoveAt(p[2]);
    EXPECT_EQ(list.RemoveHead(), Item(0));
    EXPECT_EQ(list.RemoveTail(), Item(4));
    EXPECT_EQ(Forward(list), (std::vector<void*>{Item(1), Item(3)}));
    EXPECT_EQ(Backward(list), (std::vector<void*>{Item(3), Item(1)}));
    EXPECT_EQ(list.GetAt(list.GetHeadPosition()), Item(1));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(CPtrList, MisuseOnAnEmptyListIsHarmless)
{
    CPtrList list;
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);
    EXPECT_EQ(list.GetHead(), nullptr);
    POSITION none = nullptr;
    // GetNext takes pos by reference and may change it, so a named variable is needed here.
    EXPECT_EQ(list.GetNext(none), nullptr);
    list.RemoveAt(nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    // Adding after the refused calls shows that they left the count and links usable.
    list.AddTail(Item(1));
    EXPECT_EQ(Forward(list), std::vector<void*>{Item(1)});
}

TEST(CPtrList, FreedNodesAreReused)
{
    CPtrList list;
    list.AddTail(Item(0));
    POSITION p1 = list.AddTail(Item(1));
    list.AddTail(Item(2));
    list.RemoveAt(p1);
    // The freed node is taken before an unused one, so a POSITION kept after its removal can come
    // to name a different element.
    EXPECT_EQ(list.AddTail(Item(3)), p1);
}

// Were the blocks kept, the node freed last would come back first.
TEST(CPtrList, EmptyingTheListReleasesItsBlocks)
{
    CPtrList list;
    list.AddTail(Item(0));
    list.AddTail(Item(1));
    // Removal goes from the head, so this third node is the one freed last. A new block starts
    // with its lowest node, which differs from the third even if the block lands at the same
    // address.
    POSITION last = list.AddTail(Item(2));
    list.RemoveHead();
    list.RemoveHead();
    list.RemoveHead();
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_NE(list.AddTail(Item(3)), last);

    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(Item(4));
    EXPECT_EQ(Forward(list), std::vector<void*>{Item(4)});
}

TEST(CPtrList, NodesOfABlockComeInAddressOrder)
{
    CPtrList list;
    std::vector<char*> positions;
    for (int i = 0; i < 10; ++i)
        positions.push_back(reinterpret_cast<char*>(list.AddTail(Item(0))));
    const auto step = positions[1] - positions[0];
    EXPECT_GT(step, 0);
    // A constant step over ten nodes requires them to lie side by side in one block, handed out
    // from the lowest up.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(positions[i] - positions[i - 1], step);
}

TEST(CPtrList, RecordIsDynamicOnly)
{
    CPtrList list;
    EXPECT_EQ(list.GetRuntimeClass(), RUNTIME_CLASS(CPtrList));
    EXPECT_STREQ(RUNTIME_CLASS(CPtrList)->m_lpszClassName, "CPtrList");
    EXPECT_EQ(RUNTIME_CLASS(CPtrList)->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(RUNTIME_CLASS(CPtrList)->m_wSchema, 0xFFFFu);
    EXPECT_EQ(RUNTIME_CLASS(CPtrList)->CreateObject(), nullptr);
}

// It declares no record of its own, so it answers with the one inherited from CObject.
class CThing : public CObject {};

TEST(CObList, HoldsObjectsWithoutOwningThem)
{
    // Both objects live on the stack, so a list that deleted its elements would be an error here.
    CThing a, b;
    auto list = std::make_unique<CObList>();
    POSITION pa = list->AddTail(&a);
    list->AddTail(&b);
    EXPECT_EQ(list->Find(&b, pa), list->GetTailPosition());
    EXPECT_EQ(list->RemoveHead(), &a);
    // The list still holds b when it is destroyed; the call after it uses b to show that only the
    // node went away.
    list.reset();   // b outlives the list
    EXPECT_TRUE(b.IsKindOf(RUNTIME_CLASS(CObject)));
}

TEST(CObList, RecordIsSerialAndRegistered)
{
    const CRuntimeClass* record = RUNTIME_CLASS(CObList);
    // Schema 0 is a serial schema and differs from the 0xFFFF in the record of CPtrList, which
    // cannot be created dynamically.
    EXPECT_EQ(record->m_wSchema, 0u);
    EXPECT_EQ(record->m_pBaseClass, RUNTIME_CLASS(CObject));
    std::unique_ptr<CObject> made(record->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), record);

    bool registered = false;
    for (const CRuntimeClass* c = AfxGetClassList().m_pHead; c != nullptr; c = c->m_pNextClass)
        registered = registered || c == record;
    EXPECT_TRUE(registered);
}

struct CPage {
    int number;
};
using CPageList = CTypedPtrList<CPtrList, CPage*>;

TEST(CTypedPtrList, GivesTypedAccessAndAnswersThePtrListRecord)
{
    CPage one{1}, two{2};
    CPageList pages;
    pages.AddTail(&one);
    pages.AddTail(&two);
    POSITION pos = pages.GetHeadPosition();
    EXPECT_EQ(pages.GetNext(pos)->number, 1);
    // GetNext returned page 1 and moved pos on, so pos now names page 2.
    EXPECT_EQ(pages.GetAt(pos)->number, 2);
    EXPECT_EQ(pages.GetTail()->number, 2);
    EXPECT_EQ(pages.RemoveHead(), &one);

    // The wrapper adds no record, so kind tests cannot tell a typed list from a plain CPtrList.
    EXPECT_EQ(pages.GetRuntimeClass(), RUNTIME_CLASS(CPtrList));
    EXPECT_TRUE(pages.IsKindOf(RUNTIME_CLASS(CPtrList)));
}

} // namespace
} // namespace jx
