#include "AfxState.h"

namespace jx {

namespace {

// Constant-initialised, so they are ready before any static constructor
// that might look at them.
constinit AFX_MODULE_STATE g_moduleState;
constinit _AFX_THREAD_STATE g_threadState;

} // namespace

AFX_MODULE_STATE* AfxGetModuleState() { return &g_moduleState; }
_AFX_THREAD_STATE* AfxGetThreadState() { return &g_threadState; }

CWnd* AfxGetMainWnd() { return g_moduleState.m_pMainWnd; }
CWinApp* AfxGetApp() { return g_moduleState.m_pCurrentWinApp; }
CWinThread* AfxGetThread() { return g_moduleState.m_pCurrentWinThread; }

} // namespace jx
