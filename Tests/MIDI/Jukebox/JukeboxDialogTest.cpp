// The play-list dialog and the floating panel, run off-screen through their
// real widgets: editing the list, "Play this list" following the playback
// window, and the panel's names, loading label, pause button and close.
#include "CJukeboxDialog.h"
#include "CJukeboxFloating.h"
#include "DialogDriver.h"
#include "JukeboxFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include <string>
#include <vector>

namespace jx::test {
namespace {

// Reads the rows from the list control itself, so the tests see what the dialog shows; Playlist()
// gives the jukebox's own entries, with full paths.
std::vector<std::string> Rows(CJukeboxDialog& dialog)
{
    std::vector<std::string> rows;
    for (int k = 0; k < dialog.m_list.GetCount(); ++k) {
        CString text;
        dialog.m_list.GetText(k, text);
        rows.emplace_back(text);
    }
    return rows;
}

std::vector<std::string> Playlist()
{
    std::vector<std::string> entries;
    for (const CString& entry : GetJukebox(true)->GetPlaylist())
        entries.emplace_back(entry);
    return entries;
}

// A missing control, one without a widget, or one that is neither label nor button gives an empty
// text.
QString ControlText(CDialog& dialog, int id)
{
    CWnd* item = dialog.GetDlgItem(id);
    QWidget* widget = item != nullptr ? item->HandleWidget() : nullptr;
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return QString();
}

// A missing control counts as disabled, so a test that expects false should also expect true for
// the same id at another moment.
bool Enabled(CDialog& dialog, int id)
{
    CWnd* item = dialog.GetDlgItem(id);
    return item != nullptr && item->HandleWidget() != nullptr && item->HandleWidget()->isEnabled();
}

class JukeboxDialogTest : public JukeboxFixture {
protected:
    void Select(CJukeboxDialog& dialog, int row) { dialog.m_list.SetCurSel(row); }
};

TEST_F(JukeboxDialogTest, FilesAreAddedMovedAndRemovedAndThePauseIsTaken)
{
    CJukeboxDialog dialog;
    DialogDriver driver;
    // The answer has to be ready before the Add click, which opens the file dialog.
    driver.AnswerFileDialog({"/music/one.mid", "/music/two.lnf", "/music/three.xml"});
    // The steps run while the dialog is open. They may capture local variables by reference
    // because Run returns only after the dialog has ended.
    const INT_PTR result = driver.Run(
        dialog,
        {[&] {
             DialogDriver::Click(dialog, CJukeboxDialog::kAddId);
             EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"one.mid", "two.lnf", "three.xml"}));
             DialogDriver::SaveScreenshot(dialog, "jukebox-dialog.png");

             // The first row up and the last down change nothing.
             Select(dialog, 0);
             DialogDriver::Click(dialog, CJukeboxDialog::kMoveUpId);
             Select(dialog, 2);
             DialogDriver::Click(dialog, CJukeboxDialog::kMoveDownId);
             EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"one.mid", "two.lnf", "three.xml"}));

             Select(dialog, 2);
             DialogDriver::Click(dialog, CJukeboxDialog::kMoveUpId);
             EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"one.mid", "three.xml", "two.lnf"}));
             EXPECT_EQ(dialog.m_list.GetCurSel(), 1) << "the moved row stays selected";
             // Relies on the selection having followed the row: without it the click would move
             // three.xml at row 2 and not two.lnf at row 1.
             DialogDriver::Click(dialog, CJukeboxDialog::kMoveDownId);
             EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"one.mid", "two.lnf", "three.xml"}));
             EXPECT_EQ(dialog.m_list.GetCurSel(), 2);

             // A path that stands twice: removing its later row removes the earlier entry.
             GetJukebox(true)->GetPlaylist().emplace_back("/music/one.mid");
             // The entry above went straight into the playlist, past the dialog. Add with no file
             // chosen brings it into the list, where the next step selects it as row 3.
             driver.AnswerFileDialog({});
             DialogDriver::Click(dialog, CJukeboxDialog::kAddId);
             Select(dialog, 3);
             DialogDriver::Click(dialog, CJukeboxDialog::kRemoveId);
             // The playlist was one, two, three, one. Row 3 was selected, yet the first "one.mid"
             // is gone and the later one remains.
             EXPECT_EQ(Playlist(), (std::vector<std::string>{"/music/two.lnf", "/music/three.xml", "/music/one.mid"}));
             EXPECT_EQ(dialog.m_list.GetCurSel(), -1);

             auto* slider = qobject_cast<QSlider*>(dialog.GetDlgItem(CJukeboxDialog::kPauseSliderId)->HandleWidget());
             ASSERT_NE(slider, nullptr);
             EXPECT_EQ(slider->value(), 2) << "the jukebox's pause at first";
             EXPECT_EQ(slider->maximum(), 5);
             // A value other than the initial 2, so that the check after OK proves the slider was
             // taken over.
             slider->setValue(4);
             DialogDriver::Click(dialog, IDOK);
         }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(GetJukebox(true)->GetPauseBetweenFiles(), 4);
    EXPECT_EQ(driver.FileDialogs().front(), "Select one or more files to open");
}

TEST_F(JukeboxDialogTest, PlayThisListIsDisabledWhilePlaybackRuns)
{
    CMelvane4Doc document;
    // The document lives on the stack, so closing it must not delete it.
    document.m_bAutoDelete = FALSE;
    ASSERT_TRUE(document.OnOpenDocument(WriteMidiFile("one.mid", 60)));
    CJukeboxDialog dialog;
    DialogDriver driver;
    driver.Run(dialog, {[&] {
                            EXPECT_TRUE(Enabled(dialog, IDOK));
                            document.OnPlay();
                            // The playback window reports its start through posted tasks; until
                            // they have run, the button still shows its earlier state.
                            Pump();
                            EXPECT_FALSE(Enabled(dialog, IDOK));
                        },
                        [&] {
                            // RunUntil moves the hand-driven clock on while playback runs; without
                            // it the note would never end.
                            ASSERT_TRUE(RunUntil([] { return !CMidiPlayback::Get().IsRunning(); }));
                            EXPECT_TRUE(Enabled(dialog, IDOK));
                            DialogDriver::Click(dialog, IDCANCEL);
                        }});
    // The document was opened by hand and is closed by hand, after the dialog has gone.
    document.OnCloseDocument();
}

TEST_F(JukeboxDialogTest, ThePanelNamesTheFilesPausesResumesAndClosesTheJukebox)
{
    CJukebox& jukebox = *GetJukebox(true);
    // The first file lasts 480 ticks and the second 120, and there is no pause between them.
    jukebox.GetPlaylist() = {WriteMidiFile("first.mid", 60, 480), WriteMidiFile("second.mid", 62)};
    jukebox.SetPauseBetweenFiles(0);
    CJukeboxFloating* panel = GetJukeboxFloating(true, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetJukeboxFloating(true, nullptr), panel) << "one panel at a time";
    // The panel exists but has not been shown, so both names are still placeholders.
    EXPECT_EQ(ControlText(*panel, CJukeboxFloating::kCurrentId), "----");
    EXPECT_EQ(ControlText(*panel, CJukeboxFloating::kNextId), "----");

    panel->ShowWindow(SW_SHOW);
    // Showing the panel sets the jukebox going, but the names appear only after posted tasks and
    // timers have run, hence the wait.
    ASSERT_TRUE(RunUntil([&] { return ControlText(*panel, CJukeboxFloating::kCurrentId) == "first.mid"; }));
    EXPECT_EQ(ControlText(*panel, CJukeboxFloating::kNextId), "second.mid");
    EXPECT_FALSE(panel->m_loading.HandleWidget()->isVisible()) << "the next file has been loaded";
    DialogDriver::SaveScreenshot(*panel, "jukebox-panel.png");

    DialogDriver::Click(*panel, CJukeboxFloating::kPauseId);
    // The label changes with the click itself, while the playback window stops and starts later;
    // that is why each click is followed by a wait.
    EXPECT_EQ(ControlText(*panel, CJukeboxFloating::kPauseId), "Resume");
    ASSERT_TRUE(RunUntil([] { return !CMidiPlayback::Get().IsRunning(); }));
    DialogDriver::Click(*panel, CJukeboxFloating::kPauseId);
    EXPECT_EQ(ControlText(*panel, CJukeboxFloating::kPauseId), "Pause");
    ASSERT_TRUE(RunUntil([] { return CMidiPlayback::Get().IsRunning(); }));

    DialogDriver::Click(*panel, IDCANCEL);
    Pump();
    Pump();
    // Passing false asks for the panel without creating one; true would make a new panel and hide
    // whether the old one is gone.
    EXPECT_EQ(GetJukeboxFloating(false, nullptr), nullptr);
    EXPECT_EQ(jukebox.GetCurrentDocument(), nullptr) << "closing the panel stops the jukebox";
    EXPECT_FALSE(CMidiPlayback::Get().IsRunning());
}

TEST_F(JukeboxDialogTest, AnEmptyListShowsNoNamesAndTheSpaceKeyOnAButtonReachesThePanel)
{
    // With nothing to play, showing the panel must leave both names at their placeholders.
    GetJukebox(true)->GetPlaylist().clear();
    CJukeboxFloating* panel = GetJukeboxFloating(true, nullptr);
    ASSERT_NE(panel, nullptr);
    panel->ShowWindow(SW_SHOW);
    Pump();
    Pump();
    EXPECT_EQ(ControlText(*panel, CJukeboxFloating::kCurrentId), "----");
    EXPECT_EQ(ControlText(*panel, CJukeboxFloating::kNextId), "----");

    QWidget* pause = panel->m_pauseButton.HandleWidget();
    // Qt presses a focused button on the space key. If the panel and the button both acted on it,
    // the state would switch twice and the label would read "Pause" again.
    QTest::keyClick(pause, Qt::Key_Space);
    Pump();
    EXPECT_EQ(ControlText(*panel, CJukeboxFloating::kPauseId), "Resume") << "the panel paused, the button was not pressed once more";

    // Closes the panel while it is still paused, and the pump lets the posted part of the closing
    // run before the fixture takes the jukebox down.
    DialogDriver::Click(*panel, IDCANCEL);
    Pump();
}

} // namespace
} // namespace jx::test
