// The small interface shared by window timers and multimedia timers.
#pragma once

#include "WinTypes.h"

namespace jx {

class CMacTimer {
public:
    virtual ~CMacTimer() = default;

    // Starts ticking: the first tick `initial` milliseconds from now, then
    // one every `period` milliseconds. TRUE when the timer runs (the
    // multimedia timer answers only after it has stopped again).
    virtual bool Start(UINT initial, UINT period) = 0;
    virtual bool Stop() = 0;
    // One tick.
    virtual void Fire() = 0;
};

} // namespace jx
