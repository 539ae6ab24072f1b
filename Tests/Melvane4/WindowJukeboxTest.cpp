// The main window's jukebox and MIDI thru commands: "Jukebox..." runs the
// play-list dialog and shows the panel on "Play this list", brings an open
// panel to the top, and closing the panel opens the dialog again; "Echo"
// turns the MIDI thru switch over and checks with it.
#include "CJukebox.h"
#include "CJukeboxDialog.h"
#include "CJukeboxFloating.h"
#include "Commands/JXQtAction.h"
#include "DialogDriver.h"
#include "Playback/MetronomeOptions.h"
#include "StartupSession.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

constexpr int kJukeboxCommand = 22445;
constexpr int kEchoCommand = 22452;

class WindowJukeboxTest : public StartupTest {
protected:
    static JXQtAction* Action(int command)
    {
        JXQtActionManager* registry = JXQtActionManager::Instance();
        registry->UpdateAllActions();
        return registry->FindAction(command);
    }
};

TEST_F(WindowJukeboxTest, TheJukeboxCommandRunsTheDialogShowsThePanelAndClosingItReopensTheDialog)
{
    JXQtAction* jukebox = Action(kJukeboxCommand);
    ASSERT_NE(jukebox, nullptr);
    ASSERT_TRUE(jukebox->isEnabled());
    DialogDriver driver;
    driver.RunCommand([jukebox] { jukebox->trigger(); },
                      {[] {
                          auto* dialog = dynamic_cast<CJukeboxDialog*>(DialogDriver::ModalDialog());
                          ASSERT_NE(dialog, nullptr) << "no play-list dialog";
                          DialogDriver::Click(*dialog, IDOK);
                      }});
    CJukeboxFloating* panel = GetJukeboxFloating(false, nullptr);
    ASSERT_NE(panel, nullptr) << "\"Play this list\" shows the panel";
    EXPECT_TRUE(panel->HandleWidget()->isVisible());
    // An empty list ends at once.
    EXPECT_TRUE(StartupSettleUntil([] { return !IsJukeboxPlaying(); }, 5000));

    panel->ShowWindow(SW_HIDE);
    jukebox->trigger();
    EXPECT_EQ(GetJukeboxFloating(false, nullptr), panel);
    EXPECT_TRUE(panel->HandleWidget()->isVisible()) << "the open panel comes back, no dialog runs";

    // The dialog opens from the command the panel posts as it closes.
    bool reopened = false;
    DialogDriver::WhenModal([&reopened](QWidget*) {
        auto* dialog = dynamic_cast<CJukeboxDialog*>(DialogDriver::ModalDialog());
        if (dialog == nullptr)
            return false;
        reopened = true;
        DialogDriver::Click(*dialog, IDCANCEL);
        return true;
    });
    DialogDriver::Click(*panel, IDCANCEL);
    EXPECT_TRUE(StartupSettleUntil([&reopened] { return reopened && DialogDriver::ModalDialog() == nullptr; }))
        << "closing the panel opens the dialog again";
    EXPECT_EQ(GetJukeboxFloating(false, nullptr), nullptr);
}

TEST_F(WindowJukeboxTest, EchoTurnsMidiThruOverAndIsCheckedWithIt)
{
    JXQtAction* echo = Action(kEchoCommand);
    ASSERT_NE(echo, nullptr);
    const bool before = GetMidiThru();
    EXPECT_EQ(echo->isChecked(), before);
    echo->trigger();
    EXPECT_EQ(GetMidiThru(), !before);
    EXPECT_EQ(Action(kEchoCommand)->isChecked(), !before);
    echo->trigger();
    EXPECT_EQ(GetMidiThru(), before);
}

} // namespace
} // namespace jx::test
