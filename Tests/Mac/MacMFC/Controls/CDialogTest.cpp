/*
 * Runs modal dialogs from start to end: form creation, start-up hook, exchange between controls
 * and members, validation, and the ways to close. DoModal blocks, so a test queues its actions on
 * a zero timer, and they run inside the dialog's own event loop. TestDialog supplies a form with
 * two edits and a button box, and its DoDataExchange ties them to count and factor. Message boxes
 * are caught by a handler that records them. What a test wants to know about the open window has
 * to be copied out during the run, since the window is gone afterwards.
 */
#include "Controls/CDialog.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CWinApp.h"
#include "CDataExchange.h"
#include "CString.h"
#include "ControlID.h"
#include "Controls/CEdit.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "WinApi/WinApiWindows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace jx {
namespace {

constexpr int kCountEdit = 1001;
constexpr int kFactorEdit = 1002;

// A form of two line edits over an OK/Cancel button box.
class DialogTestForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        auto* layout = new QVBoxLayout(widget);
        auto* count = new QLineEdit(widget);
        auto* factor = new QLineEdit(widget);
        // Kind 0 is inferred as an edit from QLineEdit, which is the kind TestDialog::Edit
        // searches for.
        SetControlID(count, kCountEdit, 0);
        SetControlID(factor, kFactorEdit, 0);
        layout->addWidget(count);
        layout->addWidget(factor);
        layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget));
    }
};

// Global because the handler is a plain function without a context argument; SetUp empties it for
// each test.
std::vector<std::string> g_dialogBoxes;

int DialogTestMessageBox(const char* text, UINT /*type*/, UINT helpId)
{
    // Records help id and text as one string and answers at once, so no real box can hold up the
    // dialog's loop.
    g_dialogBoxes.push_back(std::to_string(helpId) + " " + text);
    return IDOK;
}

class TestDialog : public CDialog {
public:
    explicit TestDialog(CWnd* parent = nullptr) : CDialog(7000, parent)
    {
        // Called for each run, not once per object, so a dialog run again gets a new form. The
        // lambda captures this, so the object must not be copied or moved.
        SetUIFactory([this](UINT) {
            ++factoryRuns;
            return new JXQtDialog(new DialogTestForm, nullptr, this);
        });
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        // The order matters. The range check follows the exchange that stored count, and a failure
        // ends the whole exchange, so factor keeps its old value when count is bad.
        DDX_Text(pDX, kCountEdit, count);
        DDV_MinMaxInt(pDX, count, 1, 4);
        DDX_Text(pDX, kFactorEdit, factor);
    }

    void OnCancel() override
    {
        // Counts before the base class closes the dialog; Cancel, Escape and closing the window
        // all come through here.
        ++cancels;
        CDialog::OnCancel();
    }

    QLineEdit* Edit(int id) const
    {
        // Works only while the dialog runs, because m_hWnd is null afterwards. The search sets the
        // pointer to null if no edit has the id.
        QWidget* found = nullptr;
        FindChildByControlID(m_hWnd, ControlID{id, kKindEdit}, found);
        return static_cast<QLineEdit*>(found);
    }

    int count = 2;
    double factor = 1.5;
    int factoryRuns = 0;
    int cancels = 0;
};

class CDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_dialogBoxes.clear();
        previousBox = AfxSetMessageBoxHandler(DialogTestMessageBox);
    }
    void TearDown() override { AfxSetMessageBoxHandler(previousBox); }

    AfxMessageBoxHandler previousBox = nullptr;

    // Runs the dialog modally; `act` runs inside its loop.
    static INT_PTR Run(TestDialog& dialog, std::function<void(TestDialog&)> act)
    {
        // Queued before DoModal, which does not return until the dialog ends. Holding the dialog
        // by reference is fine, since it outlives that call.
        QTimer::singleShot(0, [&dialog, act] { act(dialog); });
        return dialog.DoModal();
    }

    static void Press(TestDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        // click() runs its handlers before it returns, so the caller can look at the result right
        // away.
        dialog.m_pWindowWidget->findChild<QDialogButtonBox*>()->button(which)->click();
    }
};

TEST_F(CDialogTest, OkExchangesTheControlsIntoTheMembers)
{
    TestDialog dialog;
    std::string shown;
    const INT_PTR result = Run(dialog, [&shown](TestDialog& d) {
        // Read before the edits are changed, to see what start-up put there: 1.5 is shown with two
        // decimals as 1.50.
        shown = d.Edit(kCountEdit)->text().toStdString() + " " + d.Edit(kFactorEdit)->text().toStdString();
        d.Edit(kCountEdit)->setText("3");
        // A comma is accepted as the decimal sign, so this is stored as 3.75.
        d.Edit(kFactorEdit)->setText("3,75");
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, "2 1.50");
    EXPECT_EQ(dialog.count, 3);
    EXPECT_DOUBLE_EQ(dialog.factor, 3.75);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_TRUE(g_dialogBoxes.empty());
}

TEST_F(CDialogTest, CancelEscapeAndCloseGiveCancelWithoutExchange)
{
    const std::vector<std::function<void(TestDialog&)>> endings = {
        [](TestDialog& d) { Press(d, QDialogButtonBox::Cancel); },
        [](TestDialog& d) { d.m_pWindowWidget->close(); },
        [](TestDialog& d) {
            QApplication::setActiveWindow(d.m_pWindowWidget);
            ASSERT_TRUE(QTest::qWaitForWindowActive(d.m_pWindowWidget));
            // The key goes to the edit, not to the dialog, so it has to travel up from the focused
            // control.
            QTest::keyClick(d.Edit(kCountEdit), Qt::Key_Escape);
        },
    };
    // One object for all three runs. Each time the typed 4 is dropped and count stays 2.
    TestDialog dialog;
    for (const auto& ending : endings) {
        const INT_PTR result = Run(dialog, [&ending](TestDialog& d) {
            d.Edit(kCountEdit)->setText("4");
            ending(d);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(dialog.count, 2);
    }
    EXPECT_EQ(dialog.factoryRuns, 3);
    EXPECT_EQ(dialog.cancels, 3);
}

TEST_F(CDialogTest, FailedValidationShowsItsMessageAndKeepsTheDialogOpen)
{
    struct Case {
        const char* countText;
        const char* factorText;
        std::string message;
        int storedCount;   // the range check fails after the count was stored
    };
    // The first case stores 5 and then fails the range. 99999999999 does not fit an int and 1-2 is
    // no number, so both fail before storing and count stays 2. In the last case count is already
    // 3 when the factor with two decimal signs fails.
    const Case cases[] = {
        {"5", "1", "61714 Please enter an integer between 1 and 4", 5},
        {"99999999999", "1", "61712 Please enter an integer", 2},
        {"1-2", "1", "61712 Please enter an integer", 2},
        {"3", "1,5.5", "61713 Please enter an real value", 3},
    };
    for (const Case& c : cases) {
        g_dialogBoxes.clear();
        TestDialog dialog;
        bool stillOpen = false;
        const INT_PTR result = Run(dialog, [&c, &stillOpen](TestDialog& d) {
            d.Edit(kCountEdit)->setText(c.countText);
            d.Edit(kFactorEdit)->setText(c.factorText);
            Press(d, QDialogButtonBox::Ok);
            // Read between the two clicks: OK must have left the dialog open, and Cancel then ends
            // the loop so that Run can return.
            stillOpen = d.m_pWindowWidget->isVisible();
            Press(d, QDialogButtonBox::Cancel);
        });
        EXPECT_TRUE(stillOpen) << c.countText;
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(g_dialogBoxes.size(), 1u) << c.countText;
        // Compares only the beginning, so a text that goes on after the expected message still
        // passes.
        EXPECT_EQ(g_dialogBoxes[0].substr(0, c.message.size()), c.message);
        EXPECT_EQ(dialog.count, c.storedCount);
        EXPECT_DOUBLE_EQ(dialog.factor, 1.5);
    }
}

TEST_F(CDialogTest, DialogsGetConsecutiveFormKeysAndEndDialogGivesItsResult)
{
    TestDialog first;
    TestDialog second;
    // Both have template id 7000, so the form key comes from the order of construction and not
    // from that id.
    EXPECT_EQ(second.m_nIDHelp, first.m_nIDHelp + 1);
    EXPECT_EQ(Run(first, [](TestDialog& d) { d.EndDialog(42); }), 42);

    // Without a form factory the run only says so.
    QString said;
    // The message box runs a loop of its own inside DoModal, so the timer that reads and closes it
    // must be queued first.
    QTimer::singleShot(0, [&said] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->close();
        }
    });
    CDialog bare;
    EXPECT_EQ(bare.DoModal(), IDCANCEL);
    EXPECT_EQ(said, "Not implemented yet. ");
}

// Counts the command-update requests the application's idle pass sends.
class DialogIdleProbeWindow : public CWnd {
public:
    using CWnd::CWnd;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kIdleUpdateMessage)
            ++idleUpdates;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    static constexpr UINT kIdleUpdateMessage = 0x363;
    int idleUpdates = 0;
};

// Binds the count edit as a control object and looks at the form from its
// set-up hook.
class ControlBindingDialog : public TestDialog {
public:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Binds the control object before the base class exchanges text with the same edit.
        DDX_Control(pDX, kCountEdit, countEdit);
        TestDialog::DoDataExchange(pDX);
    }
    void OnNoOp6() override
    {
        // Takes its snapshot here because the controls are filled later in the start-up.
        setUpText = Edit(kCountEdit)->text().toStdString();
        setUpIdleUpdates = probe != nullptr ? probe->idleUpdates : -1;
    }

    CEdit countEdit;
    DialogIdleProbeWindow* probe = nullptr;
    // Differs from the empty text the test expects, so a hook that never ran cannot pass for an
    // empty edit.
    std::string setUpText = "not run";
    int setUpIdleUpdates = -1;
};

TEST_F(CDialogTest, StartUpRunsTheIdlePassAndTheSetUpHookAndBindsControlObjects)
{
    QWidget mainWidget;
    DialogIdleProbeWindow mainWindow(&mainWidget);
    // The application's main window is shared with other tests, and mainWindow is a local, so the
    // old pointer has to be put back before this test returns.
    CWnd* const previousMain = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &mainWindow;

    ControlBindingDialog dialog;
    dialog.probe = &mainWindow;
    bool bound = false;
    bool isWindow = false;
    int controlId = 0;
    const INT_PTR result = Run(dialog, [&](TestDialog& d) {
        auto& binding = static_cast<ControlBindingDialog&>(d);
        // The control object must hold the edit's own widget, and a lookup by id must give this
        // object instead of a new one.
        bound = binding.countEdit.m_hWnd == d.Edit(kCountEdit) && d.GetDlgItem(kCountEdit) == &binding.countEdit;
        isWindow = IsWindowHandle(d.m_hWnd);
        controlId = d.GetDlgCtrlID();
        d.OnCancel();
    });
    AfxGetApp()->m_pMainWnd = previousMain;

    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(bound) << "an ordinary dialog binds its control objects";
    EXPECT_TRUE(isWindow) << "the template id does not turn the dialog into a control";
    EXPECT_EQ(controlId, 7000);
    EXPECT_EQ(dialog.setUpIdleUpdates, 1) << "the idle pass runs once, before the set-up hook";
    EXPECT_EQ(dialog.setUpText, "") << "the set-up hook runs before the controls are filled";
    // Still 1 after the run, so no later step sent a second request.
    EXPECT_EQ(mainWindow.idleUpdates, 1);
}

TEST_F(CDialogTest, SizingFixesTheWidthAndBoundsTheHeight)
{
    TestDialog dialog;
    // Set before DoModal; the limits are then read from the window while it is open.
    dialog.SetSizing(CDialog::kSizingFixed, CDialog::kSizingMinimum);
    QSize minimum;
    QSize maximum;
    Run(dialog, [&](TestDialog& d) {
        minimum = d.m_pWindowWidget->minimumSize();
        maximum = d.m_pWindowWidget->maximumSize();
        d.OnCancel();
    });
    // Equal limits are what make the width fixed. The height has only a lower limit, and its
    // maximum stays at 16777215, Qt's default for a widget without one.
    EXPECT_EQ(minimum.width(), maximum.width());
    EXPECT_GT(minimum.height(), 0);
    EXPECT_EQ(maximum.height(), 16777215);
}

} // namespace
} // namespace jx
