// A menu: a QMenu that can be filled from the program's menu tables with the
// command registry's actions. Its handle is the menu itself.
#pragma once

#include <QMenu>

#include "WinTypes.h"

namespace jx {

struct MenuDescription;

// The property that marks a menu row whose command nobody handles yet: it
// shows its text, disabled.
inline constexpr const char* kMenuRowAwaitsCommand = "menuRowAwaitsCommand";

class CMenu : public QMenu {
public:
    explicit CMenu(QWidget* parent = nullptr);
    // With auto-destroy and a handle, the menu is deleted later instead.
    ~CMenu() override;

    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Fills the menu from the table entry of the resource id; FALSE, menu
    // unchanged, when there is no valid entry.
    BOOL LoadMenu(UINT nIDResource);

    // Adds the description's items to the menu: commands as the registry's
    // shared actions, separators, sub-menus and items that run a callable.
    // FALSE unless the description is a sub-menu.
    static BOOL BuildMenu(QMenu* menu, const MenuDescription& description);

    HMENU m_hMenu = nullptr;
    BOOL m_bAutoDestroy = FALSE;
};

} // namespace jx
