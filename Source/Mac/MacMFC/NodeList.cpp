/*
 * Keeps pointers in a doubly linked chain whose nodes are carved from the blocks of a CPlex. A
 * POSITION is the node's own address, so it costs nothing to follow but is valid only while that
 * node stays in the list. Additions go through NewNode and single removals through RemoveAt and
 * FreeNode, which keep the count in step with the chain. Misuse, such as reading an empty list or
 * passing a null position, logs a warning and returns null or does nothing.
 */
#include "NodeList.h"

#include <QtGlobal>

#include <new>

namespace jx {

template <class TYPE>
CNodeList<TYPE>::CNodeList(int nBlockSize) : m_nodes(sizeof(CNode), nBlockSize)
{
}

template <class TYPE>
TYPE CNodeList<TYPE>::GetHead() const
{
    if (m_pNodeHead == nullptr) {
        qWarning("GetHead on an empty list");
        return nullptr;
    }
    return m_pNodeHead->data;
}

template <class TYPE>
TYPE CNodeList<TYPE>::GetTail() const
{
    if (m_pNodeTail == nullptr) {
        qWarning("GetTail on an empty list");
        return nullptr;
    }
    return m_pNodeTail->data;
}

template <class TYPE>
TYPE CNodeList<TYPE>::GetNext(POSITION& pos) const
{
    if (pos == nullptr) {
        qWarning("GetNext with a null position");
        return nullptr;
    }
    CNode* node = ToNode(pos);
    // pos moves on before the element is returned, so a loop may remove the node it has just read,
    // given a saved copy of its position. After the last node pos is null, which ends the loop.
    pos = ToPosition(node->pNext);
    return node->data;
}

template <class TYPE>
TYPE CNodeList<TYPE>::GetPrev(POSITION& pos) const
{
    if (pos == nullptr) {
        qWarning("GetPrev with a null position");
        return nullptr;
    }
    CNode* node = ToNode(pos);
    pos = ToPosition(node->pPrev);
    return node->data;
}

template <class TYPE>
TYPE CNodeList<TYPE>::GetAt(POSITION pos) const
{
    if (pos == nullptr) {
        qWarning("GetAt with a null position");
        return nullptr;
    }
    return ToNode(pos)->data;
}

template <class TYPE>
POSITION CNodeList<TYPE>::AddHead(TYPE newElement)
{
    CNode* node = NewNode(nullptr, m_pNodeHead, newElement);
    // On an empty list the new node becomes both head and tail.
    if (m_pNodeHead != nullptr)
        m_pNodeHead->pPrev = node;
    else
        m_pNodeTail = node;
    m_pNodeHead = node;
    return ToPosition(node);
}

template <class TYPE>
POSITION CNodeList<TYPE>::AddTail(TYPE newElement)
{
    CNode* node = NewNode(m_pNodeTail, nullptr, newElement);
    if (m_pNodeTail != nullptr)
        m_pNodeTail->pNext = node;
    else
        m_pNodeHead = node;
    m_pNodeTail = node;
    return ToPosition(node);
}

template <class TYPE>
TYPE CNodeList<TYPE>::RemoveHead()
{
    if (m_pNodeHead == nullptr) {
        qWarning("RemoveHead on an empty list");
        return nullptr;
    }
    // Copied out first, because RemoveAt gives the node's memory back.
    TYPE data = m_pNodeHead->data;
    RemoveAt(ToPosition(m_pNodeHead));
    return data;
}

template <class TYPE>
TYPE CNodeList<TYPE>::RemoveTail()
{
    if (m_pNodeTail == nullptr) {
        qWarning("RemoveTail on an empty list");
        return nullptr;
    }
    TYPE data = m_pNodeTail->data;
    RemoveAt(ToPosition(m_pNodeTail));
    return data;
}

// pos must belong to this list, which is not checked. The two ends are tested separately, so
// removing a sole node takes both first branches and leaves head and tail null.
template <class TYPE>
void CNodeList<TYPE>::RemoveAt(POSITION pos)
{
    if (pos == nullptr) {
        qWarning("RemoveAt with a null position");
        return;
    }
    CNode* node = ToNode(pos);
    if (node == m_pNodeHead)
        m_pNodeHead = node->pNext;
    else
        node->pPrev->pNext = node->pNext;
    if (node == m_pNodeTail)
        m_pNodeTail = node->pPrev;
    else
        node->pNext->pPrev = node->pPrev;
    FreeNode(node);
}

template <class TYPE>
void CNodeList<TYPE>::RemoveAll()
{
    m_pNodeHead = nullptr;
    m_pNodeTail = nullptr;
    m_nCount = 0;
    // Releases the blocks without running node destructors, which is enough for nodes holding only
    // pointers.
    m_nodes.FreeAll();
}

template <class TYPE>
POSITION CNodeList<TYPE>::Find(TYPE searchValue, POSITION startAfter) const
{
    // The search starts behind startAfter, so passing back the last result finds the next
    // duplicate.
    CNode* node = startAfter != nullptr ? ToNode(startAfter)->pNext : m_pNodeHead;
    for (; node != nullptr; node = node->pNext) {
        if (node->data == searchValue)
            return ToPosition(node);
    }
    return nullptr;
}

template <class TYPE>
typename CNodeList<TYPE>::CNode* CNodeList<TYPE>::NewNode(CNode* pPrev, CNode* pNext, TYPE data)
{
    // CNode declares pNext before pPrev, so the initialiser order is the reverse of the
    // parameters.
    CNode* node = new (m_nodes.Alloc()) CNode{pNext, pPrev, data};
    ++m_nCount;
    return node;
}

// The last node freed empties the list, which releases every block.
template <class TYPE>
void CNodeList<TYPE>::FreeNode(CNode* node)
{
    node->~CNode();
    m_nodes.Free(node);
    if (--m_nCount == 0)
        RemoveAll();
}

// The member bodies are visible only here, so another element type needs its own line here. It
// must be a pointer type, as the error paths return nullptr.
template class CNodeList<void*>;
template class CNodeList<CObject*>;

} // namespace jx
