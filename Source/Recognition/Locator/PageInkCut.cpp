/*
 * Walks the run-length image column by column and paints its black runs into a new bitmap whose
 * origin is the rectangle's top left corner.
 */
#include "Locator/PageInkCut.h"

#include "GDI/CImage.h"
#include "Locator/RleImage.h"

#include <algorithm>

namespace jx {
bool NextColumnRun(const CRleImage& image, int x, int y, int& start, int& end)
{
    while (y < image.GetHeight()) {
        start = y;
        const bool black = image.GetColumnRun(x, start, end) == 0;
        // A run that does not reach past y would leave the loop standing still.
        if (end <= y)
            return false;
        if (black)
            return true;
        y = end;
    }
    return false;
}

CImage CutPageInk(const CRleImage& image, const TShortRect& rect)
{
    const int width = rect.right - rect.left + 1;
    const int height = rect.bottom - rect.top + 1;
    CImage cut(width, height);
    cut.Fill(false);
    for (int x = rect.left; x <= rect.right; ++x) {
        int start = 0, end = 0;
        // A run may begin above the rectangle or end below it, so both ends are clipped.
        for (int y = rect.top; y <= rect.bottom && NextColumnRun(image, x, y, start, end); y = end)
            for (int r = std::max(start, y); r < std::min(end, rect.bottom + 1); ++r)
                cut.SetPixel(x - rect.left, r - rect.top, true);
    }
    return cut;
}

} // namespace jx
