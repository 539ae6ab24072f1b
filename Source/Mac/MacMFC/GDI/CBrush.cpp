/*
 * Turns a Win32 colour into a solid Qt brush and makes the object its own handle.
 */
#include "GDI/CBrush.h"

#include "Controls/ColorConversion.h"

namespace jx {

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush::CBrush() = default;

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush::~CBrush() = default;

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    // Dividing by 256 keeps each part below 1: 255 gives 0.99609375.
    m_fRed = GetRValue(crColor) / 256.0f;
    m_fGreen = GetGValue(crColor) / 256.0f;
    m_fBlue = GetBValue(crColor) / 256.0f;
    m_brush.setStyle(Qt::SolidPattern);
    m_brush.setColor(QColorFromColorRef(crColor));
    Attach(this);
    return TRUE;
}

} // namespace jx
