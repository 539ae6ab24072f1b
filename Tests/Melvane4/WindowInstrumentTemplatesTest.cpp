// Edit > Instrument Templates in the running program's window: Ctrl+Shift+I
// opens the templates dialog on the score's voice table; OK makes one
// undoable step that undo takes back whole, Cancel makes none, and either
// way the ribbon shows its Playback page.
#include "CBlueTabBar.h"
#include "CInstrumentTemplatesDialog.h"
#include "DialogDriver.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CScore.h"
#include "StartupEditingWindow.h"
#include "Support/ScoreDump.h"

#include <QLineEdit>

namespace jx::test {
namespace {

// Opens the templates dialog by its shortcut, acts in it while it is modal, and compares the score
// before and after. Run does the common part: it activates the window, moves the ribbon off the
// Playback page, presses the keys and hands the open dialog to the test's step. The tests take a
// dump of the score and the undo count first, so a kept change, an undone one and a cancelled one
// are all measured against the same start.
class WindowInstrumentTemplatesTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        OpenForEditing(QStringLiteral("instrument-templates.lnf"));
    }
    void TearDown() override { CloseEditedDocument(); }

    // Ctrl+Shift+I with the step run in the dialog it opens.
    void Run(const std::function<void(CInstrumentTemplatesDialog&)>& step)
    {
        // The shortcut needs the active window, and a dialog closed earlier may have taken the
        // activation away.
        Main()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Main()));
        view->HandleWidget()->setFocus();
        // Starts from another page, so that finding Playback afterwards shows that the command
        // switched to it.
        Main()->GetRibbon()->SetCurrentTab(CBlueTabBar::tabNoteEditor);
        DialogDriver driver;
        driver.RunCommand([this] { Press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier); },
                          {[step] {
                              auto* dialog = dynamic_cast<CInstrumentTemplatesDialog*>(DialogDriver::ModalDialog());
                              // A failed ASSERT leaves only this lambda, so the step never runs on
                              // a null dialog.
                              ASSERT_NE(dialog, nullptr) << "Ctrl+Shift+I opened no templates dialog";
                              step(*dialog);
                          }});
        StartupSettleFor(50);
    }
};

TEST_F(WindowInstrumentTemplatesTest, OkIsOneUndoableStepAndTheRibbonShowsPlayback)
{
    CScore& score = *document->GetScore();
    const std::string before = DumpScoreModel(score);
    const int steps = document->GetHistory().GetUndoCount();
    // Declared as a value and not a reference, so that the table can be compared after the score's
    // own has changed.
    const CScoreVoiceTable original = score.GetVoiceTable();
    // Entry 1 is the one renamed below, so at least two entries are needed.
    ASSERT_GT(original.GetCount(), 1);

    Run([](CInstrumentTemplatesDialog& dialog) {
        EXPECT_EQ(dialog.m_table.GetCount(), dialog.GetList().GetCount());
        dialog.GetList().SetCurSel(1);
        dialog.BeginCellEdit(CInstrumentTemplatesDialog::kColumnName);
        qobject_cast<QLineEdit*>(dialog.GetDlgItem(CInstrumentTemplatesDialog::kTextEditorId)->HandleWidget())
            ->setText(QStringLiteral("Basso continuo"));
        // The first OK ends the cell edit and takes over the typed name; the second closes the
        // dialog.
        DialogDriver::Click(dialog, IDOK);
        DialogDriver::Click(dialog, IDOK);
    });
    EXPECT_EQ(std::string(score.GetVoiceTable().GetEntry(1).GetName()), "Basso continuo");
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps + 1);
    const std::vector<CString> names = document->GetHistory().GetStepNames(kIdEditUndo);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(std::string(names.front()), "Change score voices");
    EXPECT_EQ(Main()->GetRibbon()->GetCurrentTab(), CBlueTabBar::tabPlayback);

    ASSERT_TRUE(document->GetHistory().Undo());
    EXPECT_EQ(DumpScoreModel(score), before);
    // Compares the voice entries one by one as well, beside the dump of the model.
    for (int i = 0; i < original.GetCount(); ++i)
        EXPECT_TRUE(ScoreVoiceEntriesEqual(score.GetVoiceTable().GetEntry(i), original.GetEntry(i))) << i;
}

TEST_F(WindowInstrumentTemplatesTest, CancelLeavesTheScoreAsItWas)
{
    // Adds an entry and commits its name before cancelling, so Cancel has a real change to throw
    // away.
    CScore& score = *document->GetScore();
    const std::string before = DumpScoreModel(score);
    const int steps = document->GetHistory().GetUndoCount();
    Run([](CInstrumentTemplatesDialog& dialog) {
        DialogDriver::Click(dialog, CInstrumentTemplatesDialog::kAddId);
        DialogDriver::Click(dialog, IDOK);   // commits the new name
        DialogDriver::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(DumpScoreModel(score), before);
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
    EXPECT_EQ(Main()->GetRibbon()->GetCurrentTab(), CBlueTabBar::tabPlayback) << "on every result";
}

} // namespace
} // namespace jx::test
