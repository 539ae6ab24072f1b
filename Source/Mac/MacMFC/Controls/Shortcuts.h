// Keyboard shortcuts that call a function.
#pragma once

#include <QKeySequence>

#include <functional>

class QShortcut;
class QWidget;

namespace jx {

// A new shortcut owned by `parent`, with that key and context; activating
// it calls `action`.
QShortcut* InstallShortcut(const QKeySequence& key, QWidget* parent, std::function<void()> action,
                           Qt::ShortcutContext context);

} // namespace jx
