// The process-wide records of the class library: the module state (main
// window and application) and the thread state of the window layer. Both
// belong to the user-interface thread and are not guarded.
#pragma once

#include "WinTypes.h"

namespace jx {

class CWnd;
class CWinApp;
class CWinThread;
class CFrameWnd;
class CView;
class CPushRoutingFrame;
class CPushRoutingView;

struct AFX_MODULE_STATE {
    CWnd* m_pMainWnd = nullptr;                 // stored by the main window as it is built
    // Set by the application object while it lives: the whole object and its
    // thread part.
    CWinApp* m_pCurrentWinApp = nullptr;
    CWinThread* m_pCurrentWinThread = nullptr;
    // Head of the list of live frames, linked through m_pNextFrameWnd.
    CFrameWnd* m_pFirstFrameWnd = nullptr;
};

// What the window layer keeps between messages: the frame and view that
// commands are routed through (with the scope records that set them), and
// the last mouse message and cursor position of its idle test.
struct _AFX_THREAD_STATE {
    CFrameWnd* m_pRoutingFrame = nullptr;
    CPushRoutingFrame* m_pPushRoutingFrame = nullptr;
    CView* m_pRoutingView = nullptr;
    CPushRoutingView* m_pPushRoutingView = nullptr;
    UINT m_nMsgLast = 0;
    POINT m_ptCursorLast = {0, 0};
};

AFX_MODULE_STATE* AfxGetModuleState();
_AFX_THREAD_STATE* AfxGetThreadState();

// The main window, application and its thread part; null until they exist.
CWnd* AfxGetMainWnd();
CWinApp* AfxGetApp();
CWinThread* AfxGetThread();

} // namespace jx
