// A drop-down or editable combo box.
#pragma once

#include "CWnd.h"

namespace jx {

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    CComboBox();
};

} // namespace jx
