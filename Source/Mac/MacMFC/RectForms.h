// Rectangles given as position and size, and the 16-bit rectangle of stored
// profile values, with their conversions to and from CRect.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace jx {

struct XYWHRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct Rect16 {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
};

CRect XYWHToCRect(const XYWHRect& rect);
void XYWHToCRect(const XYWHRect& rect, RECT* out);

XYWHRect CRectToXYWH(const CRect& rect);
void CRectToXYWH(const CRect& rect, XYWHRect* out);

// (x, y, x + width, y + height), each cut to its low 16 bits.
Rect16 XYWHToRect16(const XYWHRect& rect);

// Copies the first two 32-bit values (x and y, or left and top) of one
// record into another.
template <typename To, typename From>
void CopyXY(To& to, const From& from)
{
    static_assert(std::is_standard_layout_v<To> && std::is_trivially_copyable_v<To>);
    static_assert(std::is_standard_layout_v<From> && std::is_trivially_copyable_v<From>);
    static_assert(sizeof(To) >= 2 * sizeof(std::int32_t) && sizeof(From) >= 2 * sizeof(std::int32_t));
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), 2 * sizeof(std::int32_t));
}

} // namespace jx
