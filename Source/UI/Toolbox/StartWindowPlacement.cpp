#include "StartWindowPlacement.h"

#include "CWnd.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace jx {

void CentreOnScreen(CWnd& window)
{
    QWidget* widget = window.HandleWidget();
    if (widget == nullptr)
        return;
    // The size the dialog will show at, before it takes its place.
    widget->adjustSize();
    QScreen* screen = widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    CRect frame;
    window.GetWindowRect(&frame);
    // A screen that does not start at the origin still gets its middle.
    const QRect area = screen->geometry();
    const int x = area.x() + (area.width() - frame.Width()) / 2;
    const int y = area.y() + (area.height() - frame.Height()) / 2;
    window.MoveWindow(x, y, frame.Width(), frame.Height());
}

} // namespace jx
