// File > Page Setup and "Add empty pages" from the score view: the real
// dialogs through the command, each OK one undoable step, Cancel none.
#include "CAddEmptyPagesDlg.h"
#include "CDialogDocumentPageSetup.h"
#include "CScoreLayout.h"
#include "CZoomWnd.h"
#include "Commands/JXQtAction.h"
#include "Controls/JXQtSpinBox.h"
#include "DialogDriver.h"
#include "Melvane4ViewToolsFixture.h"
#include "PageTemplatesFile.h"
#include "Skeleton/CSystemManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTest>

namespace jx::test {
namespace {

// Drives the page commands 906 and 32818 from a live score view and checks what they leave in the
// score and the undo history. SetUp opens the document through the base fixture and activates its
// window and view; a test then dispatches a command through DialogDriver, whose callbacks answer
// the dialog while it is open. State recorded before the command is compared with the state after
// it, and again after one undo where the dialog was accepted. The page-template file is removed
// before the base SetUp and after the base TearDown, so templates from one test cannot reach the
// next.
class PageSetupCommandsTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        QFile::remove(QString::fromUtf8(static_cast<const char*>(GetPageTemplatesPath(true))));
        Melvane4ViewToolsTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would go on with a document and view that may not have been set
        // up.
        if (HasFatalFailure())
            return;
        auto* frame = FrameOf(document);
        main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
        frame->SetActiveView(view);
        Settle();
    }
    void TearDown() override
    {
        Melvane4ViewToolsTest::TearDown();
        QFile::remove(QString::fromUtf8(static_cast<const char*>(GetPageTemplatesPath(true))));
    }
    // Brings the action's state up to date before returning it, so that isEnabled() reflects the
    // present document and not an earlier update. EXPECT stands here because the ASSERT macros
    // need a function that returns void.
    static JXQtAction* Action(int id)
    {
        JXQtAction* action = JXQtActionManager::Instance()->FindAction(id);
        EXPECT_NE(action, nullptr) << id;
        if (action != nullptr)
            action->UpdateState();
        return action;
    }
    std::vector<CString> Steps() { return document->GetHistory().GetStepNames(kIdEditUndo); }
    std::string Dump() { return DumpScoreModel(*document->GetScore(), true); }
    // Selects an entry by its visible text. findText gives -1 for a text the list lacks, which
    // clears the selection, so the last assertion fails on a misspelt or renamed entry. A failed
    // ASSERT leaves only this helper; the calling callback carries on.
    static void Choose(CDialog& dialog, int id, const char* text)
    {
        auto* combo = dynamic_cast<QComboBox*>(dialog.GetDlgItem(id)->HandleWidget());
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText(QString::fromUtf8(text)));
        ASSERT_EQ(combo->currentText(), QString::fromUtf8(text));
    }
};

TEST_F(PageSetupCommandsTest, AddEmptyPagesIsOneUndoableStepAndCancelAddsNothing)
{
    ASSERT_TRUE(Action(906)->isEnabled());
    // The reference is held through the command and its undo, so the counts below are read from
    // the same manager at each stage.
    CSystemManager& manager = *document->GetScore()->GetPart(0)->GetSystemManager();
    const std::size_t systems = manager.GetSystemCount();
    const std::size_t steps = Steps().size();
    const std::string before = Dump();

    DialogDriver driver;
    driver.RunCommand([] { JXQtActionManager::Instance()->FindAction(906)->Dispatch(); },
                      {[] { DialogDriver::ModalDialog()->OnCancel(); }});
    EXPECT_EQ(Steps().size(), steps);
    EXPECT_EQ(manager.GetSystemCount(), systems);

    // Filled inside the callback and checked after the command, because the dialog's members can
    // be read there while it is still open.
    int shownLines = 0, shownMeasures = 0;
    driver.RunCommand([] { JXQtActionManager::Instance()->FindAction(906)->Dispatch(); },
                      {[&] {
                          auto* dialog = dynamic_cast<CAddEmptyPagesDlg*>(DialogDriver::ModalDialog());
                          ASSERT_NE(dialog, nullptr);
                          shownLines = dialog->m_nSystems;
                          shownMeasures = dialog->m_nMeasures;
                          dialog->m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("spinBoxNSystems"))->setValue(2);
                          dialog->m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("spinBoxNMeasures"))->setValue(3);
                          dialog->OnOK();
                      }});
    context->ResyncIfStale();
    EXPECT_GT(shownLines, 0) << "the current page's lines";
    EXPECT_GT(shownMeasures, 0) << "the current line's measures";
    // Two lines of three measures make 2 x 3 = 6 new systems.
    EXPECT_EQ(manager.GetSystemCount(), systems + 6);
    ASSERT_EQ(Steps().size(), steps + 1);
    EXPECT_EQ(Steps().front(), CString("Add empty pages"));
    JXQtActionManager::Instance()->FindAction(57643)->Dispatch();
    EXPECT_EQ(manager.GetSystemCount(), systems);
    // The system count alone would miss other leftovers, so the whole model dump must match the
    // one taken before the dialogs.
    EXPECT_EQ(Dump(), before);
}

TEST_F(PageSetupCommandsTest, PageSetupForAllPartsIsOneStepThatOneUndoTakesBack)
{
    CScore& score = *document->GetScore();
    CEditTransaction& transaction = *document->GetTransaction();
    // The second part goes in through a transaction of its own, and the layout and cursor are
    // brought up to date before the command runs. The starting step count is taken after this, so
    // the insertion does not count towards the single step expected from the dialog.
    transaction.Begin(1);
    ASSERT_NE(score.InsertPart(transaction, 1), nullptr);
    transaction.End();
    document->GetLayout()->RelayoutAll();
    context->SyncCursor();
    ASSERT_EQ(score.GetPartCount(), 2u);
    // Both lists are copied into objects of their own, not bound as references, since the command
    // changes the lists in the score and the undo is judged against these copies.
    const CPageFormatList first = score.GetPart(0)->PageFormats();
    const CPageFormatList second = score.GetPart(1)->PageFormats();
    const std::size_t steps = Steps().size();

    ASSERT_TRUE(Action(32818)->isEnabled());
    DialogDriver driver;
    // The two callbacks answer the same dialog in turn: the first makes choices and leaves it
    // open, the second finds those choices still standing and closes it with OK.
    driver.RunCommand([] { JXQtActionManager::Instance()->FindAction(32818)->Dispatch(); },
                      {[&] {
                           auto* dialog = dynamic_cast<CDialogDocumentPageSetup*>(DialogDriver::ModalDialog());
                           ASSERT_NE(dialog, nullptr);
                           Choose(*dialog, CDialogDocumentPageSetup::kModeComboId, "Facing");
                           Choose(*dialog, CDialogDocumentPageSetup::kTypeComboId, "Letter (8.5 x 11 in.)");
                           Choose(*dialog, CDialogDocumentPageSetup::kOrientationComboId, "Portrait");
                           DialogDriver::SaveScreenshot(*dialog, "page-setup-facing-letter.png");
                       },
                       [&] {
                           auto* dialog = dynamic_cast<CDialogDocumentPageSetup*>(DialogDriver::ModalDialog());
                           ASSERT_NE(dialog, nullptr);
                           auto* all = dialog->m_pWindowWidget->findChild<QCheckBox*>(QStringLiteral("checkBoxAllParts"));
                           // The box is shown here because the score has two parts; the cancel
                           // test below expects it hidden with one.
                           ASSERT_TRUE(all->isVisible());
                           all->setChecked(true);
                           // Replaces the Letter size picked in the first callback, so only the
                           // last choice may reach the score. Facing and Portrait are left as they
                           // were.
                           Choose(*dialog, CDialogDocumentPageSetup::kTypeComboId, "A4 (210 x 297 mm)");
                           dialog->OnOK();
                       }});
    ASSERT_EQ(Steps().size(), steps + 1);
    EXPECT_EQ(Steps().front(), CString("Page settings"));
    // Both parts must carry the new settings, which is the effect of the checked box; without it
    // the step could stop at one part.
    for (std::size_t p = 0; p < 2; ++p) {
        const CPageFormatList& formats = score.GetPart(p)->PageFormats();
        EXPECT_EQ(formats.GetMode(), 3) << p;
        EXPECT_EQ(formats.GetPaperKind(), 1) << p;
        // A4 is 210 mm wide and a millimetre is 360 page units: 210 x 360 = 75600. Letter would
        // give 8.5 x 9144 = 77724, so the value also shows which paper won.
        EXPECT_EQ(formats.GetDefaultFormat(2).m_nWidth, 75600) << p;
        EXPECT_EQ(formats.GetDefaultFormat(3).m_strName, "Default Right") << p;
        EXPECT_EQ(formats.GetDefaultFormat(3).m_nTemplateSlot, 3) << p;
    }
    // A single dispatch has to restore both parts; if each part had a step of its own, one of the
    // two comparisons would fail.
    JXQtActionManager::Instance()->FindAction(57643)->Dispatch();
    EXPECT_TRUE(score.GetPart(0)->PageFormats() == first);
    EXPECT_TRUE(score.GetPart(1)->PageFormats() == second);
}

TEST_F(PageSetupCommandsTest, CancelledPageSetupChangesNothing)
{
    const std::size_t steps = Steps().size();
    const CPageFormatList before = document->GetScore()->GetPart(0)->PageFormats();
    DialogDriver driver;
    driver.RunCommand([] { JXQtActionManager::Instance()->FindAction(32818)->Dispatch(); },
                      {[] {
                          auto* dialog = dynamic_cast<CDialogDocumentPageSetup*>(DialogDriver::ModalDialog());
                          ASSERT_NE(dialog, nullptr);
                          EXPECT_FALSE(dialog->m_pWindowWidget->findChild<QCheckBox*>(QStringLiteral("checkBoxAllParts"))->isVisible())
                              << "one part";
                          // Something must really be changed before Cancel, or the comparison at
                          // the end would hold even if Cancel kept the edits.
                          Choose(*dialog, CDialogDocumentPageSetup::kModeComboId, "Facing");
                          dialog->OnCancel();
                      }});
    EXPECT_EQ(Steps().size(), steps);
    EXPECT_TRUE(document->GetScore()->GetPart(0)->PageFormats() == before);
}

// The page setup runs over the print preview: OK and Cancel go back to the
// main view, Apply stays in the preview; "Fit to Page" centres recognized
// pages, formats the score, and the Scan View Window comes up on the return
// as after any edit that ends the recognized layout.
TEST_F(PageSetupCommandsTest, PageSetupRunsOverThePreviewWhichOnlyApplyKeepsAndFitToPageCentres)
{
    // Opens the dialog with a fresh driver, checks that the preview is already up, then hands the
    // dialog to the given answer. Settle runs before returning, so callers can test the view's
    // state at once.
    const auto runPageSetup = [&](const std::function<void(CDialogDocumentPageSetup&)>& answer) {
        DialogDriver driver;
        driver.RunCommand([] { JXQtActionManager::Instance()->FindAction(32818)->Dispatch(); },
                          {[&] {
                              auto* dialog = dynamic_cast<CDialogDocumentPageSetup*>(DialogDriver::ModalDialog());
                              ASSERT_NE(dialog, nullptr);
                              EXPECT_TRUE(view->IsPrintPreview()) << "the dialog stands over the preview";
                              answer(*dialog);
                          }});
        Settle();
    };
    runPageSetup([](CDialogDocumentPageSetup& dialog) { dialog.OnCancel(); });
    EXPECT_FALSE(view->IsPrintPreview());
    runPageSetup([](CDialogDocumentPageSetup& dialog) { dialog.OnApply(); });
    EXPECT_TRUE(view->IsPrintPreview()) << "Apply keeps the preview";
    // Apply has left the view in the preview, so the test returns to the main view itself; the
    // next run then starts from there like the others.
    view->OnReturnToMainView();
    Settle();

    CZoomWnd scanWindow;
    // The scan window is reached through a global pointer. The former value is kept because
    // scanWindow is a local object and the pointer must not refer to it after the test.
    CZoomWnd* previousWindow = GetScanViewWindow();
    SetScanViewWindow(&scanWindow);
    CScore& score = *document->GetScore();
    CPageFormatList& formats = score.GetPart(0)->PageFormats();
    CPageFormat scanned;
    scanned.m_nPaperKind = 3;
    // Gives the part a recognized page and mode 0 as the starting point, so that mode 5 after the
    // run can only come from the dialog's answer.
    formats.AddRecognizedPage(scanned);
    formats.SetMode(0);
    score.ApplyParam(0, 1);
    context->SyncCursor();
    runPageSetup([](CDialogDocumentPageSetup& dialog) { dialog.OnFitToPage(); });
    EXPECT_EQ(score.GetPart(0)->PageFormats().GetMode(), 5) << "centred on the page";
    EXPECT_EQ(score.GetParam(0), 0);
    EXPECT_FALSE(view->IsPrintPreview());
    EXPECT_TRUE(scanWindow.IsOpen());
    // The window is closed and hidden, and the former pointer put back, before scanWindow goes out
    // of scope.
    scanWindow.SetOpen(0);
    scanWindow.ShowWindow(SW_HIDE);
    SetScanViewWindow(previousWindow);
}

} // namespace
} // namespace jx::test
