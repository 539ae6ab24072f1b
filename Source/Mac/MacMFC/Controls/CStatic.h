// A label, frame or group box.
#pragma once

#include "CWnd.h"

namespace jx {

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    CStatic();
};

} // namespace jx
