// Rectangle, band, segment and code helpers shared by the recognition passes.
#pragma once

#include "Locator/PageImageHeader.h"

#include <cstdint>

namespace jx {

// The locator's rectangle: columns x to x + width - 1, rows y to y + height - 1.
struct TXYWHRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    // Columns (rows) between the two; 1 for neighbours, 0 when they overlap.
    std::int32_t HorizontalGap(const TXYWHRect& other) const;
    std::int32_t VerticalGap(const TXYWHRect& other) const;
    // Length of the shared columns (rows), never below 0.
    std::int32_t HorizontalOverlap(const TXYWHRect& other) const;
    std::int32_t VerticalOverlap(const TXYWHRect& other) const;
    void Inflate(std::int32_t dx, std::int32_t dy);
    // Whether the segment crosses one of the four edges; a segment wholly
    // inside crosses none.
    bool IntersectsSegment(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const;
};

std::int32_t OverlapArea(const TXYWHRect& a, const TXYWHRect& b);
// Width times height, in 64 bits so large boxes do not overflow.
long long RectArea(const TXYWHRect& r);
// The smallest rectangle holding both.
TXYWHRect RectUnion(const TXYWHRect& a, const TXYWHRect& b);

class CRect;
// The same rectangle, right and bottom exclusive, as x, y, width, height.
TXYWHRect AsXYWH(const CRect& r);
// Whether two rectangles overlap or touch, every edge counted as inside.
bool RectsTouch(const CRect& a, const CRect& b);
// Whether the two share a pixel.
bool RectsMeet(const CRect& a, const CRect& b);

// The segment (x0, y0)-(x1, y1), x0 <= x1, widened downwards: at each x it
// covers the rows y(x) to y(x) + thickness - 1.
struct TLineBand {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t thickness = 0;

    TLineBand() = default;
    TLineBand(const std::int32_t ends[4], std::int32_t bandThickness);
    TLineBand(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY, std::int32_t bandThickness);
    std::int32_t GetMinY() const;
    std::int32_t GetMaxY() const;
    TXYWHRect GetBoundingRect() const;
};

// A point packed into 64 bits: x in the low half, y in the high half.
std::int64_t PackPoint(std::int32_t x, std::int32_t y);
std::int32_t PackedX(std::int64_t point);
std::int32_t PackedY(std::int64_t point);

// The y of the line at every x from the start to the end point, entry
// x - start x; a steep line keeps the last y of each x. Entries beyond the
// capacity (or before the start) are not written.
void RasterizeLineY(std::int64_t start, std::int64_t end, std::int32_t* output, int capacity);

// Whether the segments A1-A2 and B1-B2 meet; parallel segments set the flag
// and write no point.
bool SegmentsIntersect(std::int64_t a1, std::int64_t a2, std::int64_t b1, std::int64_t b2,
                       std::uint8_t* parallel = nullptr, std::int32_t* point = nullptr);

bool IntersectShortRects(TShortRect& out, const TShortRect& a, const TShortRect& b);
bool ShortRectsOverlapHorizontally(const TShortRect& a, const TShortRect& b);
bool IsShortRectEmpty(const TShortRect& rect);
int OffsetShortRect(TShortRect& rect, int dx, int dy);
void SetShortRect(TShortRect& rect, int left, int top, int right, int bottom);
bool UnionShortRects(TShortRect& out, const TShortRect& a, const TShortRect& b);

// The number symbols 172 to 190 are the values 1 to 19; any other code -1.
int NumberCodeToValue(int symbolCode);

// Orders of packed (width, height) sizes for picking medians.
bool LessByFirst(std::int64_t a, std::int64_t b);
bool LessBySecond(std::int64_t a, std::int64_t b);

} // namespace jx
