// Filling a rectangle of a bilevel image.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include <algorithm>
#include <cstring>

namespace jx {

int ImageFillRect(ImageBuffer* bilevel, int x, int y, int width, int height, bool on)
{
    if (ImageTypeOf(bilevel) != kImageBilevel)
        return kImageNoMemory;
    // Clipped to the image: callers pass rectangles that reach past the edges.
    const long long imageWidth = ImageGetWidth(bilevel);
    const long long rows = ImageGetHeight(bilevel);
    // The edges are computed in long long so that x + width cannot overflow an int. A rectangle at
    // x = -3 with width 10 gives left 0 and right 7, so only the part inside the image is kept.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, imageWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, rows);
    // A zero or negative width or height ends up here too, and counts as success with nothing
    // written.
    if (left >= right || top >= bottom)
        return kImageOk;

    // Pixel 0 of a byte is its highest bit. For left 3 and right 13, first is 0 and last is 1;
    // firstMask is 0x1F (pixels 3 to 7) and lastMask is 0xF8 (pixels 8 to 12).
    const int first = static_cast<int>(left / 8);
    const int last = static_cast<int>((right - 1) / 8);
    const BYTE firstMask = static_cast<BYTE>(0xFFu >> (left % 8));
    const BYTE lastMask = static_cast<BYTE>(0xFF00u >> ((right - 1) % 8 + 1));
    for (long long j = top; j < bottom; ++j) {
        BYTE* row = ImageGetRow(bilevel, static_cast<int>(j));
        // When both ends share a byte the masks must be intersected, or pixels outside the
        // rectangle would change: left 2 and right 5 give 0x3F & 0xF8 = 0x38.
        if (first == last) {
            const BYTE mask = firstMask & lastMask;
            row[first] = on ? (row[first] | mask) : (row[first] & ~mask);
            continue;
        }
        row[first] = on ? (row[first] | firstMask) : (row[first] & ~firstMask);
        if (last > first + 1)
            std::memset(row + first + 1, on ? 0xFF : 0x00, static_cast<std::size_t>(last - first - 1));
        row[last] = on ? (row[last] | lastMask) : (row[last] & ~lastMask);
    }
    return kImageOk;
}

} // namespace jx
