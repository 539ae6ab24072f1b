// The Win32 system functions: screen work area, system colours, clocks,
// integer scaling, string resources, the executable's name and the
// multimedia clock.
#pragma once

#include "WinApi/MultimediaTypes.h"

namespace jx {

inline constexpr UINT SPI_GETWORKAREA = 48;

// Only SPI_GETWORKAREA with a RECT and flags 0: the work area of the first
// screen; TRUE. Anything else: FALSE.
BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT flags);

inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_3DLIGHT = 22;

// The program's fixed colours; 0 for every index without one.
COLORREF GetSysColor(int index);

// Milliseconds since the first call in the process (which answers 0), on the
// monotonic clock; wraps after 49.7 days.
DWORD GetTickCount();
// Blocks the calling thread for that many milliseconds of monotonic time.
void Sleep(DWORD milliseconds);

// a × b / c rounded to the nearest integer, halves away from zero; -1 when c
// is 0 or the result does not fit 32 bits.
int MulDiv(int a, int b, int c);

// The text-table entry into `buffer`: at most size - 1 bytes and a zero.
// Returns the bytes copied; 0, buffer untouched, when the text cannot be had
// or there is no room.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// The path of the running executable into `buffer`: at most size - 1 bytes
// and a zero. Returns the bytes copied; 0 when there is no room, or with an
// empty text when the path cannot be had. The module is not used.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// The monotonic clock in milliseconds.
DWORD timeGetTime();
// Fills a minimum period of 10 ms and no maximum; the multimedia timers do
// not ask the system, so this also warns that it is not implemented.
MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);

} // namespace jx
