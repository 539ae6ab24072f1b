// Scope record that makes a frame the thread's routing frame while a command
// is routed through it; the previous frame and record come back at its end.
#pragma once

#include "AfxState.h"

namespace jx {

class CPushRoutingFrame {
public:
    // A null thread state makes a record that changes nothing.
    explicit CPushRoutingFrame(CFrameWnd* frame, _AFX_THREAD_STATE* threadState = AfxGetThreadState())
        : m_pThreadState(threadState)
    {
        if (m_pThreadState == nullptr)
            return;
        m_pOldRoutingFrame = m_pThreadState->m_pRoutingFrame;
        m_pOldPushRoutingFrame = m_pThreadState->m_pPushRoutingFrame;
        m_pThreadState->m_pRoutingFrame = frame;
        m_pThreadState->m_pPushRoutingFrame = this;
    }
    ~CPushRoutingFrame()
    {
        if (m_pThreadState == nullptr)
            return;
        m_pThreadState->m_pRoutingFrame = m_pOldRoutingFrame;
        m_pThreadState->m_pPushRoutingFrame = m_pOldPushRoutingFrame;
    }

    CPushRoutingFrame(const CPushRoutingFrame&) = delete;
    CPushRoutingFrame& operator=(const CPushRoutingFrame&) = delete;

private:
    CFrameWnd* m_pOldRoutingFrame = nullptr;
    CPushRoutingFrame* m_pOldPushRoutingFrame = nullptr;
    _AFX_THREAD_STATE* m_pThreadState;
};

} // namespace jx
