// A list of object pointers; it never owns the objects.
#pragma once

#include "NodeList.h"

namespace jx {

class CObList : public CNodeList<CObject*> {
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(int nBlockSize = 10) : CNodeList(nBlockSize) {}
};

} // namespace jx
