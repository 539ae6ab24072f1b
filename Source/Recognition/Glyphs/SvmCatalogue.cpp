/*
 * Expands the node list into a table once, on first use, and links each inner node to its
 * children. The links come from a recursive walk that hands out indexes in order, so the list
 * itself must be in preorder.
 */
#include "Glyphs/SvmCatalogue.h"

#include <array>
#include <cstring>

namespace jx {

namespace {

std::array<SvmCatalogueNode, kSvmNodeCount> MakeSvmCatalogue()
{
    std::array<SvmCatalogueNode, kSvmNodeCount> nodes = {{
#define JX_SVM_NODE(name, left, right, leftClass, rightClass, label0, label1) \
    {name, left, right, leftClass, rightClass, {label0, label1}},
#include "Glyphs/SvmCatalogue.inc"
#undef JX_SVM_NODE
    }};
    // Preorder: a node's left child follows it, its right child follows the
    // left subtree.
    int depth[kSvmNodeCount] = {};
    int next = 1;
    // Child names are only tested for their prefix, not looked up. If the root's left subtree has
    // three nodes, they take indexes 1 to 3 and the right child gets 4. The lambda receives itself
    // as an argument to be able to recurse.
    const auto place = [&](auto&& self, int index) -> void {
        SvmCatalogueNode& node = nodes[static_cast<std::size_t>(index)];
        node.depth = depth[index];
        if (std::strncmp(node.left, "CSVM", 4) == 0) {
            node.leftChild = next++;
            depth[node.leftChild] = node.depth + 1;
            self(self, node.leftChild);
        }
        if (std::strncmp(node.right, "CSVM", 4) == 0) {
            node.rightChild = next++;
            depth[node.rightChild] = node.depth + 1;
            self(self, node.rightChild);
        }
    };
    place(place, 0);
    return nodes;
}

} // namespace

const SvmCatalogueNode* SvmCatalogue()
{
    static const std::array<SvmCatalogueNode, kSvmNodeCount> nodes = MakeSvmCatalogue();
    return nodes.data();
}

int SvmCatalogueIndex(const char* name)
{
    const SvmCatalogueNode* nodes = SvmCatalogue();
    for (int i = 0; i < kSvmNodeCount; ++i) {
        if (std::strcmp(nodes[i].name, name) == 0)
            return i;
    }
    return -1;
}

} // namespace jx
