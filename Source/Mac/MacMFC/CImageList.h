// An image list as the class library knows it: one handle slot, null after
// creation, and nothing beyond creation and destruction.
#pragma once

#include "CObject.h"

namespace jx {

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    HANDLE m_hImageList = nullptr;
};

} // namespace jx
