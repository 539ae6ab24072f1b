/*
 * Hands out multimedia timers as ids that are really object pointers: the id owns the timer from
 * timeSetEvent until timeKillEvent. The period calls keep no state and only test the range.
 */
#include "WinApi/WinApiTimers.h"

#include "CMultimediaTimer.h"
#include "WinApi/WinApiSystem.h"

#include <memory>

namespace jx {

UINT_PTR timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    auto timer = std::make_unique<CMultimediaTimer>();
    if (!timer->Setup(delay, resolution, callback, user, flags))
        return 0;
    // Ownership passes to the id; until here a failed Setup frees the timer.
    return reinterpret_cast<UINT_PTR>(timer.release());
}

MMRESULT timeKillEvent(UINT_PTR timerID)
{
    if (timerID == 0)
        return MMSYSERR_INVALPARAM;
    // The id is not checked, so it must come from timeSetEvent and be killed once.
    delete reinterpret_cast<CMultimediaTimer*>(timerID);
    return MMSYSERR_NOERROR;
}

namespace {

bool IsTimerPeriodOffered(UINT period)
{
    TIMECAPS caps{};
    return timeGetDevCaps(&caps, sizeof caps) == MMSYSERR_NOERROR && period >= caps.wPeriodMin &&
           period <= caps.wPeriodMax;
}

} // namespace

MMRESULT timeBeginPeriod(UINT period) { return IsTimerPeriodOffered(period) ? TIMERR_NOERROR : TIMERR_NOCANDO; }

MMRESULT timeEndPeriod(UINT period) { return IsTimerPeriodOffered(period) ? TIMERR_NOERROR : TIMERR_NOCANDO; }

} // namespace jx
