/*
 * Describes a pen twice: as a QPen ready for drawing, and as separate colour, width and style
 * fields from which GetLogPen rebuilds a LOGPEN. CreatePen fills both together.
 */
#include "GDI/CPen.h"

#include "Controls/ColorConversion.h"

namespace jx {

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

namespace {

// Thinner pens would vanish on screen.
constexpr float kMinimumWidth = 0.9f;

// Undoes the division by 256 in CreatePen exactly, since 256 is a power of two: 255 is stored as
// 0.99609375 and returns as 255. The component must stay below 1.
BYTE ComponentToByte(float component)
{
    return static_cast<BYTE>(component * 256.0f);
}

} // namespace

CPen::CPen() = default;

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen::~CPen() = default;

BOOL CPen::CreateStockObject(int nIndex)
{
    if (nIndex != NULL_PEN)
        return FALSE;
    // Colour, width and QPen stay: only rectangles read the style.
    m_nStyle = PS_NULL;
    Attach(this);
    return TRUE;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    m_fRed = GetRValue(crColor) / 256.0f;
    m_fGreen = GetGValue(crColor) / 256.0f;
    m_fBlue = GetBValue(crColor) / 256.0f;
    // A width of 0 becomes 0.9, while 1 and above are kept.
    m_fWidth = static_cast<float>(nWidth) > kMinimumWidth ? static_cast<float>(nWidth) : kMinimumWidth;
    m_nStyle = nPenStyle;
    // The style never reaches the QPen: every pen draws a solid line.
    m_pen = QPen(QBrush(QColorFromColorRef(crColor)), m_fWidth, Qt::SolidLine);
    Attach(this);
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen)
{
    if (lpLogPen == nullptr)
        return FALSE;
    return CreatePen(static_cast<int>(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x, lpLogPen->lopnColor);
}

BOOL CPen::GetLogPen(LOGPEN* pLogPen) const
{
    if (pLogPen == nullptr)
        return FALSE;
    // Truncation turns the minimum 0.9 back into 0.
    const LONG width = static_cast<LONG>(m_fWidth);
    pLogPen->lopnStyle = static_cast<UINT>(m_nStyle);
    pLogPen->lopnWidth.x = width;
    pLogPen->lopnWidth.y = width;
    pLogPen->lopnColor = RGB(ComponentToByte(m_fRed), ComponentToByte(m_fGreen), ComponentToByte(m_fBlue));
    return TRUE;
}

} // namespace jx
