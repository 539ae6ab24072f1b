/*
 * Handles clicks on dead areas, activation changes, open combo boxes and style edits through
 * Win32-style window calls. Nothing is stored here: the decisions rest on the focus, parents and
 * styles found at the time of the call. Where a condition is not met, the functions return early
 * without sending a message or changing a window.
 */
#include "AfxWindowHelpers.h"

#include "CWnd.h"
#include "WinApi/WinApiFixedBodies.h"
#include "WinApi/WinApiWindows.h"

#include <QComboBox>

#include <string_view>

namespace jx {

BOOL AfxHandleSetCursor(CWnd* window, short hitTest, UINT message)
{
    // Only button presses pass, so merely moving the mouse over a dead area never changes the
    // foreground window.
    if (window == nullptr || hitTest != HTERROR ||
        (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN && message != WM_MBUTTONDOWN))
        return FALSE;
    CWnd* top = window->GetTopLevelParent();
    if (top == nullptr)
        return FALSE;
    // The foreground window is the window of the active top-level widget.
    CWnd* popup = top->GetLastActivePopup();
    if (popup == nullptr || popup == CWnd::FromHandle(GetActiveWindow()) || !popup->IsWindowEnabled())
        return FALSE;
    SetForegroundWindow(popup->m_hWnd);
    return TRUE;
}

void AfxHandleActivate(CWnd* window, WPARAM state, CWnd* other)
{
    if (window == nullptr || (window->GetStyle() & WS_CHILD) != 0)
        return;
    CWnd* top = window->GetTopLevelParent();
    // Two windows under one top-level parent share its activation, so a move between them sends
    // nothing. A null `other` skips this test.
    if (other != nullptr && top == other->GetTopLevelParent())
        return;
    SendMessage(top != nullptr ? top->m_hWnd : nullptr, WM_ACTIVATETOPLEVEL, state,
                reinterpret_cast<LPARAM>(other != nullptr ? other->m_hWnd : nullptr));
}

void AfxCancelModes(HWND receiver)
{
    if ((static_cast<DWORD>(GetWindowLongA(receiver, GWL_STYLE)) & WS_CHILD) != 0 && GetParent(receiver) == nullptr)
        return;
    HWND focus = GetFocus();
    if (focus == nullptr)
        return;
    // The focus may be on the combo box itself or on a direct child such as its edit field, so one
    // step up is tried; deeper descendants are not recognised.
    HWND combo = qobject_cast<QComboBox*>(focus) != nullptr ? focus : GetParent(focus);
    if (combo == nullptr || combo == receiver || qobject_cast<QComboBox*>(combo) == nullptr)
        return;
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

BOOL AfxModifyStyle(HWND handle, int index, DWORD remove, DWORD add, UINT flags)
{
    const auto old = static_cast<DWORD>(GetWindowLongA(handle, index));
    // Removal comes before addition, so a bit in both masks ends up set. With old 0x5, remove 0x4
    // and add 0x2 the result is 0x3.
    const DWORD style = (old & ~remove) | add;
    if (style == old)
        return FALSE;
    SetWindowLongA(handle, index, static_cast<LONG>(style));
    if (flags != 0)
        SetWindowPos(handle, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL AfxCompareClassName(HWND handle, LPCTSTR className)
{
    char name[64] = {};
    GetClassNameA(handle, name, static_cast<int>(sizeof name));
    // The zeroed buffer reads as an empty name if nothing is written to it, and that is rejected
    // even when className is empty too.
    return className != nullptr && name[0] != '\0' && std::string_view(name) == className;
}

LPCTSTR AfxRegisterWndClass(UINT /*classStyle*/, HCURSOR /*cursor*/, HBRUSH /*background*/, HICON /*icon*/)
{
    return "";
}

} // namespace jx
