#include "CObject.h"

#include "AfxTry.h"
#include "CException.h"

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

AFX_CLASSLIST& AfxGetClassList()
{
    static AFX_CLASSLIST list;
    return list;
}

void AfxClassInit(const CRuntimeClass* pNewClass)
{
    AFX_CLASSLIST& list = AfxGetClassList();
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
