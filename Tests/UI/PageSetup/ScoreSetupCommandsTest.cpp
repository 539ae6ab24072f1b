// The score-shaping dialogs through the real commands: a new score from the
// new-score dialog, an inserted part, Format Score and the header, each OK
// one undoable step, Cancel none.
#include "CDialogDocumentPageSetup.h"
#include "CFirstPageDlg.h"
#include "CFormatScoreDlg.h"
#include "CNewEmfDlg.h"
#include "Controls/JXQtSpinBox.h"
#include "DialogDriver.h"
#include "Melvane4ViewToolsFixture.h"
#include "CScoreLayout.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystemManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace jx::test {
namespace {

// Takes the score-shaping dialogs through their commands and checks the score, the undo history
// and the layout afterwards. ScoreSetupCommandsTest prepares an active view and fixed option
// values; its tests dump the model, answer a dialog through DialogDriver, and pass the dump to
// ExpectOneUndoableStep, which also performs the undo. Checks of the changed score therefore have
// to come before that call. NewScoreDocumentTest adds the dialog hook for new documents and
// creates each score in a separate, short-lived document.
constexpr int kCmdFormatScore = 32947;
constexpr int kCmdScoreHeader = 32888;
constexpr int kCmdInsertPartAbove = 32828;

class ScoreSetupCommandsTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        // The base SetUp can stop on a fatal assertion without stopping this function; nothing
        // below may run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // Registers fixed values before any dialog opens, so each test starts from the same ones
        // whatever an earlier test chose.
        const std::pair<UINT, int> remembered[] = {{224, 0}, {225, 2}, {226, 3}, {230, 4},
                                                   {227, 317}, {228, 400}, {229, 50}};
        for (const auto& [id, value] : remembered)
            options.AddInt(id, false, value);
        auto* frame = FrameOf(document);
        // The window is activated first, then the view inside it, and pending work is settled, so
        // that dispatched commands find this document as the current one.
        main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
        frame->SetActiveView(view);
        Settle();
    }
    // Names of the steps that can be undone, the newest in front, as the checks on front() rely
    // on.
    std::vector<CString> Steps() { return document->GetHistory().GetStepNames(kIdEditUndo); }
    std::string Dump() { return DumpScoreModel(*document->GetScore(), true); }
    // Dispatches without refreshing the action's state; a test that cares whether the command is
    // enabled calls UpdateState itself.
    static void Dispatch(int command) { JXQtActionManager::Instance()->FindAction(command)->Dispatch(); }
    // Gives the open modal dialog as the type the test expects; the dynamic_cast makes a different
    // dialog a test failure. EXPECT is used because the function returns a value, which the ASSERT
    // macros do not allow.
    template <class Dialog>
    static Dialog& Modal()
    {
        auto* dialog = dynamic_cast<Dialog*>(DialogDriver::ModalDialog());
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // One step of the command's dialog; then Undo takes it back whole.
    void ExpectOneUndoableStep(const char* name, const std::string& before)
    {
        const std::vector<CString> steps = Steps();
        // front() on an empty vector is undefined, hence a fatal check here.
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), CString(name));
        EXPECT_NE(Dump(), before);
        Dispatch(kIdEditUndo);
        EXPECT_EQ(Dump(), before);
    }
};

TEST_F(ScoreSetupCommandsTest, FormatScoreWithAScaleIsOneStep)
{
    const std::string before = Dump();
    const std::size_t steps = Steps().size();
    DialogDriver driver;
    driver.RunCommand([] { Dispatch(kCmdFormatScore); }, {[] { Modal<CFormatScoreDlg>().OnCancel(); }});
    EXPECT_EQ(Steps().size(), steps);

    // Copied out of the dialog while it is open and compared once the command has returned.
    CString unit;
    driver.RunCommand([] { Dispatch(kCmdFormatScore); },
                      {[&] {
                          auto& dialog = Modal<CFormatScoreDlg>();
                          unit = dialog.m_strUnit;
                          dialog.m_pWindowWidget->findChild<QCheckBox*>(QStringLiteral("checkBoxScaleScore"))
                              ->setChecked(true);
                          dialog.m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("spinBoxScale"))->setValue(80);
                          // Goes through the OK button itself, not a direct call of the handler.
                          DialogDriver::Click(dialog, IDOK);
                      }});
    EXPECT_EQ(unit, CString("cm")) << "the page unit option of the fixture";
    ASSERT_EQ(Steps().size(), steps + 1);
    ExpectOneUndoableStep("Format score", before);
}

TEST_F(ScoreSetupCommandsTest, FormatScoreGivesEveryLineTheMeasuresAsked)
{
    // The systems of each line of the part, page by page.
    const auto lineSizes = [&] {
        std::vector<std::size_t> sizes;
        CScoreLayout& layout = *document->GetLayout();
        for (int p = 0; p < layout.GetPageCount(); ++p)
            for (const auto& line : layout.GetPage(p)->GetLines())
                sizes.push_back(line->GetSystems().size());
        return sizes;
    };
    ASSERT_TRUE(context->SyncCursor());
    // Read after SyncCursor, so that the line is the one at the cursor; the dialog is expected to
    // open with this number.
    const std::size_t currentLine = context->GetLine()->GetSystems().size();
    // Compares with a list of the same length filled with 2. If the sample already had two
    // measures on each line, the result below would prove nothing.
    ASSERT_NE(lineSizes(), std::vector<std::size_t>(lineSizes().size(), 2)) << "the sample is not laid out in twos";
    const std::string before = Dump();
    int shown = 0;
    DialogDriver driver;
    driver.RunCommand([] { Dispatch(kCmdFormatScore); },
                      {[&] {
                          auto& dialog = Modal<CFormatScoreDlg>();
                          shown = dialog.m_nMeasuresPerSystem;
                          dialog.m_pWindowWidget->findChild<QCheckBox*>(QStringLiteral("checkBoxNumOfMeasures"))
                              ->setChecked(true);
                          dialog.m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("spinBoxMeasures"))->setValue(2);
                          DialogDriver::SaveScreenshot(dialog, "format-score-measures.png");
                          DialogDriver::Click(dialog, IDOK);
                      }});
    EXPECT_EQ(shown, static_cast<int>(currentLine)) << "the dialog opens on the current line's measures";
    const std::vector<std::size_t> sizes = lineSizes();
    ASSERT_FALSE(sizes.empty());
    // The last line is left out because it takes the remainder: seven systems would give 2, 2, 2
    // and 1. Writing n + 1 < size() avoids subtracting from an unsigned size.
    for (std::size_t n = 0; n + 1 < sizes.size(); ++n)
        EXPECT_EQ(sizes[n], 2u) << "line " << n;
    EXPECT_LE(sizes.back(), 2u);
    view->RedrawNow();
    SaveScreenshot(FrameOf(document), "format-score-two-measures.png");
    ExpectOneUndoableStep("Format score", before);
}

TEST_F(ScoreSetupCommandsTest, OpenPageSetupLeavesFormatScoreForThePageSetup)
{
    const std::size_t steps = Steps().size();
    bool pageSetupOpened = false;
    DialogDriver driver;
    driver.RunCommand([] { Dispatch(kCmdFormatScore); },
                      {[&] {
                          // Registered before the click, since the page setup appears as a result
                          // of it. The callback answers false while some other dialog is the modal
                          // one, and true once it has cancelled the page setup.
                          DialogDriver::WhenModal([&](QWidget*) {
                              auto* setup = dynamic_cast<CDialogDocumentPageSetup*>(DialogDriver::ModalDialog());
                              if (setup == nullptr)
                                  return false;
                              pageSetupOpened = true;
                              setup->OnCancel();
                              return true;
                          });
                          DialogDriver::Click(Modal<CFormatScoreDlg>(), CFormatScoreDlg::kOpenPageSetupId);
                      }});
    // The page setup may open after Format Score has closed, so the test keeps processing events
    // for up to 10 seconds. The flag is captured by reference and has to live until this wait
    // ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageSetupOpened; }, 10000));
    EXPECT_EQ(Steps().size(), steps);
}

TEST_F(ScoreSetupCommandsTest, HeaderWithANewTitleIsOneStep)
{
    const std::string before = Dump();
    // A copy of the old title, needed both to check what the dialog shows and to check the title
    // after the undo.
    const CString title = document->GetScore()->GetTitle();
    DialogDriver driver;
    driver.RunCommand([] { Dispatch(kCmdScoreHeader); },
                      {[&] {
                          auto& dialog = Modal<CFirstPageDlg>();
                          EXPECT_EQ(dialog.m_strTitle, title);
                          DialogDriver::SaveScreenshot(dialog, "score-header.png");
                          dialog.SetDlgItemText(CFirstPageDlg::kTitleEditId, "Partita");
                          DialogDriver::Click(dialog, IDOK);
                      }});
    // Must precede the next call, whose Undo puts the old title back.
    EXPECT_EQ(document->GetScore()->GetTitle(), CString("Partita"));
    ExpectOneUndoableStep("Change header", before);
    EXPECT_EQ(document->GetScore()->GetTitle(), title);
}

TEST_F(ScoreSetupCommandsTest, AnInsertedPianoPartIsOneStep)
{
    CScore& score = *document->GetScore();
    const std::size_t parts = score.GetPartCount();
    const std::string before = Dump();
    JXQtAction* action = JXQtActionManager::Instance()->FindAction(kCmdInsertPartAbove);
    // Refreshes the enabled state for the current score before it is tested.
    action->UpdateState();
    ASSERT_TRUE(action->isEnabled());
    DialogDriver driver;
    driver.RunCommand([] { Dispatch(kCmdInsertPartAbove); }, {[] { Modal<CNewEmfDlg>().OnCancel(); }});
    EXPECT_EQ(score.GetPartCount(), parts);

    driver.RunCommand([] { Dispatch(kCmdInsertPartAbove); },
                      {[] {
                          auto& dialog = Modal<CNewEmfDlg>();
                          EXPECT_FALSE(dialog.IsNewScoreMode());
                          dialog.m_pWindowWidget->findChild<QComboBox*>(QStringLiteral("systemTypeComboBox"))
                              ->setCurrentIndex(1);
                          DialogDriver::Click(dialog, IDOK);
                      }});
    ASSERT_EQ(score.GetPartCount(), parts + 1);
    // The new part is expected at index 0 with two staves. This too is read before the undo
    // removes the part.
    EXPECT_EQ(score.GetPart(0)->GetSystemManager()->GetStaffCount(), 2u);
    ExpectOneUndoableStep("Insert part", before);
    EXPECT_EQ(score.GetPartCount(), parts);
}

// File > New's dialog as the program installs it, answered by the test.
class NewScoreDocumentTest : public ScoreSetupCommandsTest {
protected:
    void SetUp() override
    {
        ScoreSetupCommandsTest::SetUp();
        // The setter returns the dialog that was installed before. It is stored even if the base
        // SetUp gave up early, so TearDown has a proper value to put back.
        previousDialog = CMelvane4Doc::SetNewScoreDialog(&CNewEmfDlg::RunForNewScore);
    }
    void TearDown() override
    {
        // The hook goes beyond this fixture's own document, so it is restored for later tests,
        // before the base takes its own set-up down.
        CMelvane4Doc::SetNewScoreDialog(previousDialog);
        ScoreSetupCommandsTest::TearDown();
    }
    // A new document answered with the steps; its staves per system, or -1
    // when no score was made.
    int NewScoreStaves(const std::function<void(CNewEmfDlg&)>& answer)
    {
        CMelvane4Doc fresh;
        BOOL made = FALSE;
        DialogDriver driver;
        driver.RunCommand([&] { made = fresh.OnNewDocument(); }, {[&] { answer(Modal<CNewEmfDlg>()); }});
        // Two results tell the failures apart: -1 when no score exists, as Cancel should leave it,
        // and -2 when the document reports failure but still holds a score. A test expecting -1
        // thus catches the second case.
        if (!made)
            return fresh.GetScore() == nullptr ? -1 : -2;
        const CSystemManager& manager = *fresh.GetScore()->GetPart(0)->GetSystemManager();
        // Copied now because fresh and its score are destroyed on return. A call that makes no
        // score leaves the former value in place.
        lastColumns = manager.GetSystemCount();
        return static_cast<int>(manager.GetStaffCount());
    }
    static void Choose(CNewEmfDlg& dialog, int type)
    {
        dialog.m_pWindowWidget->findChild<QComboBox*>(QStringLiteral("systemTypeComboBox"))->setCurrentIndex(type);
    }

    CMelvane4Doc::NewScoreDialog previousDialog;
    std::size_t lastColumns = 0;
};

TEST_F(NewScoreDocumentTest, TheChosenTypeMakesTheScoreAndCancelMakesNone)
{
    EXPECT_EQ(NewScoreStaves([](CNewEmfDlg& dialog) {
                  Choose(dialog, 1);
                  DialogDriver::Click(dialog, IDOK);
              }),
              2);
    // Cancel must leave the document without a score, which is the -1 case.
    EXPECT_EQ(NewScoreStaves([](CNewEmfDlg& dialog) { dialog.OnCancel(); }), -1);
    // A custom layout of three staves is built staff by staff.
    EXPECT_EQ(NewScoreStaves([](CNewEmfDlg& dialog) {
                  // The custom type is chosen before the stave count is set, and the count of 3
                  // must come back as the staves of a system.
                  Choose(dialog, CNewEmfDlg::kCustomType);
                  dialog.m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("stavesPerSystemSpinBox"))->setValue(3);
                  DialogDriver::Click(dialog, IDOK);
              }),
              3);
    // The systems are counted over the whole score, so 3 lines x 4 measures give 12. The value
    // belongs to the custom layout, the last call that made a score.
    EXPECT_EQ(lastColumns, 3u * 4u) << "three lines of four measures, as the custom layout says";
}

} // namespace
} // namespace jx::test
