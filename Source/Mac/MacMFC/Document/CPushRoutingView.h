// Scope record that makes a view the thread's routing view while it forwards
// a command to its document; the previous view and record come back at its
// end.
#pragma once

#include "AfxState.h"

namespace jx {

class CPushRoutingView {
public:
    // A null thread state makes a record that changes nothing.
    explicit CPushRoutingView(CView* view, _AFX_THREAD_STATE* threadState = AfxGetThreadState())
        : m_pThreadState(threadState)
    {
        if (m_pThreadState == nullptr)
            return;
        m_pOldRoutingView = m_pThreadState->m_pRoutingView;
        m_pOldPushRoutingView = m_pThreadState->m_pPushRoutingView;
        m_pThreadState->m_pRoutingView = view;
        m_pThreadState->m_pPushRoutingView = this;
    }
    ~CPushRoutingView()
    {
        if (m_pThreadState == nullptr)
            return;
        m_pThreadState->m_pRoutingView = m_pOldRoutingView;
        m_pThreadState->m_pPushRoutingView = m_pOldPushRoutingView;
    }

    CPushRoutingView(const CPushRoutingView&) = delete;
    CPushRoutingView& operator=(const CPushRoutingView&) = delete;

private:
    CView* m_pOldRoutingView = nullptr;
    CPushRoutingView* m_pOldPushRoutingView = nullptr;
    _AFX_THREAD_STATE* m_pThreadState;
};

} // namespace jx
