/*
 * Runs a task on a worker thread while DoModal shows its progress on the calling thread. The task
 * reports through the rows and the finished count, which GetOverallPosition combines; atomic
 * members carry the counts and the result between the threads. ExecuteInline calls the task
 * directly instead.
 */
#include "Threads/CMProgressThread.h"

#include "Threads/CMacProgressThread.h"

#include <utility>

namespace jx {

CMProgressThread::CMProgressThread(int nRows, int nTotalItems, Task task, void* user)
    : CMultithreadProgressDlg(nRows, nullptr), m_nTotalItems(nTotalItems), m_nRows(nRows), m_task(std::move(task)),
      m_pUser(user)
{
    m_pRunner = this;
    for (int i = 0; i < nRows; ++i)
        m_rows.push_back(std::make_unique<CMacProgressThread>(CMacProgressThread::Task(), 1));
}

CMProgressThread::~CMProgressThread()
{
    // The worker's task may still use the rows, so it is joined before they go.
    m_worker.Wait();
    m_rows.clear();
}

int CMProgressThread::Execute()
{
    m_worker.m_pRunner = this;
    m_worker.Start();
    DoModal();
    // The result is final only after the join, even if the dialog has already closed.
    m_worker.Wait();
    return m_nTaskResult;
}

int CMProgressThread::ExecuteInline()
{
    m_nTaskResult = static_cast<int>(m_task(this, m_pUser));
    m_bFinished = true;
    return m_nTaskResult;
}

void CMProgressThread::Worker::Run()
{
    m_pRunner->m_nTaskResult = static_cast<int>(m_pRunner->m_task(m_pRunner, m_pRunner->m_pUser));
    m_pRunner->m_bFinished = true;
}

double CMProgressThread::GetOverallPosition() const
{
    // With 3 of 10 items finished and rows at 0.5 and 0.25, the position is 3.75 / 10 = 0.375.
    double sum = m_nFinishedItems;
    for (const auto& row : m_rows)
        sum += row->m_dPosition;
    // Read once, as the task may change the total between the test and the division.
    const int total = m_nTotalItems;
    // Nothing to divide by: nothing is done yet.
    return total > 0 ? sum / total : 0.0;
}

CProgressInterface* CMProgressThread::GetRow(int i) const { return m_rows.at(static_cast<size_t>(i)).get(); }

void CMProgressThread::ResetRow(int i) { m_rows.at(static_cast<size_t>(i))->Reset(); }

void CMProgressThread::SetTextId(UINT textId)
{
    CString text;
    text.LoadString(textId);
    SetMessage(text);
}

void CMProgressThread::CancelAll()
{
    for (const auto& row : m_rows)
        row->Cancel();
    m_bCancelled = true;
}

} // namespace jx
