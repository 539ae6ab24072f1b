// How a window takes WM_COMMAND and WM_NOTIFY: reflection to the sending
// control first, then the command routing of OnCmdMsg.
#include "CWnd.h"

#include "CTestCmdUI.h"
#include "ControlID.h"
#include "MessageMap.h"

namespace jx {

namespace {

constexpr int kUpdateCode = -1;
constexpr UINT kReflectedNotify = WM_REFLECT_BASE + WM_NOTIFY;
constexpr UINT kReflectedCommand = WM_REFLECT_BASE + WM_COMMAND;

} // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (lParam == 0) {
        if (id == 0)
            return FALSE;
        // A command its update handler leaves disabled is consumed unrun.
        CTestCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, kUpdateCode, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        return OnCmdMsg(id, 0, nullptr, nullptr);
    }
    CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam));
    if (control == nullptr)
        return FALSE;
    if (control->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
        return TRUE;
    if (id == 0)
        return FALSE;
    return OnCmdMsg(id, static_cast<int>(code), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr)
        return FALSE;
    ControlID sender;
    const UINT id = GetControlID(header->hwndFrom, sender) == 0 ? LOWORD(static_cast<UINT>(sender.id)) : 0;
    const UINT code = LOWORD(header->code);
    if (OnChildNotify(WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    AFX_NOTIFY notify{result, header};
    return OnCmdMsg(id, static_cast<int>(MAKELONG(code, WM_NOTIFY)), &notify, nullptr);
}

namespace {

bool IsReflectedWindowMessage(UINT message)
{
    return (message >= WM_DRAWITEM && message <= WM_CHARTOITEM) || message == WM_COMPAREITEM ||
           message == WM_HSCROLL || message == WM_VSCROLL || message == WM_PARENTNOTIFY;
}

} // namespace

// Messages a control's parent hands back to the control: owner-draw, scroll
// and parent-notify messages go through the control's message map under
// their reflected numbers, notifications and commands through its own
// reflected entries (not the routing of views and frames), control colours
// through its reflected control-colour entry.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (IsReflectedWindowMessage(message))
        return OnWndMsg(message + WM_REFLECT_BASE, wParam, lParam, result);
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header == nullptr)
            return FALSE;
        AFX_NOTIFY notify{result, header};
        const UINT code = MAKELONG(LOWORD(header->code), kReflectedNotify);
        return CCmdTarget::OnCmdMsg(0, static_cast<int>(code), &notify, nullptr);
    }
    if (message == WM_COMMAND) {
        const UINT code = MAKELONG(HIWORD(wParam), kReflectedCommand);
        if (!CCmdTarget::OnCmdMsg(0, static_cast<int>(code), nullptr, nullptr))
            return FALSE;
        if (result != nullptr)
            *result = 1;
        return TRUE;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        AFX_CTLCOLOR record{nullptr, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
        // A caller that wants no result still needs one to tell "no brush".
        LRESULT brush = 0;
        LRESULT* target = result != nullptr ? result : &brush;
        *target = 0;
        const BOOL handled = OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&record), target);
        return *target != 0 ? handled : FALSE;
    }
    return FALSE;
}

} // namespace jx
