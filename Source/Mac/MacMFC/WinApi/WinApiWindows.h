// The Win32 window functions over Qt widgets. A window handle is a pointer to
// a Qt object; the values -2, -1, 0 and 1 (null and the special insert-after
// values) are never windows. A widget whose "WPID" property holds a ControlID
// is a control; every other object, and a widget of kind "View", is a window.
// These functions only read the bindings and properties that window objects
// put on their widgets; they never create or own widgets.
#pragma once

#include "WinTypes.h"

class QWidget;

namespace jx {

struct ControlID;

// ---- Handle tests and shared operations --------------------------------------

// TRUE for -2, -1, 0 and 1, which must never be dereferenced.
bool IsSpecialHandle(const void* handle);
// The widget behind a handle; null for special handles and plain objects.
QWidget* AsWidget(HWND handle);
bool IsControlHandle(HWND handle);
bool IsWindowHandle(HWND handle);

// The widget itself when it is a QMdiSubWindow, else its nearest ancestor
// that is one, else null.
QWidget* GetEnclosingMdiSubWindow(QWidget* widget);

// Stores `count` bytes as the named property; answers 0.
int SetBytesProperty(HWND object, const char* name, const void* bytes, int count);

// ---- Window functions ----------------------------------------------------------

BOOL BringWindowToTop(HWND handle);
HWND GetActiveWindow();
HWND GetFocus();
HWND SetFocus(HWND handle);
HWND GetLastActivePopup(HWND handle);
HWND GetParent(HWND handle);
HWND GetTopWindow(HWND handle);

inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND handle, UINT command);
HWND GetNextWindow(HWND handle, UINT command);

BOOL IsChild(HWND parent, HWND child);
BOOL IsWindow(HWND handle);
BOOL IsWindowEnabled(HWND handle);
// TRUE when the window was disabled before.
BOOL EnableWindow(HWND handle, BOOL enable);
// Schedules a window or control for deletion by the event loop.
BOOL DestroyWindow(HWND handle);
void ShowWidget(HWND handle);
void HideWidget(HWND handle);

// The frame rectangle in screen coordinates.
BOOL GetWindowRect(HWND handle, LPRECT rect);
// Places the frame (content plus window frame) on the rectangle.
BOOL MoveWindow(HWND handle, const RECT& rect);
// Through the window objects bound to the two handles; 0 when either (a
// non-null insert-after handle included) has none.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

LONG GetWindowLongA(HWND handle, int index);
// Answers the previous value as GetWindowLongA reads it.
LONG SetWindowLongA(HWND handle, int index, LONG value);
// New style := (old without `remove`) | `add` for GWL_STYLE or GWL_EXSTYLE;
// FALSE when that changes nothing, else it is stored and TRUE.
BOOL ModifyStyleEx(HWND handle, int index, DWORD remove, DWORD add);

// The first descendant control with the id, trying the control kinds in a
// fixed order; null (with a warning) when there is none.
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND handle);

// Scroll positions of a handle that is a Qt slider; the bar is not used.
int GetScrollPos(HWND handle, int bar);
int SetScrollPos(HWND handle, int bar, int position, BOOL redraw);
BOOL GetScrollRange(HWND handle, int bar, int* minimum, int* maximum);
BOOL ShowScrollBar(HWND handle, int bar, BOOL show);

BOOL GetCursorPos(LPPOINT point);

// Bit 15 while Shift or Control is down; bit 0 while caps lock is on (as the
// caps-lock provider answers). Every other key, Alt and the mouse buttons
// included, reads 0.
SHORT GetKeyState(int virtualKey);
BOOL ReleaseCapture();
BOOL MessageBeep(UINT type);
// How many beeps MessageBeep has sounded: the one trace a refused keystroke
// leaves.
unsigned GetMessageBeepCount();

// A window-modal Qt message box with the icon and buttons of `type`;
// answers the Win32 code of the button pressed (0 when closed otherwise).
int MessageBoxA(HWND parent, const char* text, const char* caption, UINT type);

} // namespace jx
