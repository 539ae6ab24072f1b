// A one-line text field.
#pragma once

#include "CWnd.h"

namespace jx {

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    CEdit();
};

} // namespace jx
