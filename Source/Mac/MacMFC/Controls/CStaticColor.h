// A colour swatch control.
#pragma once

#include "Controls/CStatic.h"

namespace jx {

class CStaticColor : public CStatic {
    DECLARE_DYNAMIC(CStaticColor)

public:
    CStaticColor();

    // Fills the swatch with the colour; nothing when unbound.
    void SetColor(COLORREF color);
};

} // namespace jx
