// The thread and command-target base of the application object. Its idle
// step drives the frames' command updates; Run is the Qt event loop.
#pragma once

#include "CCmdTarget.h"

namespace jx {

class CException;
class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread();
    ~CWinThread() override;

    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Installs the application's Qt event filters (the application installs
    // its desktop file-open filter); called from InitInstance.
    virtual void InstallEventHooks();

    virtual BOOL InitInstance() { return FALSE; }
    // Runs the Qt event loop; TRUE when it ends.
    virtual int Run();
    // A message without window goes to the thread's own message map first
    // (the application's is asked by AfxInternalPreTranslateMessage), then
    // AfxInternalPreTranslateMessage.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage() { return FALSE; }
    // Count 0 or less: sends the idle update to the main window and the
    // other frames; TRUE only for a negative count.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg) { return FALSE; }
    virtual int ExitInstance() { return 0; }
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) { return 0; }
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg) { return FALSE; }
    // The active window, else the main window, else the window of Qt's
    // active window.
    virtual CWnd* GetMainWnd();
    // Deletes the object when m_bAutoDelete is set.
    virtual void Delete();

    // Walks the thread's message maps for a message without window; the
    // matched handler's result, 0 when none matches.
    LRESULT DispatchThreadMessageEx(MSG* pMsg);

    CWnd* m_pMainWnd = nullptr;     // Run enters the event loop only when set
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
};

// The application's thread messages (a message without window) first, then
// the pre-translation handlers from the target window up to the main window,
// then, for a window whose top-level parent is not the main window, the main
// window's own pre-translation. TRUE when one of them took the message.
BOOL AfxInternalPreTranslateMessage(MSG* msg);

} // namespace jx
