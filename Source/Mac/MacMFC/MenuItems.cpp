/*
 * Carries out Win32-style menu calls on the action list of a Qt widget. Enabling, checking,
 * removing, reading text and inserting first resolve their item through FindMenuItem and give up
 * with -1, 0 or FALSE when it answers null. GetMenuItemID checks its position itself, and the
 * title row is placed without looking up an item.
 */
#include "MenuItems.h"

#include "CMenu.h"
#include "Commands/JXQtActionManager.h"
#include "JXQtContextMenuTitleAction.h"

#include <QMenu>

namespace jx {

QAction* FindMenuItem(QWidget* menu, UINT item, UINT flags)
{
    if (menu == nullptr)
        return nullptr;
    const QList<QAction*> actions = menu->actions();
    // MF_BYCOMMAND is 0 and cannot be tested for, so a missing MF_BYPOSITION bit means a command
    // id.
    if ((flags & MF_BYPOSITION) != 0) {
        // The index is unsigned: a caller's -1 arrives as 4294967295 and is refused here.
        if (item >= static_cast<UINT>(actions.size()))
            return nullptr;
        QAction* action = actions[static_cast<qsizetype>(item)];
        // An action of another class still takes up a position, but asking for it answers null.
        return dynamic_cast<JXQtAction*>(action) != nullptr ? action : nullptr;
    }
    for (QAction* action : actions) {
        auto* command = dynamic_cast<JXQtAction*>(action);
        if (command != nullptr && command->m_commandId == static_cast<int>(item))
            return action;
    }
    return nullptr;
}

int EnableMenuItem(QWidget* menu, UINT item, UINT flags)
{
    QAction* action = FindMenuItem(menu, item, flags);
    if (action == nullptr)
        return -1;
    // The old state must be read before setEnabled changes it. Either bit disables the item, and a
    // disabled item is reported as both, 3.
    const int previous = action->isEnabled() ? static_cast<int>(MF_ENABLED) : static_cast<int>(MF_GRAYED | MF_DISABLED);
    action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    return previous;
}

int CheckMenuItem(QWidget* menu, UINT item, UINT flags)
{
    QAction* action = FindMenuItem(menu, item, flags);
    if (action == nullptr)
        return -1;
    const int previous = action->isChecked() ? static_cast<int>(MF_CHECKED) : static_cast<int>(MF_UNCHECKED);
    const bool check = (flags & MF_CHECKED) != 0;
    // Qt ignores setChecked(true) on an action that is not checkable, so this has to come first.
    if (check && !action->isCheckable())
        action->setCheckable(true);
    action->setChecked(check);
    return previous;
}

BOOL RemoveMenu(QWidget* menu, UINT item, UINT flags)
{
    QAction* action = FindMenuItem(menu, item, flags);
    if (action == nullptr)
        return FALSE;
    menu->removeAction(action);
    return TRUE;
}

BOOL DestroyMenu(QWidget* menu)
{
    auto* owned = dynamic_cast<CMenu*>(menu);
    if (owned == nullptr || owned->m_hMenu == nullptr)
        return FALSE;
    owned->deleteLater();
    // The widget lives on until the event loop deletes it; the cleared handle makes a second call
    // in the meantime answer FALSE.
    owned->m_hMenu = nullptr;
    return TRUE;
}

int GetMenuItemCount(QWidget* menu) { return menu != nullptr ? static_cast<int>(menu->actions().size()) : 0; }

int GetMenuItemID(QWidget* menu, int position)
{
    if (menu == nullptr || position < 0 || position >= menu->actions().size())
        return -1;
    QAction* action = menu->actions()[position];
    if (dynamic_cast<JXQtAction*>(action) == nullptr)
        return -1;
    // Tested before the data, so that a separator carrying none gives 0 and not -1.
    if (action->isSeparator())
        return 0;
    if (!action->data().isValid())
        return -1;
    return action->data().toInt();
}

int GetMenuString(QWidget* menu, UINT item, CString& text, UINT flags)
{
    QAction* action = FindMenuItem(menu, item, flags);
    if (action == nullptr)
        return 0;
    text = action->text().toUtf8().constData();
    return text.GetLength();
}

BOOL InsertMenu(QWidget* menu, UINT position, UINT flags, UINT_PTR newId, LPCTSTR text)
{
    // The position is a command id unless flags hold MF_BYPOSITION. It must name an existing item:
    // in a menu of three, position 3 answers FALSE and does not append.
    QAction* before = FindMenuItem(menu, position, flags);
    if (before == nullptr)
        return FALSE;
    if ((flags & MF_SEPARATOR) != 0) {
        auto* separator = new JXQtAction(menu);
        separator->setSeparator(true);
        menu->insertAction(before, separator);
        return TRUE;
    }
    JXQtAction* action = JXQtActionManager::Instance()->FindAction(static_cast<int>(newId));
    // An action is not inserted before itself. In that case, and for an id the registry does not
    // know, menu and text stay as they are.
    if (action != nullptr && action != before) {
        menu->insertAction(before, action);
        action->setText(QString::fromUtf8(text != nullptr ? text : ""));
    }
    return TRUE;
}

BOOL TrackPopupMenu(QWidget* menu, UINT /*flags*/, int x, int y)
{
    // exec runs its own event loop, so posted tasks can run before this returns.
    if (auto* popup = qobject_cast<QMenu*>(menu))
        popup->exec(QPoint(x, y));
    return TRUE;
}

void AddContextMenuTitle(QWidget* menu, LPCTSTR title)
{
    if (menu == nullptr)
        return;
    auto* action = new JXQtContextMenuTitleAction(QString::fromUtf8(title != nullptr ? title : ""), menu);
    const QList<QAction*> actions = menu->actions();
    // A null position makes insertAction append, which covers the empty menu.
    menu->insertAction(actions.isEmpty() ? nullptr : actions.first(), action);
}

} // namespace jx
