// The progress runner: a task runs on a worker thread while a modal progress
// dialog keeps the user interface alive and shows how far it is. The task
// reports progress as nested ranges of steps, sets a message line and polls
// for cancellation through CProgressInterface.
//
// With g_bProgressInline set, tasks run on the calling thread without a
// dialog; code that must not show one saves the flag, sets it for the
// duration and restores it.
#pragma once

#include <functional>
#include <vector>

#include "CString.h"
#include "Controls/CProgressDlg.h"
#include "Threads/CMacThread.h"

namespace jx {

// What a task calls. Positions run from 0 to 1; a range of n steps divides
// the current step into n.
class CProgressInterface {
public:
    virtual ~CProgressInterface() = default;

    // Opens a range of n steps (n >= 1) inside the current step.
    virtual void BeginRange(int n) = 0;
    // Closes the innermost range; the position returns to where it began,
    // and the caller then steps past the finished step.
    virtual void EndRange() = 0;
    virtual double SetStep(int i) = 0;
    virtual double Step(int k) = 0;
    virtual void SetText(const CString& text) = 0;
    virtual void SetTextId(UINT textId) = 0;
    virtual void Cancel() = 0;
    virtual BOOL IsCancelled() = 0;
    // Empty message; position 0 in one range of one step.
    virtual void Reset() = 0;
};

extern bool g_bProgressInline;

class CMacProgressThread : public CProgressDlg, public CProgressInterface {
public:
    using Task = std::function<bool(CProgressInterface*)>;
    using TaskFunction = bool (*)(CProgressInterface*, void*);

    // The flag is kept and not consulted.
    CMacProgressThread(Task task, BYTE flag);
    CMacProgressThread(TaskFunction task, void* user, BYTE flag);
    // Joins the finished worker.
    ~CMacProgressThread() override;

    // Runs the task once: behind the modal dialog, or inline. The task's
    // result, 1 or 0.
    int Execute();

    void BeginRange(int n) override;
    void EndRange() override;
    double SetStep(int i) override;
    double Step(int k) override;
    void SetText(const CString& text) override;
    void SetTextId(UINT textId) override;
    void Cancel() override;
    BOOL IsCancelled() override;
    void Reset() override;

private:
    // Calls the task with its runner and sets the done flag.
    class Worker : public CMacThread {
    public:
        void Run() override;
        void Wait() { Join(); }
        CMacProgressThread* m_pRunner = nullptr;
    };

    struct Range {
        double position;
        double scale;
        double base;
        int count;
        int index;
    };

    // position = index * scale + base, shown by the dialog.
    double Recompute();

    Worker m_worker;
    // The arithmetic belongs to the task's thread; the dialog sees only the
    // position copied into its own atomic field.
    double m_position = 0.0;
    double m_scale = 1.0;
    double m_base = 0.0;
    int m_count = 1;
    int m_index = 0;
    std::vector<Range> m_ranges;
    std::atomic<int> m_nTaskResult{0};
    Task m_task;

public:
    BYTE m_bFlag;   // given by the caller (1 almost always); not consulted
};

} // namespace jx
