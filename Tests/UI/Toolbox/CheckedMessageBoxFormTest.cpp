// The checked message box on its own form, driven through its widgets with
// no answerer: the results of its buttons and of Escape, the buttons a show
// function sets up, the default button's focus, the icon and the check box.
#include "CCheckedMessageBox.h"
#include "DialogDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace jx::test {
namespace {

// Runs the checked message box as a real modal form and compares its results and widgets with what
// was asked for. RunBox removes the answerer, starts the given show call and has the driver
// perform the steps while the box is open. The steps find the box through
// DialogDriver::ModalDialog, so they also work when a show function creates the box itself.
// Control, PressEscape and VisibleButtons all build on that lookup and are only valid inside a
// step. Results and stored check states are examined after the box has closed.
class CheckedMessageBoxFormTest : public ::testing::Test {
protected:
    // Runs the show call on the real form with the steps posted into it.
    int RunBox(const std::function<int()>& show, std::vector<DialogDriver::Step> steps)
    {
        // The driver has to exist before the answerer is cleared, since clearing first would leave
        // the driver's own answerer in place and the form would never open.
        DialogDriver driver;
        // The driver answers checked boxes itself; here the form answers.
        const CCheckedMessageBox::Answerer answerer = CCheckedMessageBox::SetAnswerer(nullptr);
        // No button id is 0, so a result of 0 tells that the show call did not deliver an answer.
        int result = 0;
        driver.RunCommand([&] { result = show(); }, std::move(steps));
        // Puts back the answerer that SetAnswerer returned above, while the driver is still alive.
        CCheckedMessageBox::SetAnswerer(answerer);
        return result;
    }

    // The cast result is used unchecked: a checked message box must be the current modal dialog.
    static CCheckedMessageBox& Box() { return *dynamic_cast<CCheckedMessageBox*>(DialogDriver::ModalDialog()); }
    template <class Widget>
    static Widget* Control(int id)
    {
        CWnd* control = Box().GetDlgItem(id);
        // Null for an unknown id and also for a control of another widget class, so a wrong
        // template argument looks like a missing control.
        return control != nullptr ? qobject_cast<Widget*>(control->HandleWidget()) : nullptr;
    }
    static void PressEscape()
    {
        QWidget* dialog = Box().HandleWidget();
        // The key goes to the widget that has the focus, as a real key press would, and to the
        // dialog itself when none has it.
        QWidget* focus = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
        QTest::keyClick(focus, Qt::Key_Escape);
    }
    static std::vector<bool> VisibleButtons()
    {
        std::vector<bool> shown;
        // The order is first, second, third button, which the expected vectors follow. isHidden
        // reports a button's own hidden state, even if the dialog itself is not on screen.
        for (int id : {IDOK, IDCANCEL, CCheckedMessageBox::kThirdButtonId})
            shown.push_back(!Control<QPushButton>(id)->isHidden());
        return shown;
    }
};

TEST_F(CheckedMessageBoxFormTest, AQuestionOfThreeButtonsAnswersWithEachButtonAndNoForEscape)
{
    struct Case {
        std::function<void()> press;
        int result;
    };
    // Control ids name positions, not answers. With three buttons the first (IDOK) returns IDYES,
    // the second (IDCANCEL) IDNO and the third IDCANCEL, and Escape counts as the second.
    const std::vector<Case> cases = {
        {[] { DialogDriver::Click(Box(), IDOK); }, IDYES},
        {[] { DialogDriver::Click(Box(), IDCANCEL); }, IDNO},
        {[] { DialogDriver::Click(Box(), CCheckedMessageBox::kThirdButtonId); }, IDCANCEL},
        {[] { PressEscape(); }, IDNO},
    };
    for (const Case& c : cases) {
        CCheckedMessageBox box;
        EXPECT_EQ(RunBox([&] { return box.Show("Caption", "Message", "Check", MB_YESNOCANCEL | MB_ICONQUESTION, 0); },
                         {c.press}),
                  c.result);
        EXPECT_FALSE(box.m_bReady) << "a box is set up again for each run";
    }
}

TEST_F(CheckedMessageBoxFormTest, ABoxOfOneButtonIgnoresEscape)
{
    CCheckedMessageBox box;
    const int result = RunBox([&] { return box.Show("Caption", "Message", "Check", MB_OK, 0); },
                              {[] { PressEscape(); },
                               [] {
                                   // This runs as a second step, after Escape has been handled, so
                                   // a box that had closed would be noticed here.
                                   EXPECT_TRUE(Box().HandleWidget()->isVisible()) << "Escape leaves the box open";
                                   EXPECT_EQ(VisibleButtons(), (std::vector<bool>{true, false, false}));
                                   DialogDriver::Click(Box(), IDOK);
                               }});
    EXPECT_EQ(result, IDOK);
}

TEST_F(CheckedMessageBoxFormTest, CustomTextIdsShowThatManyButtonsWithTheirTexts)
{
    struct Case {
        UINT second, third;
        std::vector<bool> shown;
        int lastId;
        int lastResult;
    };
    // A text id of 0 leaves its button out. The answer depends on the number of buttons: the last
    // of three returns IDCANCEL, the last of two IDNO, and a single one IDOK instead of IDYES.
    const std::vector<Case> cases = {
        {24602, 24603, {true, true, true}, CCheckedMessageBox::kThirdButtonId, IDCANCEL},
        {24602, 0, {true, true, false}, IDCANCEL, IDNO},
        {0, 0, {true, false, false}, IDOK, IDOK},
    };
    for (const Case& c : cases) {
        int check = 0;
        const int result = RunBox(
            [&] { return ShowCheckedMessageButtons(22507, 22504, 63051, 24601, c.second, c.third, 0, &check, -1); },
            {[&c] {
                EXPECT_EQ(VisibleButtons(), c.shown);
                EXPECT_EQ(Control<QPushButton>(IDOK)->text(), QStringLiteral("Yes"));
                // Pressing the last visible button tells the three layouts apart by their result
                // as well as by their look.
                DialogDriver::Click(Box(), c.lastId);
            }});
        EXPECT_EQ(result, c.lastResult);
    }
}

TEST_F(CheckedMessageBoxFormTest, AChosenDefaultButtonHasTheFocusAndTheDefault)
{
    struct Case {
        UINT third;
        int defaultButton;
        int chosenId;
    };
    // The default button is counted from one: 2 is the IDCANCEL control and 3 the third button.
    for (const Case& c : {Case{0, 2, IDCANCEL}, Case{24603, 3, CCheckedMessageBox::kThirdButtonId}}) {
        CCheckedMessageBox box;
        const int result = RunBox(
            [&] { return box.ShowButtons(0xE000, 112, 30, 24634, 24650, c.third, MB_ICONQUESTION, 0, c.defaultButton); },
            {[&c] {
                auto* chosen = Control<QPushButton>(c.chosenId);
                // Focus and default are separate properties in Qt, so both are checked, along with
                // the first button having lost the default.
                EXPECT_EQ(Box().HandleWidget()->focusWidget(), chosen);
                EXPECT_TRUE(chosen->isDefault());
                EXPECT_FALSE(Control<QPushButton>(IDOK)->isDefault());
                EXPECT_EQ(Control<QPushButton>(IDCANCEL)->text(), QStringLiteral("Discard"));
                // With MELVANE_SCREENSHOT_DIR set, the box's picture is saved there.
                const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
                // Both cases would write the same file name, so only the box with three buttons is
                // saved.
                if (!folder.isEmpty() && c.third != 0)
                    Box().HandleWidget()->grab().save(folder + QStringLiteral("/checked-message-box.png"));
                QTest::keyClick(chosen, Qt::Key_Return);
            }});
        // The second of two buttons answers IDNO and the third of three IDCANCEL, the same mapping
        // as with a mouse click.
        EXPECT_EQ(result, c.third != 0 ? IDCANCEL : IDNO) << "Return presses the default button";
    }
}

TEST_F(CheckedMessageBoxFormTest, TheIconFollowsTheTypeAndZeroIsTheWarning)
{
    struct Case {
        UINT type;
        QStyle::StandardPixmap pixmap;
    };
    // MB_OK is 0 as well, so a plain OK box without an icon flag also gets the warning picture.
    for (const Case& c : {Case{0, QStyle::SP_MessageBoxWarning}, Case{MB_ICONHAND, QStyle::SP_MessageBoxCritical},
                          Case{MB_ICONINFORMATION, QStyle::SP_MessageBoxInformation}}) {
        CCheckedMessageBox box;
        RunBox([&] { return box.Show("Caption", "Message", "Check", c.type, 0); },
               {[&c] {
                   QStyle* style = Box().HandleWidget()->style();
                   // The expected picture comes from the dialog's own style at that style's icon
                   // size, so the comparison holds under whichever style the tests run.
                   const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, Box().HandleWidget());
                   const QImage expected =
                       style->standardIcon(c.pixmap, nullptr, Box().HandleWidget()).pixmap(size, size).toImage();
                   // Compared as images because QPixmap has no equality operator.
                   EXPECT_EQ(Control<QLabel>(CCheckedMessageBox::kIconId)->pixmap().toImage(), expected) << c.type;
                   DialogDriver::Click(Box(), IDOK);
               }});
    }
}

TEST_F(CheckedMessageBoxFormTest, TheCheckStateComesFromTheBoxAndAClearedMaskBitDisablesItsButton)
{
    CCheckedMessageBox box;
    // One bit per button, lowest first: 0x5 is binary 101, so the first and third stay enabled. It
    // is set before Show so that it is in force when the form is built.
    box.m_nEnabledButtons = 0x5;   // the second button off
    const int result = RunBox([&] { return box.Show("Caption", "Message", "Never again", MB_YESNOCANCEL, 1); },
                              {[] {
                                   auto* check = Control<QCheckBox>(CCheckedMessageBox::kCheckId);
                                   EXPECT_TRUE(check->isChecked()) << "the initial state";
                                   EXPECT_EQ(check->text(), QStringLiteral("Never again"));
                                   EXPECT_FALSE(Control<QPushButton>(IDCANCEL)->isEnabled());
                                   EXPECT_TRUE(Control<QPushButton>(CCheckedMessageBox::kThirdButtonId)->isEnabled());
                                   // The box opened checked with state 1, so one click clears it,
                                   // and m_nCheck must read 0 after the run.
                                   check->click();
                                   DialogDriver::Click(Box(), IDOK);
                               }});
    EXPECT_EQ(result, IDYES);
    EXPECT_EQ(box.m_nCheck, 0);

    // The opposite direction, through the caller's variable: it starts at 0, one click checks the
    // box, and 1 is written back.
    int check = 0;
    RunBox([&] { return ShowCheckedMessage(0xE000, 132, 30, MB_ICONINFORMATION, &check); },
           {[] {
               Control<QCheckBox>(CCheckedMessageBox::kCheckId)->click();
               DialogDriver::Click(Box(), IDOK);
           }});
    EXPECT_EQ(check, 1);
}

} // namespace
} // namespace jx::test
