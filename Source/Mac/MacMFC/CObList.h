// A list of object pointers; it never owns the objects.
#pragma once

#include "NodeList.h"

namespace jx {

class CObList : public CNodeList<CObject*> {
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(int nBlockSize = 10) : CNodeList(nBlockSize) {}

    // The count, then each element head to tail as an object reference;
    // loading appends what it reads.
    void Serialize(CArchive& ar) override;
};

} // namespace jx
