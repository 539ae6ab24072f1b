// A push button, check box or radio button of a form or made at run time.
#pragma once

#include "CWnd.h"

namespace jx {

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

public:
    CButton();
};

} // namespace jx
