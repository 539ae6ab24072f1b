// The two playback styles a score document switches on: swing, which plays
// pairs of beamed eighths long-short (2 : 1), and random variation, which
// moves note starts and velocities by small random amounts. Both act on the
// score-linked measures before their note groups render.
#pragma once

#include "CMidiStyle.h"

#include <cstdint>
#include <functional>

namespace jx {

class CStyleSwing : public CMidiStyle {
public:
    CStyleSwing() : CMidiStyle(midiGroupSwing) {}
    void RenderBefore(CMidiMeasure& measure) override;
    // A pair may span the bar line: the neighbour measure it reaches is
    // rendered again too.
    void OnMeasureChanged(CMidiMeasure& measure) override;
};

class CMidiRandomStyle : public CMidiStyle {
public:
    // Whole numbers from 0 to 32767, uniformly distributed.
    using Draw = std::function<int()>;

    // The time range in ticks and the velocity range in percent of 127;
    // the style's own generator is seeded from the clock.
    CMidiRandomStyle(std::int32_t timeRange, std::int32_t velocityRange);
    // With the values drawn from the given source (a seeded generator, or a
    // fixed sequence in tests).
    CMidiRandomStyle(std::int32_t timeRange, std::int32_t velocityRange, Draw draw);

    // A generator of its own, seeded: the same seed draws the same values.
    static Draw SeededDraw(std::uint32_t seed);

    void RenderBefore(CMidiMeasure& measure) override;
    void OnMeasureChanged(CMidiMeasure& measure) override;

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
    Draw m_draw;
};

} // namespace jx
