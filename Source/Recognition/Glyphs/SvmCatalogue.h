// The shape of the character tree: 133 two-class machines, 66 inner nodes
// and 67 leaves, rooted at "CSVM66". The table is compact constant data
// shared by every tree.
#pragma once

namespace jx {

inline constexpr int kSvmNodeCount = 133;

struct SvmCatalogueNode {
    const char* name;
    // A child's class name for inner nodes, the label for leaves ("*" is the
    // reject marker).
    const char* left;
    const char* right;
    int leftClass;
    int rightClass;
    int label[2];
    // Indexes of the children in the catalogue, -1 on a leaf's sides.
    int leftChild = -1;
    int rightChild = -1;
    int depth = 0;
};

// The nodes in preorder; index 0 is the root.
const SvmCatalogueNode* SvmCatalogue();
// The index of a node by its class name, -1 when there is none.
int SvmCatalogueIndex(const char* name);

} // namespace jx
