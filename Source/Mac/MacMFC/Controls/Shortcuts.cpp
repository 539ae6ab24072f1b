/*
 * Wraps a callable in a QShortcut that is also the connection's context object, so the callable
 * goes when the shortcut is destroyed.
 */
#include "Controls/Shortcuts.h"

#include <QShortcut>
#include <QWidget>

namespace jx {

QShortcut* InstallShortcut(const QKeySequence& key, QWidget* parent, std::function<void()> action,
                           Qt::ShortcutContext context)
{
    auto* shortcut = new QShortcut(key, parent);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, std::move(action));
    return shortcut;
}

} // namespace jx
