// The sample in its score window, made the active frame with the theme
// installed, running a menu command whose modal dialog the test drives with
// steps typed on that dialog's class.
#pragma once

#include "CEMFPrevNextDialog.h"
#include "Commands/JXQtAction.h"
#include "DialogDriver.h"
#include "Melvane4ViewToolsFixture.h"
#include "Themes/CurrentTheme.h"

#include <functional>
#include <vector>

namespace jx::test {

template <class Dialog, int Command>
class ScoreCommandDialogTest : public Melvane4ViewToolsTest {
protected:
    using DialogStep = std::function<void(Dialog&)>;

    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        if (HasFatalFailure())
            return;
        if (GetCurrentTheme() == nullptr) {
            InstallApplicationTheme();
            m_installedTheme = true;
        }
        options.AddInt(CEMFPrevNextDialog::kOptionPendingChanges, false, 0);
        auto* frame = FrameOf(document);
        main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
        frame->SetActiveView(view);
        Settle();
    }
    void TearDown() override
    {
        Melvane4ViewToolsTest::TearDown();
        if (m_installedTheme)
            ReleaseApplicationTheme();
    }

    // Dispatches the command as its menu row does; each step runs in the
    // dialog's modal loop, after the previous one.
    void RunDialog(DialogDriver& driver, const std::vector<DialogStep>& steps)
    {
        std::vector<DialogDriver::Step> posted;
        for (const auto& step : steps)
            posted.push_back([step] {
                auto* dialog = dynamic_cast<Dialog*>(DialogDriver::ModalDialog());
                ASSERT_NE(dialog, nullptr) << "command " << Command << " opened no dialog of the expected kind";
                step(*dialog);
            });
        driver.RunCommand(
            [] {
                JXQtAction* action = JXQtActionManager::Instance()->FindAction(Command);
                ASSERT_NE(action, nullptr) << "no action for command " << Command;
                action->Dispatch();
            },
            std::move(posted));
    }

private:
    bool m_installedTheme = false;
};

} // namespace jx::test
