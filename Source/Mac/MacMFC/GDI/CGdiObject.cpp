#include "GDI/CGdiObject.h"

namespace jx {

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

CGdiObject::~CGdiObject()
{
    m_hObject = nullptr;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == nullptr)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

BOOL CGdiObject::DeleteObject()
{
    const BOOL hadHandle = m_hObject != nullptr;
    m_hObject = nullptr;
    return hadHandle;
}

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    // Callers may reach this through a null object pointer; reading `this`
    // through a volatile keeps the compiler from assuming it is non-null.
    const CGdiObject* volatile self = this;
    return self != nullptr ? self->m_hObject : nullptr;
}

} // namespace jx
