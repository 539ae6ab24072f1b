// A list of untyped pointers; it never owns what they point to.
#pragma once

#include "NodeList.h"

namespace jx {

class CPtrList : public CNodeList<void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(int nBlockSize = 10) : CNodeList(nBlockSize) {}
};

} // namespace jx
