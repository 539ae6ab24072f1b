#include "Commands/CommandPrompt.h"

#include "../FrameTestSupport.h"
#include "CStatusBarMac.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace jx {
namespace {

using test::FrameTestMain;
using test::TestChildFrame;

constexpr int kPromptNewCommand = 57600;   // "Create a new Melvane document\nNew"
constexpr int kPromptOpenCommand = 57601;  // "Open an existing document\nOpen"

TEST(CommandPrompt, HoveringAnActionShowsItsPromptInTheActiveFramesStatusBar)
{
    // The registry (the status bar asks for it) must not take the test's
    // short-lived main window as the parent of its actions.
    CWnd* const previousMain = AfxGetModuleState()->m_pMainWnd;
    AfxGetModuleState()->m_pMainWnd = nullptr;
    JXQtActionManager::Instance();
    AfxGetModuleState()->m_pMainWnd = previousMain;

    FrameTestMain frames;
    JXQtAction newAction(frames.m_main->m_window, kPromptNewCommand);
    JXQtAction openAction(frames.m_main->m_window, kPromptOpenCommand);
    // No child frame: the main frame stands in and has no status bar.
    newAction.hover();

    TestChildFrame* withBar = frames.AddChild();
    ASSERT_NE(withBar, nullptr);
    CStatusBarMac* bar = withBar->GetStatusBar(CStatusBarMac::kPaneCount);
    bar->SetPaneText(0, "Ready", TRUE);
    newAction.hover();
    EXPECT_EQ(bar->GetPane(0)->text(), "Create a new Melvane document");
    EXPECT_EQ(newAction.toolTip(), "New");

    // Another child without a bar of its own is active: nothing changes.
    ASSERT_NE(frames.AddChild(), nullptr);
    openAction.hover();
    EXPECT_EQ(bar->GetPane(0)->text(), "Create a new Melvane document");

    frames.m_main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(withBar->HandleWidget()));
    openAction.hover();
    EXPECT_EQ(bar->GetPane(0)->text(), "Open an existing document");
}

} // namespace
} // namespace jx
