// The two playback styles a score document switches on: swing, which plays
// pairs of beamed eighths long-short (2 : 1), and random variation, which
// moves note starts and velocities by small random amounts. Both act on the
// score-linked measures before their note groups render.
#pragma once

#include "CMidiStyle.h"

#include <cstdint>

namespace jx {

class CStyleSwing : public CMidiStyle {
public:
    CStyleSwing() : CMidiStyle(midiGroupSwing) {}
    void RenderBefore(CMidiMeasure& measure) override;
};

class CMidiRandomStyle : public CMidiStyle {
public:
    // The time range in ticks and the velocity range in percent of 127.
    CMidiRandomStyle(std::int32_t timeRange, std::int32_t velocityRange);
    void RenderBefore(CMidiMeasure& measure) override;

    std::int32_t GetTimeRange() const { return m_nTimeRange; }
    std::int32_t GetVelocityRange() const { return m_nVelocityRange; }
    void SetRanges(std::int32_t timeRange, std::int32_t velocityRange)
    {
        m_nTimeRange = timeRange;
        m_nVelocityRange = velocityRange;
    }

private:
    std::int32_t m_nTimeRange;
    std::int32_t m_nVelocityRange;
};

} // namespace jx
