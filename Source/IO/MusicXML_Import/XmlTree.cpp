/*
 * Builds the node tree and looks up attributes. The tree's AddElement and AddAttribute are the
 * only makers of nodes: each first puts the new node into the owning list, then links it behind
 * its parent's or element's last one. The links are plain pointers into that list, so they hold
 * only as long as the tree lives.
 */
#include "XmlTree.h"

#include <cstring>

namespace jx {

CJXXmlBase::CJXXmlBase(CJXXmlTree& owner, const CString& name) : m_pOwner(&owner), m_strName(name) {}

CJXXmlBase::~CJXXmlBase() = default;

CJXXmlElement::CJXXmlElement(CJXXmlTree& owner, const CString& name) : CJXXmlBase(owner, name) {}

bool CJXXmlElement::GetAttribute(const char* name, CString& value) const
{
    for (const CJXXmlAttribute* attribute = m_pFirstAttribute; attribute != nullptr;
         attribute = attribute->GetNextAttribute()) {
        const CString& candidate = attribute->GetName();
        // The lengths are compared first, so "id" does not match "idx" and memcmp stays inside
        // both strings.
        if (std::strlen(name) == static_cast<std::size_t>(candidate.GetLength())
            && std::memcmp(name, static_cast<const char*>(candidate), std::strlen(name)) == 0) {
            value = attribute->GetValue();
            return true;
        }
    }
    return false;
}

CJXXmlAttribute::CJXXmlAttribute(CJXXmlTree& owner, CJXXmlElement& element, const CString& name,
                                 const CString& value)
    : CJXXmlBase(owner, name), m_strValue(value), m_pElement(&element)
{
}

CJXXmlTree::CJXXmlTree() = default;

// The list owns every node; no node deletes another, so no depth of nesting
// can exhaust the stack here.
CJXXmlTree::~CJXXmlTree() = default;

CJXXmlElement& CJXXmlTree::AddElement(CJXXmlElement* parent, const CString& name)
{
    // Registered before it is linked: when the list cannot grow, nothing
    // points at the discarded node.
    m_nodes.push_back(std::unique_ptr<CJXXmlBase>(new CJXXmlElement(*this, name)));
    // The list holds pointers, so a reference to a node stays valid when the vector reallocates.
    auto& element = static_cast<CJXXmlElement&>(*m_nodes.back());
    if (parent == nullptr) {
        // A second call without a parent replaces the root; the earlier element stays owned by the
        // list.
        m_pRoot = &element;
        return element;
    }
    element.m_pParent = parent;
    // Keeping the last child makes appending independent of the number of siblings.
    if (parent->m_pLastChild != nullptr)
        parent->m_pLastChild->m_pNextSibling = &element;
    else
        parent->m_pFirstChild = &element;
    parent->m_pLastChild = &element;
    ++parent->m_nChildCount;
    return element;
}

CJXXmlAttribute& CJXXmlTree::AddAttribute(CJXXmlElement& element, const CString& name, const CString& value)
{
    // Registered before linking, as in AddElement.
    m_nodes.push_back(std::unique_ptr<CJXXmlBase>(new CJXXmlAttribute(*this, element, name, value)));
    auto& attribute = static_cast<CJXXmlAttribute&>(*m_nodes.back());
    if (element.m_pLastAttribute != nullptr)
        element.m_pLastAttribute->m_pNextAttribute = &attribute;
    else
        element.m_pFirstAttribute = &attribute;
    element.m_pLastAttribute = &attribute;
    return attribute;
}

} // namespace jx
