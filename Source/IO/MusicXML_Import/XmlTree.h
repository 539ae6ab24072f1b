// A small in-memory tree of an XML document: elements with their attributes
// in file order, the parent-child links, and each element's character data.
// Comments, processing instructions and the document type are not kept.
//
// The tree owns every node in one list in creation order; nodes are never
// deleted one by one, so destroying a tree of any depth is one pass over that
// list. Callers walk the tree through the links (first child, next sibling,
// first attribute, next attribute), which needs no recursion either.
#pragma once

#include "CString.h"

#include <memory>
#include <vector>

namespace jx {

class CJXXmlAttribute;
class CJXXmlElement;
class CJXXmlTree;

class CJXXmlBase {
public:
    virtual ~CJXXmlBase();
    CJXXmlBase(const CJXXmlBase&) = delete;
    CJXXmlBase& operator=(const CJXXmlBase&) = delete;

    CJXXmlTree& GetOwner() const { return *m_pOwner; }
    // The name exactly as in the file (no namespace processing).
    const CString& GetName() const { return m_strName; }

protected:
    CJXXmlBase(CJXXmlTree& owner, const CString& name);

private:
    CJXXmlTree* m_pOwner;
    CString m_strName;
};

class CJXXmlElement : public CJXXmlBase {
public:
    CJXXmlElement* GetParent() const { return m_pParent; }
    CJXXmlElement* GetNextSibling() const { return m_pNextSibling; }
    CJXXmlElement* GetFirstChild() const { return m_pFirstChild; }
    CJXXmlElement* GetLastChild() const { return m_pLastChild; }
    CJXXmlAttribute* GetFirstAttribute() const { return m_pFirstAttribute; }
    CJXXmlAttribute* GetLastAttribute() const { return m_pLastAttribute; }
    int GetChildCount() const { return m_nChildCount; }
    // All character data directly inside the element, in document order and
    // untrimmed (between child elements too).
    const CString& GetText() const { return m_strText; }

    // The value of the first attribute of that name (compared byte for byte);
    // false, leaving value as it was, when there is none.
    bool GetAttribute(const char* name, CString& value) const;

private:
    friend class CJXXmlTree;
    CJXXmlElement(CJXXmlTree& owner, const CString& name);

    CJXXmlElement* m_pParent = nullptr;
    CJXXmlElement* m_pNextSibling = nullptr;
    CJXXmlElement* m_pFirstChild = nullptr;
    CJXXmlElement* m_pLastChild = nullptr;
    CJXXmlAttribute* m_pFirstAttribute = nullptr;
    CJXXmlAttribute* m_pLastAttribute = nullptr;
    int m_nChildCount = 0;
    CString m_strText;
};

class CJXXmlAttribute : public CJXXmlBase {
public:
    const CString& GetValue() const { return m_strValue; }
    CJXXmlElement& GetElement() const { return *m_pElement; }
    CJXXmlAttribute* GetNextAttribute() const { return m_pNextAttribute; }

private:
    friend class CJXXmlTree;
    CJXXmlAttribute(CJXXmlTree& owner, CJXXmlElement& element, const CString& name, const CString& value);

    CString m_strValue;
    CJXXmlElement* m_pElement;
    CJXXmlAttribute* m_pNextAttribute = nullptr;
};

class CJXXmlTree {
public:
    CJXXmlTree();
    ~CJXXmlTree();
    CJXXmlTree(const CJXXmlTree&) = delete;
    CJXXmlTree& operator=(const CJXXmlTree&) = delete;

    // Null until the first element is made.
    CJXXmlElement* GetRoot() const { return m_pRoot; }

    // A new element appended as the parent's last child; without a parent it
    // becomes the root.
    CJXXmlElement& AddElement(CJXXmlElement* parent, const CString& name);
    // A new attribute appended as the element's last one.
    CJXXmlAttribute& AddAttribute(CJXXmlElement& element, const CString& name, const CString& value);
    // Sets an element's character data.
    void SetText(CJXXmlElement& element, const CString& text) { element.m_strText = text; }

private:
    CJXXmlElement* m_pRoot = nullptr;
    std::vector<std::unique_ptr<CJXXmlBase>> m_nodes;
};

} // namespace jx
