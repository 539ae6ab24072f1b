// The doubly linked pointer list behind CPtrList and CObList. It owns only
// its nodes, never what the elements point to.
#pragma once

#include "CObject.h"
#include "CPlex.h"
#include "Position.h"

namespace jx {

template <class TYPE>
class CNodeList : public CObject {
public:
    explicit CNodeList(int nBlockSize);
    ~CNodeList() override { RemoveAll(); }
    CNodeList(const CNodeList&) = delete;
    CNodeList& operator=(const CNodeList&) = delete;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
    // The first / last element; null on an empty list.
    TYPE GetHead() const;
    TYPE GetTail() const;
    // The element at pos, then pos moves to the next / previous node.
    TYPE GetNext(POSITION& pos) const;
    TYPE GetPrev(POSITION& pos) const;
    TYPE GetAt(POSITION pos) const;

    POSITION AddHead(TYPE newElement);
    POSITION AddTail(TYPE newElement);

    // Unlinks the first / last node and returns its element; null and no
    // change on an empty list.
    TYPE RemoveHead();
    TYPE RemoveTail();
    void RemoveAt(POSITION pos);
    // Empties the list and releases all its node blocks.
    void RemoveAll();

    // The first node after startAfter (from the head when null) holding
    // exactly this pointer, or null.
    POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const;

private:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

    static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* ToNode(POSITION pos) { return reinterpret_cast<CNode*>(pos); }

    CNode* NewNode(CNode* pPrev, CNode* pNext, TYPE data);
    void FreeNode(CNode* node);

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    CPlex m_nodes;
};

extern template class CNodeList<void*>;
extern template class CNodeList<CObject*>;

} // namespace jx
