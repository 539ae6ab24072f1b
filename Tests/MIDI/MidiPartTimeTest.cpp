// Ticks to measure/beat positions and back, and their text forms.
#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"
#include "Support/MidiFixture.h"

#include <QElapsedTimer>

namespace jx::test {
namespace {

using MidiPartTime = MidiFixture;

// A 4/4 measure is 480 ticks here and a beat 120, and measure and beat count from zero. Tick 1439
// is therefore measure 2, beat 3, rest 119: 960 + 360 + 119.
TEST_F(MidiPartTime, ConvertsTicksOverOneColumnOfThreeMeasures)
{
    CMidiPart& part = AddPart({{4, 4, 3}});
    const struct {
        std::int64_t tick;
        int measure, beat, rest;
    } cases[] = {
        {0, 0, 0, 0}, {479, 0, 3, 119}, {480, 1, 0, 0}, {1439, 2, 3, 119},
        {1500, 3, 0, 60},   // past the end the last length continues
    };
    for (const auto& c : cases) {
        int measure = -1, beat = -1, rest = -1;
        part.TimeToMeasureBeat(c.tick, measure, beat, rest);
        EXPECT_EQ(measure, c.measure) << c.tick;
        EXPECT_EQ(beat, c.beat) << c.tick;
        EXPECT_EQ(rest, c.rest) << c.tick;
        // The way back is checked only for ticks inside the three measures, which end at 1440.
        if (c.tick < 1440)
            EXPECT_EQ(part.MeasureBeatToTime(c.measure, c.beat, c.rest), c.tick);
    }
    // 480 for measure 1 plus five beats of 120 gives 1080. A measure past the end goes on at 480
    // each, and a negative measure gives tick 0.
    EXPECT_EQ(part.MeasureBeatToTime(1, 5, 0), 1080) << "beat 5 carries into the next measure";
    EXPECT_EQ(part.MeasureBeatToTime(5, 0, 0), 2400);
    EXPECT_EQ(part.MeasureBeatToTime(-1, 0, 0), 0);
}

TEST_F(MidiPartTime, BeatsCarryIntoAMeasureOfAnotherMeter)
{
    // The 3/4 measure takes 360 ticks, so measure 1 starts at 360 and its beat 3 lies at 720.
    CMidiPart& part = AddPart({{3, 4, 1}, {4, 4, 1}});
    EXPECT_EQ(part.MeasureBeatToTime(1, 3, 0), 720);
    EXPECT_EQ(part.MeasureBeatToTime(0, 3, 0), 360) << "beat 3 of 3/4 is the next measure's first";
    int measure = -1, beat = -1, rest = -1;
    part.TimeToMeasureBeat(720, measure, beat, rest);
    EXPECT_EQ(measure, 1);
    EXPECT_EQ(beat, 3);
    EXPECT_EQ(rest, 0);
}

class MidiTimeText : public MidiFixture {
protected:
    // Puts the fixture's own options in place of the global settings object. The option starts at
    // 0, which selects the measure:beat:tick text.
    MidiTimeText() : previous(*GetSettingsApp())
    {
        options.CreateMainSet(false);
        options.AddInt(kOptionTimeDisplay, false, 0);
        *GetSettingsApp() = &options;
    }
    // Runs before the members are destroyed, so the global pointer never refers to a dead options
    // object.
    ~MidiTimeText() override { *GetSettingsApp() = previous; }

    IPropertiesOwner* previous;
    IPropertiesOwner options;
};

TEST_F(MidiTimeText, FormatsAndParsesMeasureBeatTickOrTicks)
{
    CMidiPart& part = AddPart({{4, 4, 3}});
    // The text counts measures and beats from one and pads the ticks to four digits: 1500 is 3 *
    // 480 + 60, hence 4:1:0060.
    EXPECT_STREQ(part.FormatTime(0), "1:1:0000");
    EXPECT_STREQ(part.FormatTime(1500), "4:1:0060");
    EXPECT_STREQ(midi.FormatTime(490), "2:1:0010");
    const struct {
        const char* text;
        // A missing tick counts as zero and a surplus beat carries: 2:5 is 480 + 4 * 120 = 960. A
        // lone measure number, a measure 0 and text without numbers give -1.
        std::int64_t tick;
    } measureBeat[] = {{"2:1:10", 490}, {"1:1:0000", 0}, {"2:5", 960}, {"3", -1}, {"x", -1}, {"0:1:0", -1}, {"", -1}};
    for (const auto& c : measureBeat)
        EXPECT_EQ(part.ParseTime(c.text), c.tick) << '"' << c.text << '"';

    SetProgramOption(kOptionTimeDisplay, 1);
    EXPECT_STREQ(part.FormatTime(0), "0");
    EXPECT_STREQ(part.FormatTime(490), "490");
    const struct {
        const char* text;
        // In tick mode the digits before other characters still count, so 12x gives 12.
        std::int64_t tick;
    } ticks[] = {{"490", 490}, {"0", 0}, {"x", -1}, {"", -1}, {"12x", 12}};
    for (const auto& c : ticks)
        EXPECT_EQ(part.ParseTime(c.text), c.tick) << '"' << c.text << '"';
}

TEST_F(MidiTimeText, HugeTypedNumbersGiveTheEndAtOnce)
{
    CMidiPart& part = AddPart({{3, 4, 2}, {4, 4, 1}});
    // Two measures of 360 and one of 480 end at 1200, which is also exactly where 4:1:0 lies.
    // ParseTime limits its result to this end, while MeasureBeatToTime below goes on past it.
    const std::int64_t end = part.GetEndTime();
    QElapsedTimer timer;
    timer.start();
    for (const char* text : {"2147483647:1:0", "1:2147483647:0", "2147483647:2147483647:2147483647", "4:1:0"})
        EXPECT_EQ(part.ParseTime(text), end) << '"' << text << '"';
    // Past the last column its measures go on, a whole column at a time.
    EXPECT_EQ(part.MeasureBeatToTime(2147483647, 0, 0), 720 + 2147483645LL * 480);
    // The first six beats fill both 3/4 measures, 720 ticks. The remaining beats make whole 4/4
    // measures of 480 plus a remainder of 120 each, computed in 64 bits because the result exceeds
    // an int.
    EXPECT_EQ(part.MeasureBeatToTime(0, 2147483647, 0), 720 + (2147483647LL - 6) / 4 * 480 + (2147483647LL - 6) % 4 * 120);
    EXPECT_LT(timer.elapsed(), 100) << "one step per measure or beat";
    SetProgramOption(kOptionTimeDisplay, 1);
    // The number does not fit in 32 bits, yet tick mode must also stop at the end.
    EXPECT_EQ(part.ParseTime("9999999999"), end);
}

} // namespace
} // namespace jx::test
