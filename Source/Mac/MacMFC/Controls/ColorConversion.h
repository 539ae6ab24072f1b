// COLORREF values and Qt colours: red in bits 0-7, green 8-15, blue 16-23,
// and 255 minus the alpha in bits 24-31, so opaque colours keep a zero top
// byte as Win32 code expects.
#pragma once

#include <QColor>

#include "WinTypes.h"

namespace jx {

COLORREF ColorRefFromQColor(const QColor& color);
QColor QColorFromColorRef(COLORREF color);

} // namespace jx
