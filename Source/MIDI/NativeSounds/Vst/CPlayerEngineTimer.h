// The engine's block clock: a multimedia timer that fires several times a
// period and asks for a block each time a period's worth of the multimedia
// clock has passed, carrying the remainder over so that blocks follow the
// clock rather than the timer's ticks. While the wave output has no free
// buffer, blocks follow the buffers it plays instead.
#pragma once

#include "WinApi/WinApiSystem.h"

#include <cstdint>

namespace jx {

class CPlayerEngine;

class CPlayerEngineTimer {
public:
    using Clock = DWORD (*)();

    explicit CPlayerEngineTimer(CPlayerEngine* owner) : m_pOwner(owner) {}
    virtual ~CPlayerEngineTimer();
    CPlayerEngineTimer(const CPlayerEngineTimer&) = delete;
    CPlayerEngineTimer& operator=(const CPlayerEngineTimer&) = delete;

    // Reads the timer's period range and clears the state; false when the
    // range cannot be had.
    bool Prepare();
    // Fires every max(period / 10, minimum period) ms; false for a period
    // below the minimum or when the timer does not start.
    bool Start(std::uint32_t period);
    // Kills the timer and ends its period; true when both succeeded.
    bool Stop();
    // One timer tick: posts a block when a period has passed.
    virtual void OnTick();

    // The engine's clock in ms.
    std::uint32_t Now() const { return m_clock() - m_nStart; }
    // Tests read another clock than timeGetTime.
    void SetClock(Clock clock) { m_clock = clock; }

    std::uint32_t GetPeriod() const { return m_nPeriod; }
    std::uint32_t GetDelay() const { return m_nDelay; }
    std::uint32_t GetResolution() const { return m_nResolution; }
    std::uint32_t GetMinPeriod() const { return m_nMinPeriod; }
    bool IsStarted() const { return m_nTimerId != 0; }
    // Frames of one block of that period at 44100 Hz.
    static std::uint32_t FramesOf(std::uint32_t period) { return period * 44100 / 1000; }

private:
    CPlayerEngine* m_pOwner;
    Clock m_clock = &timeGetTime;
    UINT_PTR m_nTimerId = 0;
    std::uint32_t m_nMinPeriod = 0;
    std::uint32_t m_nMaxPeriod = 0;
    std::uint32_t m_nPeriod = 0;
    std::uint32_t m_nAccumulated = 0;
    std::uint32_t m_nStart = 0;
    std::uint32_t m_nLastTick = 0;
    std::uint32_t m_nDelay = 0;
    std::uint32_t m_nResolution = 0;
};

} // namespace jx
