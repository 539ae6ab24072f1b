// Win32 functions the emulation answers with a fixed result and no effect:
// there is no frame default processing, window class, dialog or accelerator
// translation, thread message queue, window scrolling, direct message send
// cursor warping or foreground switching behind them.
#pragma once

#include "WinTypes.h"

namespace jx {

// 0: nothing is processed.
LRESULT DefFrameProcA(HWND handle, HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam);
// 0: nothing is written to the buffer.
int GetClassNameA(HWND handle, LPSTR className, int maxCount);
// 0: the message is left to the caller.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
// 0: nothing is posted.
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// 0: nothing is scrolled and the update rectangle is not written.
int ScrollWindowEx(HWND handle, int dx, int dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT updateRect,
                   UINT flags);
// 0: the message is left to the caller.
int TranslateAcceleratorA(HWND handle, HACCEL table, LPMSG msg);
BOOL TranslateMDISysAccel(HWND mdiClient, LPMSG msg);
// 1: the rectangle is left in dialog units.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// 0: nothing is delivered.
LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
// 0: no window is brought to the foreground.
BOOL SetForegroundWindow(HWND handle);
// 0: the cursor is not moved.
BOOL SetCursorPos(int x, int y);

} // namespace jx
