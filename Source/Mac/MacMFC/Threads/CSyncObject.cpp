/*
 * Gives the lock classes default answers: Lock reports failure and the counted Unlock success.
 */
#include "CSyncObject.h"

namespace jx {

IMPLEMENT_DYNAMIC(CSyncObject, CObject)

CSyncObject::CSyncObject(LPCTSTR)
{
}

CSyncObject::~CSyncObject() = default;

BOOL CSyncObject::Lock(DWORD)
{
    return FALSE;
}

BOOL CSyncObject::Unlock(LONG, LONG*)
{
    return TRUE;
}

} // namespace jx
