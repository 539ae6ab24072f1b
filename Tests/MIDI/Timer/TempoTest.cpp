/*
 * Checks the driver's clock arithmetic: the rate in units per second, the conversion between
 * positions and milliseconds, the meter and the click flags. Settings go in as commands through
 * MidiMessage16, and results are read from Driver(), TimeToMs and MsToTime. The rate depends on
 * both units and tempo, so the tests of tempo and meter set the units first and the tempo after
 * them.
 */
#include "DriverCalls.h"
#include "DriverState.h"
#include "RecordingDevices.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using test::RecordingDevices;

// Passed in place of a time, it makes a tempo take effect at once and hold off buffered ones.
constexpr std::uint32_t kImmediate = 0x80000000;

class TempoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingDevices::Register(1);
        RecordingDevices::ResetDriver();
    }
    void TearDown() override { RecordingDevices::ResetDriver(); }

    // The units occupy the upper 16 bits of the 24-bit operand, so 65535 is the largest value that
    // fits.
    static void SetUnitsPerWholeNote(std::uint32_t units) { MidiMessage16(MakeCommand24(0x88, units << 8), 0); }
    static void SetTempo(std::uint32_t tempo, std::uint32_t time) { MidiMessage16(MakeCommand24(0x89, tempo), time); }
};

TEST_F(TempoTest, RateFollowsDivisionTempoAndSpeed)
{
    // The rate is units * 1000000 / (4 * tempo), scaled by p / q. For 480 units and 500000
    // microseconds per quarter note that gives 240, and a speed of 100:50 doubles it to 480.
    struct Case {
        std::uint32_t units, tempo, p, q, rate;
    };
    // Units per whole note are four times the division; from a division of
    // 1074 on the product with a million no longer fits 32 bits.
    for (const Case& c : {Case{480, 500000, 1, 1, 240}, Case{480, 500000, 100, 50, 480}, Case{7680, 500000, 1, 1, 3840},
                          Case{4296, 500000, 1, 1, 2148}, Case{65535, 250000, 1, 1, 65535},
                          Case{7680, 500000, 100, 200, 1920}}) {
        RecordingDevices::ResetDriver();
        SetUnitsPerWholeNote(c.units);
        SetTempo(c.tempo, 0);
        if (c.p != 1)
            MidiMessage16(MakeCommand12(0x9D, c.p, c.q), 0);
        EXPECT_EQ(Driver().rate, c.rate) << c.units << " " << c.p << ":" << c.q;
    }
}

TEST_F(TempoTest, TempoChangeKeepsEarlierPositionsInPlace)
{
    SetUnitsPerWholeNote(480);
    SetTempo(500000, 0);
    EXPECT_EQ(TimeToMs(480), 2000);
    SetTempo(250000, 480);
    EXPECT_EQ(TimeToMs(480), 2000);
    // The first 480 units take 2000 ms at rate 240. The next 480 run at rate 480 and add 1000 ms.
    EXPECT_EQ(TimeToMs(960), 3000);
    EXPECT_EQ(MsToTime(3000), 960);
}

TEST_F(TempoTest, SpeedFactorKeepsTheTempo)
{
    SetUnitsPerWholeNote(480);
    SetTempo(500000, 0);
    // A value as small as 2 is taken as a divisor of the speed and not as a tempo: the rate
    // halves, while tempo4 stays at 4 * 500000.
    MidiMessage16(MakeCommand24(0x89, 2), 0);
    EXPECT_EQ(Driver().rate, 120u);
    EXPECT_EQ(Driver().tempo4, 2000000u);
}

TEST_F(TempoTest, ImmediateTempoHoldsBufferedTemposUntilReleased)
{
    SetUnitsPerWholeNote(480);
    SetTempo(500000, kImmediate);
    EXPECT_EQ(Driver().tempoOverride, 1);
    EXPECT_EQ(Driver().rate, 240u);
    SetTempo(250000, 0);
    EXPECT_EQ(Driver().rate, 240u);
    MidiMessage16(0x98000000, 0);
    EXPECT_EQ(Driver().tempoOverride, 0);
    // The tempo is sent again after the release, and this time it is accepted.
    SetTempo(250000, 0);
    EXPECT_EQ(Driver().rate, 480u);
}

TEST_F(TempoTest, TempoThatStopsTheClockIsIgnored)
{
    SetUnitsPerWholeNote(480);
    SetTempo(500000, 0);
    // With 0 units any tempo would give rate 0, so the tempo that follows is dropped and the
    // earlier values stay.
    SetUnitsPerWholeNote(0);
    SetTempo(400000, 0);
    EXPECT_EQ(Driver().rate, 240u);
    EXPECT_EQ(Driver().tempo4, 2000000u);
}

TEST_F(TempoTest, MeterSetsUnitsPerMeasureAndClickIntervals)
{
    SetUnitsPerWholeNote(480);
    SetTempo(500000, 0);
    // The denominator is sent as a power of two: 3 means 2^3 = 8. A 3/8 measure is 480 * 3 / 8 =
    // 180 units, or 750 ms at rate 240, and a beat is a third of that.
    MidiMessage16(MakeCommand24(0x93, 3 << 16 | 3 << 8), 0);
    EXPECT_EQ(Driver().numerator, 3);
    EXPECT_EQ(Driver().denominator, 8);
    EXPECT_EQ(Driver().unitsPerMeasure, 180u);
    EXPECT_EQ(Driver().measureInterval, 750u);
    EXPECT_EQ(Driver().beatInterval, 250u);
}

TEST_F(TempoTest, ClockFlagsChangeOnlyUnderTheUpdateMask)
{
    // The mask admits kBeatClicks alone, so the accent flag in the next command is ignored. Using
    // the mask also sets it back to 0.
    MidiMessage16(MakeCommand24(0x91, kBeatClicks << 8), 0);
    MidiMessage16(MakeCommand24(0x92, (kBeatClicks | kAccentMeasure) << 8), 0);
    EXPECT_EQ(Driver().clockFlags, kBeatClicks);
    EXPECT_EQ(Driver().flagUpdateMask, 0);
}

} // namespace
} // namespace jx
