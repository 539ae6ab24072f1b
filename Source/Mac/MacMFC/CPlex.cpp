#include "CPlex.h"

#include <QtGlobal>

#include <new>

namespace jx {

CPlex::CPlex(std::size_t nodeSize, int nBlockSize)
    : m_nodeSize(nodeSize), m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
{
    // Nodes follow a pointer-sized header and are threaded as free nodes.
    Q_ASSERT(nodeSize >= sizeof(FreeNode) && nodeSize % alignof(FreeNode) == 0);
}

void* CPlex::Alloc()
{
    if (m_pFreeList == nullptr) {
        void* memory = ::operator new(sizeof(Block) + m_nodeSize * static_cast<std::size_t>(m_nBlockSize));
        m_pBlocks = new (memory) Block{m_pBlocks};
        char* nodes = reinterpret_cast<char*>(m_pBlocks + 1);
        // Threaded from the top down so that the lowest node comes out first.
        for (int i = m_nBlockSize - 1; i >= 0; --i)
            m_pFreeList = new (nodes + m_nodeSize * static_cast<std::size_t>(i)) FreeNode{m_pFreeList};
    }
    FreeNode* node = m_pFreeList;
    m_pFreeList = node->pNext;
    return node;
}

void CPlex::Free(void* node)
{
    m_pFreeList = new (node) FreeNode{m_pFreeList};
}

void CPlex::FreeAll()
{
    while (m_pBlocks != nullptr) {
        Block* next = m_pBlocks->pNext;
        ::operator delete(m_pBlocks);
        m_pBlocks = next;
    }
    m_pFreeList = nullptr;
}

} // namespace jx
