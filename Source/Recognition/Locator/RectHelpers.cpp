/*
 * Geometry for rectangles, line bands and segments in whole pixels. Points travel as one 64-bit
 * value with x in the low half and y in the high half; the segment test, the line rasterizer and
 * the two comparison functions unpack them again. Rectangles given by position and size take x +
 * width - 1 as their last column in the gap and segment tests, while the 16-bit rectangles exclude
 * their right and bottom edges. The 16-bit intersection, union and horizontal overlap tests first
 * turn away empty input.
 */
#include "Locator/RectHelpers.h"

#include "Geometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace jx {

namespace {

// The distance runs from the last pixel of one span to the first of the other, so neighbours are 1
// apart and 0 means they share a pixel: 10 to 14 against a span starting at 20 gives 6.
std::int32_t RectGapAlong(std::int32_t a, std::int32_t aLength, std::int32_t b, std::int32_t bLength)
{
    if (b + bLength - 1 < a)
        return a - (b + bLength - 1);
    if (a + aLength - 1 < b)
        return b - (a + aLength - 1);
    return 0;
}

std::int32_t RectOverlapAlong(std::int32_t a, std::int32_t aLength, std::int32_t b, std::int32_t bLength)
{
    // Disjoint spans would give a negative difference, which is raised to 0. Start 10, length 5
    // against start 12, length 10 gives 15 - 12 = 3.
    return std::max(0, std::min(a + aLength, b + bLength) - std::max(a, b));
}

} // namespace

std::int32_t TXYWHRect::HorizontalGap(const TXYWHRect& other) const
{
    return RectGapAlong(x, width, other.x, other.width);
}

std::int32_t TXYWHRect::VerticalGap(const TXYWHRect& other) const
{
    return RectGapAlong(y, height, other.y, other.height);
}

std::int32_t TXYWHRect::HorizontalOverlap(const TXYWHRect& other) const
{
    return RectOverlapAlong(x, width, other.x, other.width);
}

std::int32_t TXYWHRect::VerticalOverlap(const TXYWHRect& other) const
{
    return RectOverlapAlong(y, height, other.y, other.height);
}

// Each side moves out by dx or dy, so the size grows by twice that. Negative amounts shrink the
// rectangle, and nothing stops the size from going below zero.
void TXYWHRect::Inflate(std::int32_t dx, std::int32_t dy)
{
    x -= dx;
    width += 2 * dx;
    y -= dy;
    height += 2 * dy;
}

bool TXYWHRect::IntersectsSegment(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
{
    const std::int64_t from = PackPoint(x0, y0);
    const std::int64_t to = PackPoint(x1, y1);
    // The edges run through the outermost pixels that still belong to the rectangle, hence the -
    // 1. The segment is tried against these four edges, not against the area inside them.
    const std::int32_t right = x + width - 1;
    const std::int32_t bottom = y + height - 1;
    return SegmentsIntersect(from, to, PackPoint(x, y), PackPoint(right, y))
           || SegmentsIntersect(from, to, PackPoint(x, bottom), PackPoint(right, bottom))
           || SegmentsIntersect(from, to, PackPoint(right, y), PackPoint(right, bottom))
           || SegmentsIntersect(from, to, PackPoint(x, y), PackPoint(x, bottom));
}

// Needs a common area: a rectangle ending at 10 and one starting at 10 do not meet here, though
// RectsTouch accepts them.
bool RectsMeet(const CRect& a, const CRect& b)
{
    CRect common;
    return common.IntersectRect(&a, &b) != 0;
}

TXYWHRect AsXYWH(const CRect& r)
{
    return {r.left, r.top, r.Width(), r.Height()};
}

bool RectsTouch(const CRect& a, const CRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

std::int32_t OverlapArea(const TXYWHRect& a, const TXYWHRect& b)
{
    const std::int32_t across = a.HorizontalOverlap(b);
    const std::int32_t down = a.VerticalOverlap(b);
    return across < 0 || down < 0 ? 0 : across * down;
}

// Widened before multiplying, since 60000 by 60000 is already beyond 32 bits.
long long RectArea(const TXYWHRect& r) { return static_cast<long long>(r.width) * r.height; }

// An empty rectangle still counts with its position and can stretch the result, unlike in
// UnionShortRects.
TXYWHRect RectUnion(const TXYWHRect& a, const TXYWHRect& b)
{
    const std::int32_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const std::int32_t right = std::max(a.x + a.width, b.x + b.width);
    const std::int32_t bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

TLineBand::TLineBand(const std::int32_t ends[4], std::int32_t bandThickness)
    : x0(ends[0]), y0(ends[1]), x1(ends[2]), y1(ends[3]), thickness(bandThickness)
{
}

TLineBand::TLineBand(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY,
                     std::int32_t bandThickness)
    : x0(fromX), y0(fromY), x1(toX), y1(toY), thickness(bandThickness)
{
}

std::int32_t TLineBand::GetMinY() const
{
    return std::min(y0, y1);
}

std::int32_t TLineBand::GetMaxY() const
{
    return std::max(y0, y1);
}

TXYWHRect TLineBand::GetBoundingRect() const
{
    // x0 has to be the left end, as only the y values are sorted. The thickness extends downwards
    // from the line: (10, 20) to (30, 25) with thickness 3 gives x 10, y 20, width 21, height 8.
    return {x0, GetMinY(), x1 - x0 + 1, thickness + GetMaxY() - GetMinY()};
}

std::int64_t PackPoint(std::int32_t x, std::int32_t y)
{
    // Going through unsigned 32 bits keeps the sign of a negative x from spilling into the half
    // that holds y.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32
                                     | static_cast<std::uint32_t>(x));
}

std::int32_t PackedX(std::int64_t point)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(point & 0xFFFFFFFF));
}

std::int32_t PackedY(std::int64_t point)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(point) >> 32));
}

// Bresenham's line, storing one y per column, counted from the start's x: (0, 0) to (4, 2) writes
// 0, 0, 1, 1, 2. On a steep line later rows overwrite earlier ones, so a column keeps the last y
// reached. Columns left of the start or past the capacity are walked but not stored.
void RasterizeLineY(std::int64_t start, std::int64_t end, std::int32_t* output, int capacity)
{
    std::int32_t x = PackedX(start);
    std::int32_t y = PackedY(start);
    const std::int32_t startX = x;
    const std::int32_t endX = PackedX(end);
    const std::int32_t endY = PackedY(end);
    const std::int32_t dx = std::abs(endX - x);
    const std::int32_t dy = std::abs(endY - y);
    const std::int32_t stepX = x < endX ? 1 : -1;
    const std::int32_t stepY = y < endY ? 1 : -1;
    std::int32_t error = dx - dy;
    for (;;) {
        const std::int64_t index = static_cast<std::int64_t>(x) - startX;
        if (index >= 0 && index < capacity)
            output[index] = y;
        if (x == endX && y == endY)
            break;
        // Taken once before either update, so that both tests see the same error and a single
        // round can step diagonally.
        const std::int32_t twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += stepX;
        }
        if (twice < dx) {
            error += dx;
            y += stepY;
        }
    }
}

bool SegmentsIntersect(std::int64_t a1, std::int64_t a2, std::int64_t b1, std::int64_t b2, std::uint8_t* parallel,
                       std::int32_t* point)
{
    // Both segments are put in left-to-right order, which the range checks on x below rely on.
    if (PackedX(a2) < PackedX(a1))
        std::swap(a1, a2);
    if (PackedX(b2) < PackedX(b1))
        std::swap(b1, b2);
    const std::int32_t p1x = PackedX(a1), p1y = PackedY(a1), p2x = PackedX(a2), p2y = PackedY(a2);
    const std::int32_t q1x = PackedX(b1), q1y = PackedY(b1), q2x = PackedX(b2), q2y = PackedY(b2);
    const std::int32_t dx1 = p2x - p1x, dy1 = p2y - p1y, dx2 = q2x - q1x, dy2 = q2y - q1y;
    // Segments whose bounding boxes are apart leave here, before parallel or point is written.
    if (p2x < q1x || p1x > q2x || std::max(p1y, p2y) < std::min(q1y, q2y) || std::min(p1y, p2y) > std::max(q1y, q2y))
        return false;
    // Slopes compared by cross-multiplying in 64 bits, which needs no division and covers vertical
    // segments. Steps of (4, 2) and (6, 3) match as 3 * 4 = 6 * 2. A segment of zero length also
    // counts as parallel.
    if (static_cast<std::int64_t>(dy2) * dx1 == static_cast<std::int64_t>(dx2) * dy1) {
        if (parallel)
            *parallel = 1;
        if (p1x == p2x) {
            const std::int32_t low = std::min(q1y, q2y), high = std::max(q1y, q2y);
            return (p1y >= low && p1y <= high) || (p2y >= low && p2y <= high);
        }
        // Twice the y intercept times dx1, from the sum of the end points; equal values mean one
        // common line. For (0, 1) to (4, 3) and (2, 2) to (6, 4) both come to 8.
        const std::int64_t first = static_cast<std::int64_t>(p1y + p2y) * dx1 - static_cast<std::int64_t>(p1x + p2x) * dy1;
        const std::int64_t second = static_cast<std::int64_t>(q1y + q2y) * dx1 - static_cast<std::int64_t>(q1x + q2x) * dy1;
        if (first != second)
            return false;
        return p1x >= q1x || p2x <= q2x;
    }
    if (parallel)
        *parallel = 0;
    if (p1x == p2x || q1x == q2x) {
        // One segment is vertical: the other's y at its column.
        const bool firstVertical = p1x == p2x;
        const std::int32_t column = firstVertical ? p1x : q1x;
        const std::int32_t ox1 = firstVertical ? q1x : p1x, ox2 = firstVertical ? q2x : p2x;
        const std::int32_t oy1 = firstVertical ? q1y : p1y, oy2 = firstVertical ? q2y : p2y;
        const std::int32_t odx = firstVertical ? dx2 : dx1, ody = firstVertical ? dy2 : dy1;
        const std::int32_t vy1 = firstVertical ? p1y : q1y, vy2 = firstVertical ? p2y : q2y;
        // Measured from the other segment's midpoint, doubled to stay in integers. Its odx is not
        // zero, because two vertical segments were handled as parallel. From (0, 0) to (10, 4) at
        // column 8: 6 * 4 / 10 = 2, plus 4, halved to 3.
        const std::int32_t y = static_cast<std::int32_t>(
            (static_cast<std::int64_t>(2 * column - ox1 - ox2) * ody / odx + oy1 + oy2) / 2);
        if (y < std::min(vy1, vy2) || y > std::max(vy1, vy2))
            return false;
        if (point) {
            point[0] = column;
            point[1] = y;
        }
        return true;
    }
    const float m1 = static_cast<float>(dy1) / static_cast<float>(dx1);
    const float m2 = static_cast<float>(dy2) / static_cast<float>(dx2);
    const float c1 = (static_cast<float>(p1y + p2y) - static_cast<float>(p1x + p2x) * m1) * 0.5f;
    const float c2 = (static_cast<float>(q1y + q2y) - static_cast<float>(q1x + q2x) * m2) * 0.5f;
    // Where the two lines are equal, cut to a whole column: (0, 0) to (10, 10) and (0, 10) to (10,
    // 0) give (10 - 0) / (1 + 1) = 5. Lying within both x ranges then places it on both segments.
    const std::int32_t x = static_cast<std::int32_t>((c2 - c1) / (m1 - m2));
    if (x < p1x || x > p2x || x < q1x || x > q2x)
        return false;
    if (point) {
        point[0] = x;
        point[1] = static_cast<std::int32_t>(static_cast<float>(x) * m1 + c1);
    }
    return true;
}

bool IsShortRectEmpty(const TShortRect& rect)
{
    return !(rect.left < rect.right && rect.top < rect.bottom);
}

bool IntersectShortRects(TShortRect& out, const TShortRect& a, const TShortRect& b)
{
    if (IsShortRectEmpty(a) || IsShortRectEmpty(b))
        return false;
    // Disjoint rectangles leave an inverted result in out, so it is meaningful only when true is
    // returned.
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return !IsShortRectEmpty(out);
}

bool ShortRectsOverlapHorizontally(const TShortRect& a, const TShortRect& b)
{
    if (IsShortRectEmpty(a) || IsShortRectEmpty(b))
        return false;
    // Both directions are tested because a rectangle that spans the other has neither edge inside
    // it.
    const auto within = [](int v, const TShortRect& r) { return v >= r.left && v < r.right; };
    return within(b.left, a) || within(b.right, a) || within(a.left, b) || within(a.right, b);
}

int OffsetShortRect(TShortRect& rect, int dx, int dy)
{
    rect.left = static_cast<std::int16_t>(rect.left + dx);
    rect.right = static_cast<std::int16_t>(rect.right + dx);
    rect.top = static_cast<std::int16_t>(rect.top + dy);
    rect.bottom = static_cast<std::int16_t>(rect.bottom + dy);
    return 1;
}

void SetShortRect(TShortRect& rect, int left, int top, int right, int bottom)
{
    // Values are narrowed to 16 bits without a check, so callers have to keep them in range.
    rect = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

bool UnionShortRects(TShortRect& out, const TShortRect& a, const TShortRect& b)
{
    // One empty input is enough to fail, and out then keeps its old value.
    if (IsShortRectEmpty(a) || IsShortRectEmpty(b))
        return false;
    out = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
    return true;
}

int NumberCodeToValue(int symbolCode)
{
    // Code 172 stands for 1 and code 190 for 19.
    return symbolCode >= 172 && symbolCode <= 190 ? symbolCode - 171 : -1;
}

bool LessByFirst(std::int64_t a, std::int64_t b)
{
    // Comparing the packed values whole would order by y first, so x is taken out on its own.
    return PackedX(a) < PackedX(b);
}

bool LessBySecond(std::int64_t a, std::int64_t b)
{
    // Points with the same y count as equal whatever their x, so a sort that must keep their order
    // has to be a stable one.
    return PackedY(a) < PackedY(b);
}

} // namespace jx
