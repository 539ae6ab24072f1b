// An integer spin box.
#pragma once

#include "CWnd.h"

namespace jx {

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)

public:
    CSpinButtonCtrl();
};

} // namespace jx
