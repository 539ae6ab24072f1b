// A tree of items; only made for the tree widgets of forms.
#pragma once

#include "CWnd.h"

namespace jx {

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)

public:
    CTreeCtrl();
};

} // namespace jx
