/*
 * Gives objects type tests, creation and archive descriptions through constant class records. Two
 * chains run through the records: the base links, which IsKindOf and IsDerivedFrom climb, and the
 * class list, which Load searches by name. Registration objects fill the list during start-up, and
 * a class has to be registered before Load can find it.
 */
#include "CObject.h"

#include "AfxTry.h"
#include "CException.h"
#include "IO/CArchive.h"

#include <cstring>

namespace jx {

constinit const CRuntimeClass CObject::classCObject{
    "CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

CObject::~CObject() = default;

void CObject::Serialize(CArchive&)
{
}

BOOL CObject::IsViewObject() const
{
    return FALSE;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (pBaseClass == nullptr)
        return FALSE;
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    // A factory that fails with a CException gives no object; ending the
    // block deletes the exception. Anything else is the caller's.
    CObject* pObject = nullptr;
    AFX_EXCEPTION_LINK link;
    try {
        pObject = m_pfnCreateObject();
    } catch (CException* e) {
        link.m_pException = e;
    }
    return pObject;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    const WORD length = static_cast<WORD>(std::strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema) << length;
    ar.Write(m_lpszClassName, length);
}

const CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pSchema)
{
    if (pSchema == nullptr)
        return nullptr;
    WORD schema = 0;
    WORD length = 0;
    ar >> schema >> length;
    *pSchema = schema;
    char name[64];
    // A length of 63 still leaves room for the terminator written below; the length is tested
    // first so that Read cannot overrun the buffer.
    if (length >= sizeof name || ar.Read(name, length) != length)
        return nullptr;
    name[length] = '\0';
    for (const CRuntimeClass* c = AfxGetClassList().m_pHead; c != nullptr; c = c->m_pNextClass) {
        if (std::strcmp(c->m_lpszClassName, name) == 0)
            return c;
    }
    return nullptr;
}

AFX_CLASSLIST& AfxGetClassList()
{
    // Built on the first call, so registration objects in other source files can use it in
    // whatever order start-up runs them.
    static AFX_CLASSLIST list;
    return list;
}

void AfxClassInit(const CRuntimeClass* pNewClass)
{
    AFX_CLASSLIST& list = AfxGetClassList();
    // A record may go in only once: inserting the head again would link it to itself, and a search
    // for an unknown name would never end.
    pNewClass->m_pNextClass = list.m_pHead;
    list.m_pHead = pNewClass;
}

CObject* AfxDynamicDownCast(const CRuntimeClass* pClass, CObject* pObject)
{
    if (pObject != nullptr && pObject->IsKindOf(pClass))
        return pObject;
    return nullptr;
}

} // namespace jx
