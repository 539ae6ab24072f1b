// Go To through Ctrl+G in the running program's window: the first run
// opens on Measure, a later one on the kind used last, and the view jumps
// to the chosen page (a number out of range is clamped).
#include "CGotoDlg.h"
#include "DialogDriver.h"
#include "StartupEditingWindow.h"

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
        // The shortcut acts in the active window; a closed dialog may have
        // taken the activation with it.
        Main()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Main()));
        view->HandleWidget()->setFocus();
        DialogDriver driver;
        driver.RunCommand([this] { Press(Qt::Key_G, Qt::ControlModifier); },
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

} // namespace
} // namespace jx::test
