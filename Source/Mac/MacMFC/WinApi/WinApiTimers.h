// The Win32 multimedia timers: periodic callbacks on a thread of their own.
#pragma once

#include "WinApi/MultimediaTypes.h"

namespace jx {

// What a multimedia timer calls on each tick: (timer id, 0, user value, 0, 0).
// The id is the timer object, hence pointer-sized.
using LPTIMECALLBACK = void (*)(UINT_PTR timerID, UINT message, DWORD_PTR user, DWORD_PTR param1, DWORD_PTR param2);

// Timer modes; only periodic timers are offered.
inline constexpr UINT TIME_ONESHOT = 0;
inline constexpr UINT TIME_PERIODIC = 1;

// Calls `callback` every `delay` milliseconds, the first time one delay from
// now, on the timer's own thread. The resolution is not used. Returns the
// timer's id, 0 when the timer does not start (any mode but TIME_PERIODIC).
UINT_PTR timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Stops the timer, waits for a running callback to return and frees the
// timer. MMSYSERR_INVALPARAM for a null id. Must not be called from the
// timer's own callback.
MMRESULT timeKillEvent(UINT_PTR timerID);

inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

// Asks for a timer resolution of that many milliseconds and gives it back.
// The timers here always fire on their own deadlines, so only the range is
// checked: a period below the 10 ms timeGetDevCaps reports, TIMERR_NOCANDO.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

} // namespace jx
