/*
 * Answers Win32 calls that have no working counterpart here with constants, ignoring their
 * arguments. Zero reports that nothing was done; MapDialogRect alone answers 1, so its callers see
 * success and carry on with their unchanged rectangle.
 */
#include "WinApi/WinApiFixedBodies.h"

namespace jx {

LRESULT DefFrameProcA(HWND, HWND, UINT, WPARAM, LPARAM) { return 0; }

int GetClassNameA(HWND, LPSTR, int) { return 0; }

BOOL IsDialogMessageA(HWND, LPMSG) { return 0; }

BOOL PostThreadMessageA(DWORD, UINT, WPARAM, LPARAM) { return 0; }

int ScrollWindowEx(HWND, int, int, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) { return 0; }

int TranslateAcceleratorA(HWND, HACCEL, LPMSG) { return 0; }

BOOL TranslateMDISysAccel(HWND, LPMSG) { return 0; }

BOOL MapDialogRect(HWND, LPRECT) { return 1; }

LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }

BOOL SetCursorPos(int, int) { return 0; }

BOOL SetForegroundWindow(HWND) { return 0; }

} // namespace jx
