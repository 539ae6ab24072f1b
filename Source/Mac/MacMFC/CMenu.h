// A menu: a QMenu that can be filled from the program's menu tables with the
// command registry's actions. Its handle is the menu itself.
#pragma once

#include <QMenu>

#include "WinTypes.h"

namespace jx {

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

    HMENU m_hMenu = nullptr;
    BOOL m_bAutoDestroy = FALSE;
};

} // namespace jx
