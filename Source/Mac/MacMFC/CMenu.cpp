/*
 * Turns the program's menu descriptions into Qt menus. LoadMenu finds a description by resource id
 * and BuildMenu walks its children, calling itself for sub-menus, so one call makes the whole
 * tree. A command row takes its action from the action registry, which lets several menus share
 * it; the other rows get objects made for, and owned by, the menu being filled.
 */
#include "CMenu.h"

#include "Commands/CommandPrompt.h"
#include "Commands/JXQtActionManager.h"
#include "MenuTables.h"

namespace jx {

CMenu::CMenu(QWidget* parent) : QMenu(parent), m_hMenu(reinterpret_cast<HMENU>(this))
{
    // A closed menu leaves no row's prompt in the status bar.
    connect(this, &QMenu::aboutToHide, this, [] { ShowIdlePrompt(); });
}

CMenu::~CMenu()
{
    if (m_bAutoDestroy && m_hMenu != nullptr) {
        deleteLater();
        m_hMenu = nullptr;
    }
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const MenuDescription* description = FindMenuDescription(nIDResource);
    if (description == nullptr)
        return FALSE;
    BuildMenu(this, *description);
    m_hMenu = reinterpret_cast<HMENU>(this);
    return TRUE;
}

BOOL CMenu::BuildMenu(QMenu* menu, const MenuDescription& description)
{
    if (description.kind != MenuDescription::kSubMenu)
        return FALSE;
    const QString text = QString::fromUtf8(static_cast<const char*>(description.text));
    menu->setTitle(text);
    // Rows already in the menu stay, and the new ones go after them.
    for (const MenuDescription& item : description.children) {
        const QString itemText = QString::fromUtf8(static_cast<const char*>(item.text));
        switch (item.kind) {
        case MenuDescription::kSeparator: {
            auto* separator = new JXQtAction(menu);
            separator->setSeparator(true);
            menu->addAction(separator);
            break;
        }
        case MenuDescription::kSubMenu: {
            auto* subMenu = new CMenu(menu);
            // A nonzero id refers to another table entry, whose title and rows the sub-menu takes;
            // otherwise the row's own children are used. An id without an entry still adds a
            // sub-menu, but an empty one. Entries must not lead back to themselves, or the
            // recursion would not end.
            const UINT* entryId = std::get_if<UINT>(&item.value);
            if (entryId != nullptr && *entryId != 0) {
                if (const MenuDescription* entry = FindMenuDescription(*entryId))
                    BuildMenu(subMenu, *entry);
            } else {
                BuildMenu(subMenu, item);
            }
            menu->addMenu(subMenu);
            break;
        }
        default:
            if (const auto* callable = std::get_if<std::function<void()>>(&item.value)) {
                auto* action = new JXQtAction(menu);
                action->setText(itemText);
                // The callable is copied into the connection, so the row does not depend on the
                // table's copy; the connection ends with the action.
                QObject::connect(action, &QAction::triggered, action, [run = *callable] { run(); },
                                 Qt::DirectConnection);
                menu->addAction(action);
            } else if (JXQtAction* shared =
                           JXQtActionManager::Instance()->FindAction(static_cast<int>(std::get<UINT>(item.value)))) {
                // Changes the shared action itself, so the text changes wherever that action is
                // shown.
                shared->setText(itemText);
                menu->addAction(shared);
            } else {
                // A row whose command nobody handles yet reads as designed
                // but cannot be chosen. The command id and a mark stay with
                // it so that the rows still waiting can be listed.
                QAction* waiting = menu->addAction(itemText);
                waiting->setData(static_cast<int>(std::get<UINT>(item.value)));
                waiting->setProperty(kMenuRowAwaitsCommand, true);
                waiting->setEnabled(false);
            }
            break;
        }
    }
    return TRUE;
}

} // namespace jx
