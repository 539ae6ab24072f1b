// Go To in the running program's window: through Ctrl+G the first run
// opens on Measure, a later one on the kind used last, and the view jumps
// to the chosen page (a number out of range is clamped); the status bar's
// page and measure panes open it on their kind. Beside it, the manual
// download command, which has no dialog to show.
#include "CGotoDlg.h"
#include "CScoreLayout.h"
#include "CStatusBarMac.h"
#include "Commands/JXQtAction.h"
#include "DialogDriver.h"
#include "StartupEditingWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

namespace jx::test {
namespace {

class WindowGoToTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        CGotoDlg::SetRememberedKind(CGotoDlg::kindMeasure);
        OpenForEditing(QStringLiteral("go-to.lnf"));
    }
    void TearDown() override
    {
        CloseEditedDocument();
        CGotoDlg::SetRememberedKind(CGotoDlg::kindMeasure);
    }

    // Ctrl+G with the steps run in the dialog it opens.
    void PressCtrlG(const std::function<void(CGotoDlg&)>& step)
    {
        RunGoTo([this] { Press(Qt::Key_G, Qt::ControlModifier); }, step);
    }
    void RunGoTo(const std::function<void()>& command, const std::function<void(CGotoDlg&)>& step)
    {
        // The shortcut acts in the active window; a closed dialog may have
        // taken the activation with it.
        Main()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Main()));
        view->HandleWidget()->setFocus();
        DialogDriver driver;
        driver.RunCommand(command,
                          {[step] {
                              auto* dialog = dynamic_cast<CGotoDlg*>(DialogDriver::ModalDialog());
                              ASSERT_NE(dialog, nullptr) << "Ctrl+G opened no Go To dialog";
                              step(*dialog);
                          }});
    }
    static CString Text(CDialog& dialog, int id)
    {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text;
    }
};

TEST_F(WindowGoToTest, TheFirstGoToOpensOnMeasureAndALaterOneOnTheKindUsedLast)
{
    const int pages = document->GetLayout()->GetPageCount();
    ASSERT_GE(pages, 2);
    ASSERT_EQ(context->GetPageIndex(), 0);
    PressCtrlG([](CGotoDlg& dialog) {
        EXPECT_EQ(dialog.GetCheckedRadioButton(CGotoDlg::kFirstKindId, CGotoDlg::kLastKindId), 1058);
        EXPECT_EQ(Text(dialog, CGotoDlg::kNumberEditId), CString("1"));
        DialogDriver::Click(dialog, 1057);
        dialog.SetDlgItemText(CGotoDlg::kNumberEditId, "2");
        DialogDriver::Click(dialog, IDOK);
    });
    EXPECT_EQ(context->GetPageIndex(), 1);

    PressCtrlG([pages](CGotoDlg& dialog) {
        EXPECT_EQ(dialog.GetCheckedRadioButton(CGotoDlg::kFirstKindId, CGotoDlg::kLastKindId), 1057);
        CString range;
        range.Format("1 ... %d", pages);
        EXPECT_EQ(Text(dialog, CGotoDlg::kRangeLabelId), range);
        EXPECT_EQ(Text(dialog, CGotoDlg::kNumberEditId), CString("2"));
        DialogDriver::SaveScreenshot(dialog, "go-to-page.png");
        dialog.SetDlgItemText(CGotoDlg::kNumberEditId, "0");
        DialogDriver::Click(dialog, IDOK);
    });
    EXPECT_EQ(context->GetPageIndex(), 0) << "0 is clamped to page 1";
}

TEST_F(WindowGoToTest, TheStatusBarsPageAndMeasurePanesOpenGoToOnTheirKind)
{
    CStatusBarMac* bar = view->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    const struct {
        int pane;
        int checked;
    } cases[] = {{1, 1057}, {2, 1058}, {1, 1057}};
    for (const auto& c : cases)
        RunGoTo([bar, &c] { bar->GetPane(c.pane)->click(); },
                [&c](CGotoDlg& dialog) {
                    EXPECT_EQ(dialog.GetCheckedRadioButton(CGotoDlg::kFirstKindId, CGotoDlg::kLastKindId), c.checked)
                        << c.pane;
                    DialogDriver::Click(dialog, IDCANCEL);
                });
}

TEST_F(WindowGoToTest, TheManualDownloadCommandSaysItIsNotImplemented)
{
    JXQtAction* action = JXQtActionManager::Instance()->FindAction(334);
    ASSERT_NE(action, nullptr);
    QString said;
    QTimer::singleShot(0, [&said] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->close();
        }
    });
    action->Dispatch();
    EXPECT_EQ(said, "Not implemented yet. ");
}

} // namespace
} // namespace jx::test
