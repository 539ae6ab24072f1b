#include "Threads/CWinThread.h"

#include "AfxState.h"
#include "CFrameWnd.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "MessageMap.h"
#include "WinApi/NotImplemented.h"

#include <QApplication>

namespace jx {

namespace {

// The place the thread layer's notices name: it has no message loop of its
// own, the Qt event loop stands in for it.
constexpr const char* kWinThreadSource = "Source/Mac/MacMFC/Threads/WinThread";
constexpr UINT kIdleUpdateCmdUIMessage = 0x363;

} // namespace

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread()
{
    WarnNotImplemented(kWinThreadSource, 57);
}

CWinThread::~CWinThread()
{
    WarnNotImplemented("tags: event loop message timer", kWinThreadSource, 82);
}

void CWinThread::InstallEventHooks() {}

int CWinThread::Run()
{
    QApplication::exec();
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // Another thread than the application's takes its own thread messages
    // first; the application's are offered inside.
    if (pMsg != nullptr && pMsg->hwnd == nullptr && static_cast<CWinThread*>(AfxGetApp()) != this &&
        DispatchThreadMessageEx(pMsg) != 0)
        return TRUE;
    return AfxInternalPreTranslateMessage(pMsg);
}

BOOL AfxInternalPreTranslateMessage(MSG* msg)
{
    if (msg == nullptr)
        return FALSE;
    CWinThread* app = AfxGetApp();
    if (app != nullptr && msg->hwnd == nullptr && app->DispatchThreadMessageEx(msg) != 0)
        return TRUE;
    CWnd* main = app != nullptr ? app->GetMainWnd() : AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(main != nullptr ? main->GetSafeHwnd() : nullptr, msg))
        return TRUE;
    // A window outside the main window's tree (a top-level window or a
    // modeless dialog) still gets the main window's accelerators.
    if (main != nullptr && msg->hwnd != nullptr)
        if (CWnd* window = CWnd::FromHandle(msg->hwnd); window != nullptr && window->GetTopLevelParent() != main)
            return main->PreTranslateMessage(msg);
    return FALSE;
}

LRESULT CWinThread::DispatchThreadMessageEx(MSG* pMsg)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* entry = pMsg->message < WM_REGISTERED_MESSAGE
                                            ? AfxFindMessageEntry(map->lpEntries, pMsg->message, 0, 0)
                                            : AfxFindRegisteredMessageEntry(map->lpEntries, pMsg->message);
        if (entry != nullptr) {
            LRESULT result = 0;
            AfxCallWndMsg(entry, this, pMsg->wParam, pMsg->lParam, &result);
            return result;
        }
    }
    return 0;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount > 0)
        return FALSE;
    const auto update = [](CWnd* window) {
        window->WindowProc(kIdleUpdateCmdUIMessage, TRUE, 0);
        window->SendMessageToDescendants(kIdleUpdateCmdUIMessage, TRUE, 0);
    };
    if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr)
        update(m_pMainWnd);
    // The other frames that are showing or about to show.
    for (CFrameWnd* frame = AfxGetModuleState()->m_pFirstFrameWnd; frame != nullptr; frame = frame->m_pNextFrameWnd) {
        if (frame != m_pMainWnd && frame->GetSafeHwnd() != nullptr
            && (frame->IsWindowVisible() || frame->m_nShowDelay >= 0))
            update(frame);
    }
    return lCount < 0;
}

CWnd* CWinThread::GetMainWnd()
{
    if (m_pActiveWnd != nullptr)
        return m_pActiveWnd;
    if (m_pMainWnd != nullptr)
        return m_pMainWnd;
    return CWnd::GetActiveWindow();
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

} // namespace jx
