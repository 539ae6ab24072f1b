// Helpers of the window layer that frames, views and dialogs share: cursor
// and activation handling, dropping open combo boxes, style changes and the
// window-class stand-ins.
#pragma once

#include "WinTypes.h"

namespace jx {

class CWnd;

// The message that closes a combo box's list.
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;

// A click (left, right or middle button) that hit nothing brings the
// top-level parent's last active popup to the foreground when it is
// enabled and not already there; TRUE when it did.
BOOL AfxHandleSetCursor(CWnd* window, short hitTest, UINT message);
// Tells the window's top-level parent that activation moved to or from
// another top-level window; child windows tell nothing.
void AfxHandleActivate(CWnd* window, WPARAM state, CWnd* other);
// Closes the list of a combo box that holds the focus, unless it is the
// receiver itself.
void AfxCancelModes(HWND receiver);
// New style := (old without `remove`) | `add` at the style index; FALSE when
// that changes nothing. Otherwise it is stored and, with non-zero flags,
// SetWindowPos is called with them and no move, size, z-order or activation.
BOOL AfxModifyStyle(HWND handle, int index, DWORD remove, DWORD add, UINT flags);
// Widgets have no window-class names, so no name ever matches.
BOOL AfxCompareClassName(HWND handle, LPCTSTR className);
// There are no window classes: the name is empty, and window creation takes
// it as it takes any name.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

} // namespace jx
