// Device context: lines, shapes, fills and bitmaps. Outlines sit on pixel
// centres (+0.5) so that aliased Qt strokes land on the Win32 pixels.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "GDI/CBitmap.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"

namespace jx {

namespace {

// A point moved by the origin and rounded half up toward zero, as the
// polygon and curve operations place their points.
QPoint PlacedPoint(const POINT& point, const CPoint& origin)
{
    return QPoint(static_cast<int>(std::trunc(point.x + 0.5 + origin.x)),
                  static_cast<int>(std::trunc(point.y + 0.5 + origin.y)));
}

} // namespace

void CDC::ApplyPen()
{
    if (m_pPen != nullptr)
        m_hDC->setPen(m_pPen->m_pen);
}

void CDC::ApplyBrush()
{
    if (m_pBrush != nullptr)
        m_hDC->setBrush(m_pBrush->m_brush);
}

bool CDC::OutlineAddsNothing(const QPen& pen) const
{
    // A one-dot line stands for a screen pixel; a PDF viewer draws any
    // stroke at least a pixel of its own wide, so the outline would make
    // printed staff lines, stems and beams a pixel heavier than they are.
    constexpr int kPrinterResolution = 1200;
    const QBrush& brush = m_hDC->brush();
    return m_hDC->device() != nullptr && m_hDC->device()->logicalDpiY() >= kPrinterResolution
        && pen.style() == Qt::SolidLine && pen.widthF() <= 1.0 && brush.style() == Qt::SolidPattern
        && pen.color() == brush.color();
}

bool CDC::OutlineIsFillEdge(const QPen& pen) const
{
    // An opaque one-pixel aliased outline on whole pixels puts the fill's
    // colour on the pixels just right of and below the fill: the rectangle
    // one pixel larger, which the raster engine fills in spans where it
    // would stroke the outline pixel by pixel (staff lines and stems are
    // most of a page's rectangles).
    const QBrush& brush = m_hDC->brush();
    const QTransform& transform = m_hDC->transform();
    const QPaintEngine* engine = m_hDC->paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Raster
        && !m_hDC->testRenderHint(QPainter::Antialiasing)
        && m_hDC->compositionMode() == QPainter::CompositionMode_SourceOver
        && transform.type() <= QTransform::TxTranslate && transform.dx() == std::trunc(transform.dx())
        && transform.dy() == std::trunc(transform.dy()) && pen.style() == Qt::SolidLine && pen.widthF() <= 1.0
        && brush.style() == Qt::SolidPattern && pen.brush().style() == Qt::SolidPattern
        && pen.color() == brush.color() && pen.color().alpha() == 255;
}

BOOL CDC::LineTo(int x, int y)
{
    if (m_hDC == nullptr)
        return FALSE;
    ApplyPen();
    const CPoint end(x + m_ptViewportOrg.x, y + m_ptViewportOrg.y);
    m_hDC->drawLine(QPointF(m_ptCurrent.x + 0.5, m_ptCurrent.y + 0.5), QPointF(end.x + 0.5, end.y + 0.5));
    m_ptCurrent = end;
    return TRUE;
}

BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (m_hDC == nullptr)
        return FALSE;
    const int x0 = std::min(x1, x2) + m_ptViewportOrg.x;
    const int xEnd = std::max(x1, x2) + m_ptViewportOrg.x;
    const int y0 = std::min(y1, y2) + m_ptViewportOrg.y;
    const int yEnd = std::max(y1, y2) + m_ptViewportOrg.y;
    const int w = xEnd - x0 - 1;
    const int h = yEnd - y0 - 1;

    ApplyBrush();
    const CPen blackPen(PS_SOLID, 0, 0);
    const CPen& pen = m_pPen != nullptr ? *m_pPen : blackPen;
    m_hDC->setPen(pen.m_pen);
    if (pen.m_nStyle != PS_NULL && (OutlineAddsNothing(pen.m_pen) || (w >= 0 && h >= 0 && OutlineIsFillEdge(pen.m_pen)))) {
        // The outline's dots are the fill's own.
        m_hDC->fillRect(QRect(x0, y0, w + 1, h + 1), m_hDC->brush());
        return TRUE;
    }
    m_hDC->fillRect(QRect(x0, y0, w, h), m_hDC->brush());
    if (pen.m_nStyle != PS_NULL) {
        // The inside is filled already: the outline alone is stroked.
        const QBrush brush = m_hDC->brush();
        m_hDC->setBrush(Qt::NoBrush);
        m_hDC->drawRect(QRectF(x0 + 0.5, y0 + 0.5, w, h));
        m_hDC->setBrush(brush);
    }
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (m_hDC == nullptr)
        return FALSE;
    ApplyBrush();
    ApplyPen();
    if (OutlineAddsNothing(m_hDC->pen()))
        m_hDC->setPen(Qt::NoPen);
    m_hDC->drawEllipse(QRectF(std::min(x1, x2) + m_ptViewportOrg.x + 0.5, std::min(y1, y2) + m_ptViewportOrg.y + 0.5,
                              std::abs(x2 - x1) - 1, std::abs(y2 - y1) - 1));
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (m_hDC == nullptr)
        return FALSE;
    ApplyPen();
    ApplyBrush();
    if (OutlineAddsNothing(m_hDC->pen()))
        m_hDC->setPen(Qt::NoPen);
    std::vector<QPoint> points;
    points.reserve(std::max(nCount, 0));
    for (int i = 0; i < nCount; ++i)
        points.push_back(PlacedPoint(lpPoints[i], m_ptViewportOrg));
    m_hDC->drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
    return TRUE;
}

BOOL CDC::PolyBezier(const POINT* lpPoints, int nCount)
{
    // One cubic segment needs four points; fewer would be read past the end.
    if (m_hDC == nullptr || lpPoints == nullptr || nCount < 4)
        return FALSE;
    ApplyPen();
    QPainterPath path(QPointF(lpPoints[0].x + 0.5 + m_ptViewportOrg.x, lpPoints[0].y + 0.5 + m_ptViewportOrg.y));
    path.cubicTo(PlacedPoint(lpPoints[1], m_ptViewportOrg), PlacedPoint(lpPoints[2], m_ptViewportOrg),
                 PlacedPoint(lpPoints[3], m_ptViewportOrg));
    m_hDC->save();
    m_hDC->setBrush(Qt::NoBrush);
    m_hDC->drawPath(path);
    m_hDC->restore();
    return TRUE;
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (m_hDC == nullptr)
        return;
    if (pBrush != nullptr)
        m_hDC->setBrush(pBrush->m_brush);
    m_hDC->fillRect(QRect(static_cast<int>(std::trunc(lpRect->left + m_ptViewportOrg.x + 0.5)),
                          static_cast<int>(std::trunc(lpRect->top + m_ptViewportOrg.y + 0.5)),
                          lpRect->right - lpRect->left, lpRect->bottom - lpRect->top),
                    m_hDC->brush());
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    if (m_hDC == nullptr)
        return;
    const CBrush brush(crColor);
    m_hDC->setBrush(brush.m_brush);
    m_hDC->fillRect(QRectF(x + m_ptViewportOrg.x + 0.5, y + m_ptViewportOrg.y + 0.5, cx, cy), brush.m_brush);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    FillSolidRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, crColor);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD)
{
    if (m_hDC == nullptr)
        return FALSE;
    ApplyBrush();
    m_hDC->fillRect(QRect(static_cast<int>(std::trunc(x + m_ptViewportOrg.x + 0.5)),
                          static_cast<int>(std::trunc(y + m_ptViewportOrg.y + 0.5)), nWidth, nHeight),
                    m_hDC->brush());
    return TRUE;
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (m_hDC == nullptr || pBrush == nullptr)
        return;
    m_hDC->save();
    m_hDC->setPen(QPen(pBrush->m_brush, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_hDC->setBrush(Qt::NoBrush);
    m_hDC->drawRect(QRectF(std::min(lpRect->left, lpRect->right) + m_ptViewportOrg.x + 0.5,
                           std::min(lpRect->top, lpRect->bottom) + m_ptViewportOrg.y + 0.5,
                           std::abs(lpRect->right - lpRect->left) - 1, std::abs(lpRect->bottom - lpRect->top) - 1));
    m_hDC->restore();
}

void CDC::DrawFocusRect(LPCRECT lpRect)
{
    if (m_hDC == nullptr)
        return;
    const double x = lpRect->left + m_ptViewportOrg.x + 0.5;
    const double y = lpRect->top + m_ptViewportOrg.y + 0.5;
    const int w = lpRect->right - lpRect->left;
    const int h = lpRect->bottom - lpRect->top;
    m_hDC->fillRect(QRectF(x, y, w, h), QColor(127, 127, 255, 51));
    m_hDC->setPen(QPen(QColor(127, 127, 255, 229), 2));
    m_hDC->setBrush(Qt::NoBrush);
    m_hDC->drawRect(QRectF(x, y, w - 1, h - 1));
}

void CDC::DrawBitmap(const CRect& rectDest, CBitmap* pBitmap, const CRect& rectSource)
{
    if (m_hDC == nullptr || pBitmap == nullptr || pBitmap->GetPixmap() == nullptr)
        return;
    const QPixmap& pixmap = *pBitmap->GetPixmap();
    const QRect source = rectSource.IsRectEmpty() ? QRect(0, 0, pixmap.width(), pixmap.height()) : QRect(rectSource);
    m_hDC->drawPixmap(QRect(rectDest), pixmap, source);
}

void CDC::MakeBrushOpaque()
{
    if (m_hDC == nullptr)
        return;
    QColor color = m_hDC->brush().color();
    color.setAlpha(255);
    m_hDC->setBrush(QBrush(color, Qt::SolidPattern));
}

void CDC::MakeBrushTransparent()
{
    if (m_hDC == nullptr)
        return;
    QColor color = m_hDC->brush().color();
    color.setAlpha(0);
    m_hDC->setBrush(QBrush(color, Qt::SolidPattern));
}

} // namespace jx
