/*
 * Runs one task and turns its nested step counts into a single position for the dialog. Execute
 * either calls the task directly or starts the worker, blocks in the modal dialog and then joins,
 * so the result is read only after the task has ended. The progress methods work on one current
 * range, while the enclosing ranges wait on a stack.
 */
#include "Threads/CMacProgressThread.h"

#include "Commands/JXQtActionManager.h"

#include <utility>

namespace jx {

bool g_bProgressInline = false;

CMacProgressThread::CMacProgressThread(Task task, BYTE flag)
    : CProgressDlg(nullptr), m_task(std::move(task)), m_bFlag(flag)
{
    Reset();
}

CMacProgressThread::CMacProgressThread(TaskFunction task, void* user, BYTE flag)
    : CMacProgressThread(Task([task, user](CProgressInterface* progress) { return task(progress, user); }), flag)
{
}

// Members are destroyed in reverse order, so m_task would be gone before m_worker's own destructor
// joined; waiting here keeps it alive for the thread.
CMacProgressThread::~CMacProgressThread() { m_worker.Wait(); }

int CMacProgressThread::Execute()
{
    m_worker.m_pRunner = this;
    if (g_bProgressInline) {
        m_worker.Run();
        return m_nTaskResult;
    }
    const JXQtActionManager::UpdateHold hold;
    m_worker.Start();
    DoModal();
    // The dialog ends only when the task has finished; should it fail to
    // open, the result is still the task's.
    m_worker.Wait();
    return m_nTaskResult;
}

void CMacProgressThread::Worker::Run()
{
    // An empty task is a programming error and throws bad_function_call.
    m_pRunner->m_nTaskResult = m_pRunner->m_task(m_pRunner) ? 1 : 0;
    m_pRunner->m_bFinished = true;
}

double CMacProgressThread::Recompute()
{
    m_position = m_index * m_scale + m_base;
    m_dPosition = m_position;
    return m_position;
}

// From position 0, BeginRange(4) and SetStep(1) give 0.25. A nested BeginRange(2) then works with
// scale 0.125 and base 0.25, so Step(1) gives 0.375. EndRange goes back to 0.25, and the next
// Step(1) reaches 0.5.
void CMacProgressThread::BeginRange(int n)
{
    m_ranges.push_back({m_position, m_scale, m_base, m_count, m_index});
    m_count = n;
    m_scale = m_scale / n;
    m_base = m_position;
    m_index = 0;
    m_position = m_base;
    m_dPosition = m_position;
}

void CMacProgressThread::EndRange()
{
    // Needs an open range: back() on an empty stack is undefined.
    const Range saved = m_ranges.back();
    m_ranges.pop_back();
    m_position = saved.position;
    m_scale = saved.scale;
    m_base = saved.base;
    m_count = saved.count;
    m_index = saved.index;
    m_dPosition = m_position;
}

double CMacProgressThread::SetStep(int i)
{
    m_index = i;
    return Recompute();
}

double CMacProgressThread::Step(int k)
{
    m_index += k;
    return Recompute();
}

void CMacProgressThread::SetText(const CString& text)
{
    SetMessage(text);
    Recompute();
}

void CMacProgressThread::SetTextId(UINT textId)
{
    CString text;
    text.LoadString(textId);
    SetText(text);
}

void CMacProgressThread::Cancel() { m_bCancelled = true; }

BOOL CMacProgressThread::IsCancelled() { return m_bCancelled ? TRUE : FALSE; }

void CMacProgressThread::Reset()
{
    SetMessage(CString());
    m_position = 0.0;
    m_scale = 1.0;
    m_base = 0.0;
    m_count = 1;
    m_index = 0;
    m_ranges.clear();
    m_dPosition = 0.0;
}

} // namespace jx
