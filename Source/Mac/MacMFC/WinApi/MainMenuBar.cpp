/*
 * Passes menu requests for the main window to a replaceable loader function, held in one global
 * pointer.
 */
#include "WinApi/MainMenuBar.h"

#include "AfxState.h"

namespace jx {

namespace {

MainMenuBarLoader g_loader = nullptr;   // user-interface thread only

} // namespace

MainMenuBarLoader SetMainMenuBarLoader(MainMenuBarLoader loader)
{
    // Handing back the old loader lets a caller restore it later.
    const MainMenuBarLoader previous = g_loader;
    g_loader = loader;
    return previous;
}

BOOL SetMainMenuBar(UINT menuId)
{
    CWnd* mainWindow = AfxGetMainWnd();
    if (g_loader != nullptr && mainWindow != nullptr)
        g_loader(mainWindow, menuId);
    return TRUE;
}

} // namespace jx
