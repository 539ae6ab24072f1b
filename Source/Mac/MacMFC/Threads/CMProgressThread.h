// The progress runner of a task spread over several threads: one progress row
// (an inner runner that is never executed) per thread, and a dialog whose bar
// shows (finished items + the sum of the rows' positions) / total items.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "Controls/CProgressDlg.h"
#include "Threads/CMacThread.h"
#include "WinTypes.h"

namespace jx {

class CMacProgressThread;
class CProgressInterface;

class CMProgressThread : public CMultithreadProgressDlg {
public:
    using Task = std::function<long long(CMProgressThread*, void*)>;

    CMProgressThread(int nRows, int nTotalItems, Task task, void* user);
    // Deletes the rows and joins the worker.
    ~CMProgressThread() override;

    // Starts the worker and runs the dialog; the task's result truncated to
    // 32 bits.
    int Execute();
    // Runs the task on the calling thread with the rows but no dialog
    // (tools and tests); its result as for Execute.
    int ExecuteInline();

    double GetOverallPosition() const;
    // The row that worker thread i reports through.
    CProgressInterface* GetRow(int i) const;
    void ResetRow(int i);
    void SetTextId(UINT textId);
    // Every row's cancel flag, then the runner's own.
    void CancelAll();

    // Set by the task, read by the dialog.
    std::atomic<int> m_nTotalItems;
    int m_nRows;
    std::atomic<int> m_nFinishedItems{0};

private:
    class Worker : public CMacThread {
    public:
        void Run() override;
        void Wait() { Join(); }
        CMProgressThread* m_pRunner = nullptr;
    };

    std::vector<std::unique_ptr<CMacProgressThread>> m_rows;
    Worker m_worker;
    std::atomic<int> m_nTaskResult{0};
    Task m_task;
    void* m_pUser;
};

} // namespace jx
