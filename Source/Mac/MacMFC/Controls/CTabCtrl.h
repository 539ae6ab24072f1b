// A row of tabs.
#pragma once

#include "CWnd.h"

namespace jx {

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)

public:
    CTabCtrl();
};

} // namespace jx
