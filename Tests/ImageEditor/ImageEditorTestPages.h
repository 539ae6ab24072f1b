// Pages drawn for the image editor's tests: one-bit pages as the presenter
// holds them (paper as set bits, ink as clear bits), with ink rectangles and
// five-line staves at a known spacing and slope.
#pragma once

#include "GDI/ImageBuffer.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace jx::test {

struct PageDeleter {
    void operator()(ImageBuffer* image) const { ImageFree(image); }
};
using PagePtr = std::unique_ptr<ImageBuffer, PageDeleter>;

inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A blank page at the resolution.
inline PagePtr PaperPage(int width, int height, int dpi = 300)
{
    PagePtr page(ImageNew(height, width));
    std::memset(ImageGetBits(page.get()), 0xFF, static_cast<std::size_t>(ImageGetStride(page.get())) * height);
    ImageSetXDpi(page.get(), dpi);
    ImageSetYDpi(page.get(), dpi);
    return page;
}

// Row y counted from the top.
inline bool IsInk(const ImageBuffer* page, int x, int y)
{
    return ((ImageGetRow(page, y)[x >> 3] >> (7 - (x & 7))) & 1) == 0;
}

inline void SetInk(ImageBuffer* page, int x, int y, bool ink = true)
{
    if (x < 0 || y < 0 || x >= ImageGetWidth(page) || y >= ImageGetHeight(page))
        return;
    BYTE& byte = ImageGetRow(page, y)[x >> 3];
    const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
    byte = ink ? static_cast<BYTE>(byte & ~bit) : static_cast<BYTE>(byte | bit);
}

inline void InkRect(ImageBuffer* page, int x, int y, int width, int height)
{
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i)
            SetInk(page, i, j);
}

// Five lines `spacing` apart (centre to centre), `thickness` rows thick,
// the first line's centre at row y in the page's middle column, drawn from
// x0 to x1 and rising to the right by degrees.
inline void DrawStaff(ImageBuffer* page, double y, int spacing, int thickness, double degrees, int x0, int x1)
{
    const double slope = std::tan(degrees * M_PI / 180.0);
    const double middle = ImageGetWidth(page) / 2.0;
    for (int line = 0; line < 5; ++line)
        for (int x = x0; x < x1; ++x) {
            const double centre = y + line * spacing - (x - middle) * slope;
            const int top = static_cast<int>(std::lround(centre - thickness / 2.0));
            for (int t = 0; t < thickness; ++t)
                SetInk(page, x, top + t);
        }
}

// A page of staves every `distance` rows from the first at `top`.
inline PagePtr StaffPage(int width, int height, int spacing, int thickness, double degrees, int top, int distance,
                         int dpi = 300)
{
    PagePtr page = PaperPage(width, height, dpi);
    for (int y = top; y + 4 * spacing + distance / 2 < height; y += distance)
        DrawStaff(page.get(), y, spacing, thickness, degrees, width / 16, width - width / 16);
    return page;
}

} // namespace jx::test
