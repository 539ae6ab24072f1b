/*
 * Reads the work area from the front of Qt's screen list, where the primary screen stands.
 */
#include "ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>

namespace jx {

CRect GetPrimaryScreenWorkArea()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return CRect();
    return CRect(screens.front()->availableGeometry());
}

} // namespace jx
