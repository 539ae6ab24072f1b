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

// The reflected forms of draw-item, scroll, control-colour and the like go
// through the window-message dispatch, which this layer does not have; only
// commands and notifications are reflected.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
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
    return FALSE;
}

} // namespace jx
