/*
 * Checks that SetMainMenuBar hands the module's main window and the menu id to the installed
 * loader, which here only records them.
 */
#include "WinApi/MainMenuBar.h"

#include "AfxState.h"
#include "CWnd.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

CWnd* g_loadedFor = nullptr;
UINT g_loadedId = 0;

void RecordLoad(CWnd* mainWindow, UINT menuId)
{
    g_loadedFor = mainWindow;
    g_loadedId = menuId;
}

TEST(MainMenuBarTest, TheMainWindowLoadsTheMenusThroughTheInstalledLoader)
{
    g_loadedFor = nullptr;
    g_loadedId = 0;
    CWnd mainWindow;
    // Main window and loader are shared by the whole process, so both are saved and put back at
    // the end.
    CWnd* const previousMain = AfxGetModuleState()->m_pMainWnd;
    const MainMenuBarLoader previousLoader = SetMainMenuBarLoader(&RecordLoad);

    AfxGetModuleState()->m_pMainWnd = nullptr;
    EXPECT_TRUE(SetMainMenuBar(128));
    EXPECT_EQ(g_loadedFor, nullptr);   // no main window, no menu bar

    AfxGetModuleState()->m_pMainWnd = &mainWindow;
    EXPECT_TRUE(SetMainMenuBar(128));
    EXPECT_EQ(g_loadedFor, &mainWindow);
    EXPECT_EQ(g_loadedId, 128u);

    // Installing a loader returns the one it replaces.
    EXPECT_EQ(SetMainMenuBarLoader(previousLoader), &RecordLoad);
    AfxGetModuleState()->m_pMainWnd = previousMain;
}

} // namespace
} // namespace jx
