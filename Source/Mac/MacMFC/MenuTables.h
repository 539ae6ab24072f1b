// The program's static menu descriptions by resource id. The program hands
// its tables over at start-up; menus are filled from them by CMenu.
#pragma once

#include <functional>
#include <map>
#include <variant>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

namespace jx {

struct MenuDescription {
    enum Kind { kCommand = 0, kSeparator = 1, kSubMenu = 2 };

    int kind = kCommand;
    CString text;
    // A command id (for a sub-menu: the table entry it is filled from, 0 for
    // its own children) or a callable run by the item.
    std::variant<UINT, std::function<void()>> value = UINT{0};
    std::vector<MenuDescription> children;
};

using MenuTable = std::map<UINT, MenuDescription>;

// The tables are not copied and must outlive every menu built from them;
// null removes them.
void SetMenuTables(const MenuTable* tables);
// The valid entry of the id (a sub-menu description), or null.
const MenuDescription* FindMenuDescription(UINT resourceId);

} // namespace jx
