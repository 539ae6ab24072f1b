// Placement of a window's widget: frame rectangle, moving, coordinate
// mapping and Qt's saved geometry.
#include "CWnd.h"

#include "WinApi/WinApiWindows.h"

#include <QWidget>

namespace jx {

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL /*repaint*/)
{
    // Size becomes edges here: x 10 with width 100 gives a right edge of 110. The jx:: prefix is
    // needed because the member functions hide the free one.
    if (QWidget* widget = HandleWidget())
        jx::MoveWindow(widget, RECT{x, y, x + width, y + height});
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    if (rect != nullptr)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// Without a valid widget the rectangle is left untouched, so callers should initialise it.
void CWnd::GetWindowRect(LPRECT rect) const
{
    QWidget* widget = HandleWidget();
    if (widget != nullptr && IsWindow(widget))
        jx::GetWindowRect(widget, rect);
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr || point == nullptr)
        return;
    const QPoint mapped = widget->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{mapped.x(), mapped.y()};
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    // Only the corner is mapped and the size is carried over. With the client origin at screen
    // (100, 200), the rectangle 10, 10, 30, 20 becomes 110, 210, 130, 220. Without a widget the
    // corner stays put, and so does the rectangle.
    POINT topLeft{rect->left, rect->top};
    ClientToScreen(&topLeft);
    *rect = RECT{topLeft.x, topLeft.y, topLeft.x + rect->right - rect->left, topLeft.y + rect->bottom - rect->top};
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr || point == nullptr)
        return;
    const QPoint mapped = widget->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{mapped.x(), mapped.y()};
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    // The reverse of ClientToScreen: with the same origin, 110, 210, 130, 220 goes back to 10, 10,
    // 30, 20.
    POINT topLeft{rect->left, rect->top};
    ScreenToClient(&topLeft);
    *rect = RECT{topLeft.x, topLeft.y, topLeft.x + rect->right - rect->left, topLeft.y + rect->bottom - rect->top};
}

QByteArray CWnd::SaveGeometry() const
{
    QWidget* widget = HandleWidget();
    // An empty array stands for "no widget"; Qt's restoreGeometry refuses such an array.
    return widget != nullptr ? widget->saveGeometry() : QByteArray();
}

BOOL CWnd::RestoreGeometry(const QByteArray& geometry)
{
    QWidget* widget = HandleWidget();
    return widget != nullptr && widget->restoreGeometry(geometry);
}

} // namespace jx
