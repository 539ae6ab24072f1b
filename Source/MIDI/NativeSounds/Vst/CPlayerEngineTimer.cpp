/*
 * Turns multimedia timer ticks into block requests. Prepare has to run before Start, which checks
 * its argument against the minimum period read there. Each tick then reaches OnTick, which adds up
 * elapsed clock time and asks the owner for a block once more than a period has gathered. Stop
 * undoes whatever part of Start succeeded.
 */
#include "CPlayerEngineTimer.h"

#include "CPlayerEngine.h"
#include "WinApi/WinApiSystem.h"
#include "WinApi/WinApiTimers.h"

#include <algorithm>

namespace jx {

namespace {

void EngineTimerCallback(UINT_PTR, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<CPlayerEngineTimer*>(user)->OnTick();
}

} // namespace

CPlayerEngineTimer::~CPlayerEngineTimer() { Stop(); }

bool CPlayerEngineTimer::Prepare()
{
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) != MMSYSERR_NOERROR)
        return false;
    m_nMinPeriod = caps.wPeriodMin;
    m_nMaxPeriod = caps.wPeriodMax;
    m_nPeriod = m_nAccumulated = m_nStart = m_nLastTick = m_nDelay = 0;
    return true;
}

bool CPlayerEngineTimer::Start(std::uint32_t period)
{
    if (period < m_nMinPeriod || m_nTimerId != 0)
        return false;
    // A period of 20 with a minimum of 1 gives a delay of 2 and a resolution of 1, about ten ticks
    // a period.
    m_nDelay = std::max(period / 10, m_nMinPeriod);
    if (timeBeginPeriod(period) != TIMERR_NOERROR)
        return false;
    m_nPeriod = period;
    m_nLastTick = m_clock();
    m_nAccumulated = 0;
    m_nResolution = m_nDelay <= 1 ? 1 : m_nDelay / 2;
    m_nTimerId = timeSetEvent(m_nDelay, m_nResolution, &EngineTimerCallback, reinterpret_cast<DWORD_PTR>(this),
                              TIME_PERIODIC);
    if (m_nTimerId == 0) {
        Stop();
        return false;
    }
    return true;
}

bool CPlayerEngineTimer::Stop()
{
    bool stopped = true;
    if (m_nTimerId != 0) {
        stopped = timeKillEvent(m_nTimerId) == MMSYSERR_NOERROR;
        m_nTimerId = 0;
    }
    if (m_nPeriod != 0) {
        // timeEndPeriod stands before the && so that it still runs when killing the timer failed.
        stopped = timeEndPeriod(m_nPeriod) == TIMERR_NOERROR && stopped;
        m_nPeriod = 0;
    }
    return stopped;
}

void CPlayerEngineTimer::OnTick()
{
    const std::uint32_t now = m_clock();
    std::uint32_t elapsed = now - m_nLastTick;
    if (elapsed > now) {
        // The clock wrapped.
        m_nLastTick = 0;
        elapsed = now;
    }
    if (elapsed + m_nAccumulated <= m_nPeriod)
        return;
    // The sound card's clock may run a little slower than this one: once
    // every buffer waits to be played, the block waits for a played buffer
    // instead of being dropped, and no backlog of blocks builds up.
    if (!m_pOwner->HasFreeWaveBuffer()) {
        // Crediting a full period makes the block due at the first later tick that finds a free
        // buffer and at least 1 ms elapsed.
        m_nAccumulated = m_nPeriod;
        m_nLastTick = now;
        return;
    }
    // With a period of 20, 22 ms elapsed and nothing carried leave 2, so the next block is due
    // once more than 18 ms pass.
    m_nAccumulated = elapsed + m_nAccumulated - m_nPeriod;
    m_nLastTick = now;
    m_pOwner->RequestBlock(FramesOf(m_nPeriod), now - m_nStart);
}

} // namespace jx
