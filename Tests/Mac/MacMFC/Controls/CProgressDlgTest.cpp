/*
 * Runs the modal progress dialogs and checks their bar, time labels and closing. DoModal blocks,
 * so each test queues a zero timer beforehand whose handler runs inside the dialog's event loop.
 * There it sets the start time and position directly, calls UpdateProgress and copies what is
 * shown. It must end by setting m_bFinished and refreshing once more, since that is what lets
 * DoModal return.
 */
#include "Controls/CProgressDlg.h"

#include "WinApi/WinApiSystem.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

// The bar value counts thousandths: position 0.5 gives 500.
struct ProgressDlgShown {
    std::string message, elapsed, remaining, total;
    int bar;
};

// Copies the label texts, because the checks run after DoModal has returned and the window is
// gone.
ProgressDlgShown ReadProgressDlg(const CProgressDlg& dialog)
{
    QWidget* widget = dialog.m_pWindowWidget;
    const auto text = [widget](const char* name) {
        return widget->findChild<QLabel*>(QLatin1String(name))->text().toStdString();
    };
    return {text("messageLabel"), text("time1Label"), text("time2Label"), text("time3Label"),
            widget->findChild<QProgressBar*>()->value()};
}

TEST(CProgressDlgTest, RefreshShowsBarAndTimesAndClosesWhenFinished)
{
    CProgressDlg dialog(nullptr);
    dialog.SetMessage("Loading file");
    std::vector<ProgressDlgShown> shown;
    bool visible = false;
    QTimer::singleShot(0, [&] {
        shown.push_back(ReadProgressDlg(dialog));   // before any refresh
        visible = dialog.m_pWindowWidget->isVisible();
        // Elapsed seconds, position.
        const std::pair<DWORD, double> steps[] = {{7, 0.01}, {30, 0.5}, {3725, 0.5}, {20, 0.005}};
        for (const auto& [seconds, position] : steps) {
            // Backdating the start simulates elapsed time without waiting. The extra 100 ms keep
            // the value clear of the second's edge: 7.1 s still shows as 7.
            dialog.m_dwStartTime = GetTickCount() - seconds * 1000 - 100;
            dialog.m_dPosition = position;
            dialog.UpdateProgress();
            shown.push_back(ReadProgressDlg(dialog));
        }
        dialog.m_bFinished = true;
        dialog.UpdateProgress();
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_TRUE(visible);
    EXPECT_EQ(shown[0].message, "Loading file");
    EXPECT_EQ(shown[0].elapsed, "");
    // At 1 % there is no estimate yet.
    EXPECT_EQ(shown[1].elapsed, "00:00:07");
    EXPECT_EQ(shown[1].total, "");
    EXPECT_EQ(shown[1].remaining, "");
    EXPECT_EQ(shown[1].bar, 10);
    // Elapsed time divided by position gives the total: 30 s at 0.5 makes 60 s, leaving 30.
    EXPECT_EQ(shown[2].elapsed + " " + shown[2].remaining + " " + shown[2].total, "00:00:30 00:00:30 00:01:00");
    EXPECT_EQ(shown[2].bar, 500);
    EXPECT_EQ(shown[3].elapsed + " " + shown[3].total, "01:02:05 02:04:10");
    // Falling under 1 % keeps the last estimates.
    EXPECT_EQ(shown[4].elapsed + " " + shown[4].total, "00:00:20 02:04:10");
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(CProgressDlgTest, FormatSecondsGrowsTheHours)
{
    EXPECT_STREQ(CProgressDlg::FormatSeconds(0), "00:00:00");
    EXPECT_STREQ(CProgressDlg::FormatSeconds(3725), "01:02:05");
    EXPECT_STREQ(CProgressDlg::FormatSeconds(100 * 3600 + 59), "100:00:59");
}

// Closing the window sets only the cancel flag and leaves it visible; the dialog goes away once
// the work reports itself finished.
TEST(CProgressDlgTest, EscapeAsksToCancelAndKeepsTheDialogOpen)
{
    CProgressDlg dialog(nullptr);
    bool openAfterClose = false;
    QTimer::singleShot(0, [&] {
        dialog.m_pWindowWidget->close();
        openAfterClose = dialog.m_pWindowWidget->isVisible();
        dialog.m_bFinished = true;
        dialog.UpdateProgress();
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_TRUE(dialog.m_bCancelled);
    EXPECT_TRUE(openAfterClose);
}

TEST(CMultithreadProgressDlgTest, RestartClockStartsTheTimesAgain)
{
    CMultithreadProgressDlg dialog(3, nullptr);
    std::vector<ProgressDlgShown> shown;
    QTimer::singleShot(0, [&] {
        dialog.m_dwStartTime = GetTickCount() - 40 * 1000 - 100;
        dialog.m_dPosition = 0.5;
        dialog.UpdateProgress();
        dialog.RestartClock();
        dialog.UpdateProgress();
        shown.push_back(ReadProgressDlg(dialog));
        dialog.m_bFinished = true;
        dialog.UpdateProgress();
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    ASSERT_EQ(shown.size(), 1u);
    // Before the restart, 40 s at 0.5 gave a total of 80 s. Restarting resets the elapsed time and
    // the bar, but the last estimate stays on display.
    EXPECT_EQ(shown[0].elapsed + " " + shown[0].total, "00:00:00 00:01:20");
    EXPECT_EQ(shown[0].bar, 0);
}

} // namespace
} // namespace jx
