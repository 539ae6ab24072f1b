/*
 * Holds the pointer to the program's menu tables and finds sub-menu descriptions in them by
 * resource id.
 */
#include "MenuTables.h"

namespace jx {

namespace {

const MenuTable* g_menuTables = nullptr;

} // namespace

void SetMenuTables(const MenuTable* tables) { g_menuTables = tables; }

const MenuDescription* FindMenuDescription(UINT resourceId)
{
    if (g_menuTables == nullptr)
        return nullptr;
    const auto found = g_menuTables->find(resourceId);
    // An entry of another kind counts as missing.
    if (found == g_menuTables->end() || found->second.kind != MenuDescription::kSubMenu)
        return nullptr;
    return &found->second;
}

} // namespace jx
