/*
 * Checks the progress runners: how nested ranges and several rows add up to one position, and how
 * a task runs behind a dialog or inline. Execute puts the task on a worker thread and keeps the
 * dialog's event loop going on the caller's thread, so the tests queue a timer beforehand to look
 * at the dialog or press its button. The task reports through the progress object and polls it for
 * cancelling. Inline mode calls the task directly and shows no dialog.
 */
#include "Threads/CMacProgressThread.h"
#include "Threads/CMProgressThread.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace jx {
namespace {

using namespace std::chrono_literals;
using ProgressClock = std::chrono::steady_clock;

// The visible progress dialog, or null.
QDialog* ShownProgressDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible() &&
                                                           dialog->objectName() == QStringLiteral("CProgressDlg"))
            return dialog;
    return nullptr;
}

TEST(CMacProgressThreadTest, NestedRangesDivideTheCurrentStep)
{
    // The task is not run in this test; the range methods are called directly.
    CMacProgressThread runner([](CProgressInterface*) { return true; }, 1);
    EXPECT_DOUBLE_EQ(runner.m_dPosition, 0.0);
    runner.BeginRange(4);
    EXPECT_DOUBLE_EQ(runner.Step(1), 0.25);
    // Splits the next quarter, from 0.25 to 0.5, in two, so one step adds 0.125 and gives 0.375.
    runner.BeginRange(2);
    EXPECT_DOUBLE_EQ(runner.Step(1), 0.375);
    runner.EndRange();
    // EndRange goes back to where the inner range began. The caller then has to step over that
    // part itself, which gives 0.5.
    EXPECT_DOUBLE_EQ(runner.m_dPosition, 0.25);
    EXPECT_DOUBLE_EQ(runner.Step(1), 0.5);

    runner.Reset();
    runner.BeginRange(2);
    runner.BeginRange(5);
    // Five steps of 0.1 fill the first half.
    EXPECT_DOUBLE_EQ(runner.Step(5), 0.5);
    runner.EndRange();
    EXPECT_DOUBLE_EQ(runner.m_dPosition, 0.0);
    EXPECT_DOUBLE_EQ(runner.Step(1), 0.5);
    runner.EndRange();
    // With no range open, one step covers the whole length.
    EXPECT_DOUBLE_EQ(runner.SetStep(1), 1.0);
}

TEST(CMacProgressThreadTest, InlineModeRunsOnTheCallingThreadWithoutDialog)
{
    const bool saved = g_bProgressInline;
    // A global flag, put back right after Execute so that later tests get their dialog again.
    g_bProgressInline = true;
    std::thread::id taskThread;
    // Starts as true, so the false expected below also proves that the task ran.
    bool dialogShown = true;
    CMacProgressThread runner(
        [&](CProgressInterface* progress) {
            taskThread = std::this_thread::get_id();
            dialogShown = ShownProgressDialog() != nullptr;
            progress->SetText("working");
            return false;
        },
        1);
    EXPECT_EQ(runner.Execute(), 0);
    g_bProgressInline = saved;
    EXPECT_EQ(taskThread, std::this_thread::get_id());
    EXPECT_FALSE(dialogShown);
    EXPECT_STREQ(runner.GetMessage(), "working");
}

TEST(CMacProgressThreadTest, DialogShowsTheTaskAndClosesSoonAfterItEnds)
{
    ProgressClock::time_point taskEnd;
    std::thread::id taskThread;
    CMacProgressThread runner(
        [&](CProgressInterface* progress) {
            taskThread = std::this_thread::get_id();
            progress->SetText("Loading file");
            progress->BeginRange(2);
            progress->Step(1);
            std::this_thread::sleep_for(30ms);
            taskEnd = ProgressClock::now();
            return true;
        },
        1);
    QString title;
    // Must be set before Execute, which blocks. The task sleeps for just 30 ms, but the dialog
    // notices its end on a refresh and so is still up after 100 ms.
    QTimer::singleShot(100, [&] {
        if (QDialog* dialog = ShownProgressDialog())
            title = dialog->windowTitle();
    });
    EXPECT_EQ(runner.Execute(), 1);
    const auto closedAfter = ProgressClock::now() - taskEnd;
    EXPECT_NE(taskThread, std::this_thread::get_id());
    EXPECT_EQ(title, QStringLiteral("Please wait"));
    // One refresh period, plus some room for a loaded machine.
    EXPECT_LT(closedAfter, 500ms + 150ms);
    EXPECT_EQ(ShownProgressDialog(), nullptr);
    // The task's true came back as Execute's 1; m_nResult is a separate value and is still 0.
    EXPECT_EQ(runner.m_nResult, 0);
}

TEST(CMacProgressThreadTest, TaskSeesCancelAndTheButtonIsDisabled)
{
    std::atomic<bool> cancelled{false};
    CMacProgressThread runner(
        [&](CProgressInterface* progress) {
            // The deadline ends the task even if no cancel arrives, so a failure cannot hang the
            // test.
            const auto deadline = ProgressClock::now() + 10s;
            while (!progress->IsCancelled() && ProgressClock::now() < deadline)
                std::this_thread::sleep_for(5ms);
            cancelled = progress->IsCancelled() != FALSE;
            return false;
        },
        1);
    bool enabledAfterPress = true;
    bool stillOpenAfterPress = false;
    QTimer::singleShot(50, [&] {
        QDialog* dialog = ShownProgressDialog();
        ASSERT_NE(dialog, nullptr);
        QPushButton* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
        cancel->click();
        // The first click has disabled the button, so this one does nothing. The dialog stays open
        // because the task has not returned yet.
        cancel->click();
        enabledAfterPress = cancel->isEnabled();
        stillOpenAfterPress = dialog->isVisible();
    });
    EXPECT_EQ(runner.Execute(), 0);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(enabledAfterPress);
    EXPECT_TRUE(stillOpenAfterPress);
}

TEST(CMProgressThreadTest, OverallPositionSumsTheRowsAndCancelReachesEveryRow)
{
    CMProgressThread runner(4, 1, [](CMProgressThread*, void*) { return 0LL; }, nullptr);
    const int tenths[] = {1, 2, 0, 3};
    for (int i = 0; i < 4; ++i) {
        runner.GetRow(i)->BeginRange(10);
        runner.GetRow(i)->Step(tenths[i]);
    }
    // The rows stand at 0.1, 0.2, 0 and 0.3. Tenths are not exact in binary, hence the tolerance.
    EXPECT_NEAR(runner.GetOverallPosition(), 0.6, 1e-12);
    runner.m_nTotalItems = 4;
    runner.m_nFinishedItems = 2;
    // Finished items count as 1 each on top of the rows, (2 + 0.6) / 4 = 0.65. Resetting row 3
    // below takes its 0.3 away again.
    EXPECT_NEAR(runner.GetOverallPosition(), 2.6 / 4, 1e-12);
    runner.ResetRow(3);
    EXPECT_NEAR(runner.GetOverallPosition(), 2.3 / 4, 1e-12);

    runner.CancelAll();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(runner.GetRow(i)->IsCancelled()) << i;
    EXPECT_TRUE(runner.m_bCancelled);
}

TEST(CMProgressThreadTest, ExecuteRunsTheTaskWithItsUserPointerBehindTheDialog)
{
    int user = 41;
    CMProgressThread runner(
        2, 2,
        [](CMProgressThread* self, void* data) {
            for (int i = 0; i < 2; ++i) {
                self->GetRow(i)->SetStep(1);
                ++self->m_nFinishedItems;
                // Clears the row once its item is counted as finished; otherwise the item would
                // stay in the sum twice.
                self->ResetRow(i);
            }
            // Gives 42 plus a bit above the low 32, and Execute is expected to return just the 42.
            return static_cast<long long>(*static_cast<int*>(data) + 1) + (1LL << 32);
        },
        &user);
    EXPECT_EQ(runner.Execute(), 42);
    // Both items are finished and both rows are back at zero, so (2 + 0) / 2 = 1.
    EXPECT_DOUBLE_EQ(runner.GetOverallPosition(), 1.0);
}

TEST(CMProgressThreadTest, ExecuteInlineRunsTheTaskOnTheCallingThreadWithoutADialog)
{
    const std::thread::id caller = std::this_thread::get_id();
    CMProgressThread runner(
        1, 1,
        [&](CMProgressThread* self, void*) {
            // Checked inside the task, since that is where the thread can be seen.
            EXPECT_EQ(std::this_thread::get_id(), caller);
            self->GetRow(0)->SetStep(1);
            return 7LL;
        },
        nullptr);
    EXPECT_EQ(runner.ExecuteInline(), 7);
    EXPECT_TRUE(runner.m_bFinished);
    EXPECT_EQ(ShownProgressDialog(), nullptr);
}

} // namespace
} // namespace jx
