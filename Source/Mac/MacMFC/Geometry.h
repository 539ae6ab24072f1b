// Integer geometry: points, sizes and rectangles, convertible to and from
// Qt's types. A rectangle's right and bottom edges are exclusive.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <type_traits>

#include "WinTypes.h"

namespace jx {

class CSize : public tagSIZE {
public:
    constexpr CSize() : tagSIZE{0, 0} {}
    constexpr CSize(int cx, int cy) : tagSIZE{cx, cy} {}
    CSize(const QSize& size) : tagSIZE{size.width(), size.height()} {}

    operator QSize() const { return QSize(cx, cy); }
};

// A rectangle hands out its corners as CPoint references into its own
// coordinates, so CPoint is exempt from type-based alias analysis: the
// optimiser must not assume that writes through a corner leave the
// rectangle's fields alone.
class [[gnu::may_alias]] CPoint : public tagPOINT {
public:
    constexpr CPoint() : tagPOINT{0, 0} {}
    constexpr CPoint(int x, int y) : tagPOINT{x, y} {}
    // The packed coordinate word of mouse messages: x in the low 16 bits,
    // y in the high 16 bits, each signed.
    constexpr explicit CPoint(LPARAM dwPoint)
        : tagPOINT{GET_X_LPARAM(dwPoint), GET_Y_LPARAM(dwPoint)}
    {
    }
    CPoint(const QPoint& point) : tagPOINT{point.x(), point.y()} {}

    operator QPoint() const { return QPoint(x, y); }

    void SetPoint(int newX, int newY) { x = newX; y = newY; }
    void Offset(int dx, int dy) { x += dx; y += dy; }

    CPoint& operator+=(const SIZE& size) { Offset(size.cx, size.cy); return *this; }
    CPoint& operator-=(const SIZE& size) { Offset(-size.cx, -size.cy); return *this; }
    CPoint operator+(const SIZE& size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(const SIZE& size) const { return CPoint(x - size.cx, y - size.cy); }
    CSize operator-(const POINT& point) const { return CSize(x - point.x, y - point.y); }
    CPoint operator-() const { return CPoint(-x, -y); }

    bool operator==(const POINT& point) const { return x == point.x && y == point.y; }
};

class CRect : public tagRECT {
public:
    constexpr CRect() : tagRECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : tagRECT{l, t, r, b} {}
    constexpr CRect(const POINT& topLeft, const POINT& bottomRight)
        : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }
    constexpr CRect(const POINT& topLeft, const SIZE& size)
        : tagRECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy}
    {
    }
    constexpr CRect(const RECT& rect) : tagRECT(rect) {}
    CRect(const QRect& rect)
        : tagRECT{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()}
    {
    }

    operator QRect() const { return QRect(left, top, Width(), Height()); }

    void CopyRect(LPCRECT src) { *static_cast<RECT*>(this) = *src; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRect(const POINT& topLeft, const POINT& bottomRight)
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    BOOL IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(const POINT& point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }

    bool operator==(const RECT& rect) const
    {
        return left == rect.left && top == rect.top && right == rect.right && bottom == rect.bottom;
    }

    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(const POINT& point) { OffsetRect(point.x, point.y); }
    void OffsetRect(const SIZE& size) { OffsetRect(size.cx, size.cy); }
    CRect operator+(const POINT& point) const
    {
        CRect moved(*this);
        moved.OffsetRect(point);
        return moved;
    }

    void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }

    void MoveToX(int x) { right += x - left; left = x; }
    void MoveToY(int y) { bottom += y - top; top = y; }
    void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
    void NormalizeRect();

    // Each makes this rectangle the result; either operand may be this one.
    BOOL IntersectRect(LPCRECT a, LPCRECT b);
    BOOL UnionRect(LPCRECT a, LPCRECT b);
    // The bounding rectangle of what remains of a after taking b away; FALSE
    // and this rectangle unchanged when nothing remains.
    BOOL SubtractRect(LPCRECT a, LPCRECT b);

    void operator&=(const RECT& rect) { IntersectRect(this, &rect); }
    void operator|=(const RECT& rect) { UnionRect(this, &rect); }
};

// The corner accessors rely on a rectangle being two points side by side.
static_assert(std::is_standard_layout_v<CPoint> && std::is_standard_layout_v<CRect>);
static_assert(sizeof(CPoint) == sizeof(POINT) && sizeof(CRect) == sizeof(RECT));
static_assert(alignof(CPoint) == alignof(LONG) && offsetof(POINT, x) == 0 && offsetof(RECT, left) == 0);
static_assert(offsetof(RECT, top) - offsetof(RECT, left) == offsetof(POINT, y) - offsetof(POINT, x));
static_assert(offsetof(RECT, right) == sizeof(POINT) && offsetof(RECT, bottom) == sizeof(POINT) + offsetof(POINT, y));

inline QRect ToQRect(const RECT& rect) { return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top); }

} // namespace jx
