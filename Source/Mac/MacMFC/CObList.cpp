/*
 * Saves and loads a list of object pointers through one archive routine, with the count sent first
 * to bound the loading loop.
 */
#include "CObList.h"

#include "IO/CArchive.h"

namespace jx {

IMPLEMENT_SERIAL(CObList, CObject, 0)

void CObList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(GetCount()));
        for (POSITION pos = GetHeadPosition(); pos != nullptr;)
            ar << GetNext(pos);
    } else {
        for (DWORD n = ar.ReadCount(); n > 0; --n) {
            CObject* pObject = nullptr;
            ar >> pObject;
            AddTail(pObject);
        }
    }
}

} // namespace jx
