/*
 * Converts between rectangles given by size and by edges: right is x + width, bottom is y +
 * height, and the way back subtracts again. The overloads with an out parameter forward to those
 * that return a value.
 */
#include "RectForms.h"

namespace jx {

namespace {

// Sum and truncation in unsigned arithmetic, so that no value overflows.
std::int16_t Low16(std::int32_t a, std::int32_t b = 0)
{
    // 30000 + 10000 gives 40000, which as a signed 16-bit value is -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)));
}

} // namespace

CRect XYWHToCRect(const XYWHRect& rect)
{
    return CRect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

void XYWHToCRect(const XYWHRect& rect, RECT* out)
{
    *out = XYWHToCRect(rect);
}

XYWHRect CRectToXYWH(const CRect& rect)
{
    return XYWHRect {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void CRectToXYWH(const CRect& rect, XYWHRect* out)
{
    *out = CRectToXYWH(rect);
}

Rect16 XYWHToRect16(const XYWHRect& rect)
{
    return Rect16 {Low16(rect.x), Low16(rect.y), Low16(rect.x, rect.width), Low16(rect.y, rect.height)};
}

} // namespace jx
