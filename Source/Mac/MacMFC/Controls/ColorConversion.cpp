/*
 * Converts both ways without loss for 8-bit channels by storing transparency, not alpha, in the
 * top byte.
 */
#include "Controls/ColorConversion.h"

namespace jx {

COLORREF ColorRefFromQColor(const QColor& color)
{
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()), static_cast<BYTE>(color.blue())) |
           (static_cast<COLORREF>(255 - color.alpha()) << 24);
}

QColor QColorFromColorRef(COLORREF color)
{
    // A top byte of 0x80 gives alpha 127.
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color), 255 - static_cast<int>((color >> 24) & 0xFF));
}

} // namespace jx
