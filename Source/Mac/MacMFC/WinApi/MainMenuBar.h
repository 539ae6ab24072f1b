// Replacing the main window's menu bar by the menus of a resource id. The
// main frame lives in the application shell, above this layer; it installs
// the loader that does the work.
#pragma once

#include "WinTypes.h"

namespace jx {

class CWnd;

// Replaces every menu of the main window's menu bar by the top-level menus
// defined for the id (none for an id without definition).
using MainMenuBarLoader = void (*)(CWnd* mainWindow, UINT menuId);

// Installs the loader (null removes it); answers the previous one.
MainMenuBarLoader SetMainMenuBarLoader(MainMenuBarLoader loader);

// Has the main window load the menus of the id through the installed loader.
// TRUE; without a main window or loader there is no menu bar to change.
BOOL SetMainMenuBar(UINT menuId);

} // namespace jx
