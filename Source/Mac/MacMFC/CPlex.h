// Node storage of the lists and the map. Nodes are not allocated one by one:
// they come from blocks of a fixed number of nodes, each block a header word
// (the link to the next block) followed by the nodes. Freed nodes are kept
// for reuse; blocks are released only all together.
#pragma once

#include <cstddef>

namespace jx {

class CPlex {
public:
    // A block size of 0 or less becomes 10.
    CPlex(std::size_t nodeSize, int nBlockSize);
    ~CPlex() { FreeAll(); }
    CPlex(const CPlex&) = delete;
    CPlex& operator=(const CPlex&) = delete;

    // Uninitialised room for one node: a recycled one, else the next of a
    // new block, whose nodes are handed out from the lowest address up.
    void* Alloc();
    // Puts a node back for reuse.
    void Free(void* node);
    // Releases every block; all nodes handed out become invalid.
    void FreeAll();

private:
    struct Block {
        Block* pNext;
    };
    struct FreeNode {
        FreeNode* pNext;
    };

    std::size_t m_nodeSize;
    int m_nBlockSize;
    FreeNode* m_pFreeList = nullptr;
    Block* m_pBlocks = nullptr;
};

} // namespace jx
