/*
 * Checks the driver that runs modal dialogs for other tests, using the paste dialog as its
 * subject. Steps run one after another inside the dialog's loop, and boxes opened by a step take
 * answers queued beforehand. The last three tests provoke a failure on purpose: an unanswered box,
 * a dialog left open, and steps that never ran. There the driver lives inside the expected-failure
 * block, so that what it reports is caught instead of failing the test.
 */
#include "DialogDriver.h"

#include "CDialogPaste.h"
#include "CString.h"
#include "Controls/ControlStyles.h"
#include "Operations/CScoreClipboard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace jx::test {
namespace {

class DialogDriverTest : public ::testing::Test {
protected:
    // Declared before the dialog, which is built on it and is destroyed first.
    CScoreClipboard clipboard;
    CDialogPaste dialog{clipboard, nullptr};
};

TEST_F(DialogDriverTest, StepsRunInOrderInsideTheLoopAndClicksReachTheDialog)
{
    DialogDriver driver;
    std::vector<int> order;
    // The second step sees the effect of the first step's click, so a step's click has been
    // handled before the next one starts.
    const INT_PTR result = driver.Run(dialog, {
        [&] { order.push_back(1); DialogDriver::Click(dialog, CDialogPaste::kReplaceId); },
        [&] { order.push_back(2); EXPECT_EQ(dialog.IsDlgButtonChecked(CDialogPaste::kReplaceId), BST_CHECKED); },
        [&] { order.push_back(3); DialogDriver::Click(dialog, IDOK); },
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(clipboard.Options().replaceExisting);
    EXPECT_FALSE(driver.TimedOut());
}

TEST_F(DialogDriverTest, NestedBoxesAndFileDialogsGetTheQueuedAnswersInOrder)
{
    DialogDriver driver;
    // Answers are queued before Run, because each call in the step below waits for its box to be
    // answered.
    driver.AnswerMessageBox(IDNO);
    driver.AnswerCheckedBox(IDYES, 1);
    driver.AnswerFileDialog({"/tmp/chosen.lnf"});
    int plain = 0, checked = 0, tick = 0;
    QString file;
    driver.Run(dialog, {[&] {
                   plain = AfxMessageBox("Keep it?", MB_YESNO);
                   checked = ShowCheckedMessageButtonTexts(CCheckedMessageBox::kApplicationTitle, 0, 0, "Apply",
                                                           "Discard", "Cancel", &tick);
                   file = JXQtFileDialog::GetOpenFileName(JXQtFileDialog::kMelvaneFiles, 0, QString());
                   // The step closes the dialog itself, so the run ends without a further step.
                   dialog.EndDialog(IDCANCEL);
               }});
    EXPECT_EQ(plain, IDNO);
    EXPECT_EQ(checked, IDYES);
    EXPECT_EQ(tick, 1);
    EXPECT_EQ(file, "/tmp/chosen.lnf");
    EXPECT_EQ(driver.MessageBoxes(), (std::vector<std::string>{"Keep it?"}));
    EXPECT_EQ(driver.CheckedBoxes().size(), 1U);
    EXPECT_EQ(driver.FileDialogs().size(), 1U);
}

TEST_F(DialogDriverTest, AnUnansweredBoxIsCancelledAndFailsTheTest)
{
    int answer = 0;
    // Passes only if the block reports exactly one non-fatal failure that contains the given text.
    // Results needed afterwards are stored in variables declared outside the block.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogDriver driver;
            driver.Run(dialog, {[&] {
                           answer = AfxMessageBox("Nobody expects this", MB_YESNO);
                           dialog.EndDialog(IDOK);
                       }});
        },
        "unexpected message box: Nobody expects this");
    // The answer is IDCANCEL although a Yes/No box has no Cancel button, so calling code can
    // receive it here.
    EXPECT_EQ(answer, IDCANCEL);
}

TEST_F(DialogDriverTest, TheWatchdogCancelsARunLeftOpenAndFailsTheTest)
{
    // The only step does nothing, so the dialog stays open until the 50 ms limit ends it with
    // IDCANCEL.
    INT_PTR result = 0;
    bool timedOut = false;
    EXPECT_NONFATAL_FAILURE(
        {
            DialogDriver driver;
            result = driver.Run(dialog, {[] {}}, std::chrono::milliseconds(50));
            timedOut = driver.TimedOut();
        },
        "still open when the watchdog fired");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(timedOut);
}

TEST_F(DialogDriverTest, StepsLeftWhenTheDialogClosesFailTheTest)
{
    // Stays false if the leftover step is dropped, rather than run after the dialog has closed.
    bool lateStepRan = false;
    EXPECT_NONFATAL_FAILURE(
        {
            DialogDriver driver;
            driver.Run(dialog, {[&] { dialog.EndDialog(IDOK); }, [&] { lateStepRan = true; }});
        },
        "closed before every step had run");
    EXPECT_FALSE(lateStepRan);
}

} // namespace
} // namespace jx::test
