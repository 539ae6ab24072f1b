// A slider.
#pragma once

#include "CWnd.h"

namespace jx {

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)

public:
    CSliderCtrl();
};

} // namespace jx
