// A horizontal or vertical scroll bar.
#pragma once

#include "CWnd.h"

namespace jx {

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)

public:
    CScrollBar();
};

} // namespace jx
