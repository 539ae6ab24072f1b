// A pen: the Win32-style description (colour, width, style) and the QPen
// that draws it. The style is kept but never reaches the QPen: every pen
// draws a solid line, and only rectangles honour PS_NULL.
#pragma once

#include <QPen>

#include "GDI/CGdiObject.h"

namespace jx {

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)

public:
    // A default QPen and a null handle; the description is unset until a
    // create operation runs.
    CPen();
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    ~CPen() override;

    // NULL_PEN only: the style becomes PS_NULL, the rest is kept.
    BOOL CreateStockObject(int nIndex) override;

    // Widths of 0.9 or less become 0.9 pixels.
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePenIndirect(const LOGPEN* lpLogPen);
    BOOL GetLogPen(LOGPEN* pLogPen) const;

    float m_fRed = 0.0f;     // colour bytes / 256
    float m_fGreen = 0.0f;
    float m_fBlue = 0.0f;
    float m_fWidth = 0.0f;   // pixels, never below 0.9 once made
    int m_nStyle = 0;        // PS_ style as given
    QPen m_pen;
};

} // namespace jx
