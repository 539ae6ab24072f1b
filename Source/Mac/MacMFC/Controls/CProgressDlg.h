// The modal "Please wait" dialog of a task that runs on a worker thread: a
// message line, a progress bar and the elapsed, remaining and total times,
// refreshed twice a second, with a Cancel button that asks the task to stop.
// The dialog does not drive the work: a progress runner starts the worker,
// writes the position, the message and the finished flag from it, and the
// dialog's timer closes the dialog once the flag is set.
//
// The worker writes while the user-interface thread reads: the position and
// the flags are atomic, and the message is guarded by a lock.
#pragma once

#include <atomic>
#include <mutex>

#include "CString.h"
#include "Controls/CButton.h"
#include "Controls/CDialog.h"
#include "Controls/CProgressCtrl.h"

namespace jx {

class CMProgressThread;

class CProgressDlg : public CDialog {
    DECLARE_DYNAMIC(CProgressDlg)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kTemplateId = 309;
    static constexpr UINT_PTR kTimerId = 17;
    static constexpr UINT kRefreshPeriod = 500;   // milliseconds
    // Control ids of the form.
    static constexpr int kProgressBarId = 2042;
    static constexpr int kElapsedId = 2049;
    static constexpr int kRemainingId = 2050;
    static constexpr int kTotalId = 2051;
    static constexpr int kMessageId = 2052;

    // The parent may be null (the main window then owns the dialog's widget).
    explicit CProgressDlg(CWnd* pParentWnd);

    BOOL OnInitDialog() override;
    // Asks the task to stop; the dialog stays until the task has returned.
    void OnCancel() override;
    BOOL DestroyWindow() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The refresh of every timer tick; closes the dialog once the task is
    // finished.
    virtual void UpdateProgress();

    // The message line, from any thread.
    void SetMessage(const CString& message);
    CString GetMessage() const;

    // Seconds as "%02i:%02i:%02i" (hours may take more digits).
    static CString FormatSeconds(int seconds);

    std::atomic<double> m_dPosition{0.0};   // 0 to 1, written by the runner
    std::atomic<bool> m_bFinished{false};    // set by the runner when the task has returned
    std::atomic<DWORD> m_dwStartTime;        // GetTickCount at construction or restart, by the runner
    std::atomic<bool> m_bCancelled{false};   // set by OnCancel, read by the task
    CString m_strElapsed;
    CString m_strRemaining;
    CString m_strTotal;
    CProgressCtrl m_progress;
    CButton m_btnCancel;

private:
    mutable std::mutex m_messageLock;
    CString m_strMessage;
};

// The same dialog for a task spread over several workers: the bar shows the
// overall position of its runner.
class CMultithreadProgressDlg : public CProgressDlg {
    DECLARE_DYNAMIC(CMultithreadProgressDlg)

public:
    // The runner, not the dialog, keeps the worker count.
    CMultithreadProgressDlg(int nWorkers, CWnd* pParentWnd);

    // Also cancels every worker of the runner.
    void OnCancel() override;
    // Takes the runner's overall position first.
    void UpdateProgress() override;
    // The times of a new phase start from zero.
    void RestartClock();

    CMProgressThread* m_pRunner = nullptr;   // the runner that owns the dialog
};

} // namespace jx
