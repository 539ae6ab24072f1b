// Durations written as notation: simple lengths as one value wherever they
// start, uneven ones split at beats into tied notes, triplets as tuplets,
// gaps as rests, and an empty voice as a centred whole rest.
#include "ConvertFixture.h"
#include "Items/CClefChunk.h"
#include "MidiVoiceNotation.h"

namespace jx::test {
namespace {

class MidiVoiceNotation : public ConvertFixture {
protected:
    // The measure's events in voice 0 written into the score measure.
    std::string Write(int index)
    {
        std::vector<CMidiTrackEvent*> events(Measure(index).GetEvents().begin(), Measure(index).GetEvents().end());
        CMidiVoiceNotation(Measure(index), ScoreMeasure(static_cast<std::size_t>(index)), scoreTransaction, 0, 0)
            .BuildVoice(events);
        return DescribeMeasure(ScoreMeasure(static_cast<std::size_t>(index)));
    }
};

TEST(MidiVoiceLengths, SimpleLengthsAndTupletRatios)
{
    // Lengths count 128 to a quarter. A simple one is a power of two with up to two dots, as in
    // 192 = 128 + 64 and 224 = 128 + 64 + 32.
    for (const std::int64_t simple : {4, 128, 192, 224, 512, 768, 1024})
        EXPECT_TRUE(IsSimpleNoteLength(simple)) << simple;
    // 2 and 2048 are powers of two but lie outside the accepted range; 160 is a quarter plus a
    // sixteenth, which no dot can express.
    for (const std::int64_t uneven : {0, 2, 160, 136, 2048, 3})
        EXPECT_FALSE(IsSimpleNoteLength(uneven)) << uneven;
    EXPECT_EQ(NextMultiple(130, 128), 256);
    EXPECT_EQ(NextMultiple(256, 128), 256);

    TupletRatio ratio;
    std::int64_t length = 0;
    EXPECT_FALSE(FindTupletRatio(ratio, length, 128, 120, 120)) << "a plain quarter";
    // 40 ticks at 120 a quarter are 42.67 units, and 3/2 of that is the written 64.
    ASSERT_TRUE(FindTupletRatio(ratio, length, 128, 120, 40));
    EXPECT_EQ(ratio.normal, 2);
    EXPECT_EQ(ratio.actual, 3);
    EXPECT_EQ(length, 64) << "an eighth of a triplet";
    ASSERT_TRUE(FindTupletRatio(ratio, length, 128, 120, 90)) << "a dotted eighth tries the ratios";
    // 90 ticks are 96 units, and 96 * 3 / 2 = 144. That is no simple length, so a ratio found here
    // does not yet mean that a tuplet gets written.
    EXPECT_EQ(length, 144);
}

TEST_F(MidiVoiceNotation, SimpleLengthsAreNeverSplitAtBeats)
{
    AddNote(Measure(0), 0, 180, 60);
    AddNote(Measure(0), 180, 60, 62);
    // One tick is 358.4 score units, so the note at tick 180 stands at 64512. In the text 3, 4 and
    // 5 are a half, a quarter and an eighth, and .1 is one dot.
    EXPECT_EQ(Write(0), "t=0 v0:n4.1,60 t=64512 v0:n5,62 t=86016 v0:r3");
    AddNote(Measure(1), 60, 180, 60);
    EXPECT_EQ(Write(1), "t=0 v0:r5 t=21504 v0:n4.1,60 t=86016 v0:r3");
    AddNote(Measure(2), 60, 120, 64);
    EXPECT_EQ(Write(2), "t=0 v0:r5 t=21504 v0:n4,64 t=64512 v0:r5 t=86016 v0:r3");
}

TEST_F(MidiVoiceNotation, UnevenLengthBecomesTiedNotes)
{
    AddNote(Measure(0), 0, 150, 60);
    AddNote(Measure(0), 150, 90, 62);
    // 150 ticks are cut at the beat at 120, leaving a quarter tied (~) to a sixteenth of 30 ticks.
    EXPECT_EQ(Write(0), "t=0 v0:n4,60~ t=43008 v0:n6,60 t=53760 v0:n5.1,62 t=86016 v0:r3");
}

TEST_F(MidiVoiceNotation, TripletEighthsBecomeATuplet)
{
    for (int k = 0; k < 3; ++k)
        AddNote(Measure(0), 40 * k, 40, 60 + k);
    const std::string written = Write(0);
    EXPECT_NE(written.find("v0:n5,60 3:2"), std::string::npos) << written;
    EXPECT_NE(written.find("v0:n5,61 3:2"), std::string::npos) << written;
    EXPECT_NE(written.find("v0:n5,62 3:2"), std::string::npos) << written;
}

TEST_F(MidiVoiceNotation, DottedEighthBeforeAQuarterIsWrittenNoteByNote)
{
    AddNote(Measure(0), 0, 90, 60);
    AddNote(Measure(0), 90, 120, 62);
    const std::string written = Write(0);
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix.
    EXPECT_EQ(written.rfind("t=0 v0:n5.1,60 t=32256 v0:n4,62", 0), 0u) << written;
    EXPECT_EQ(written.find(":2"), std::string::npos) << written;
}

TEST_F(MidiVoiceNotation, SplitTablatureNoteStandsApart)
{
    ScoreMeasure(0).SetStartClefKind(scoreTransaction, clefTablature);
    AddNote(Measure(0), 0, 150, 64);
    // The same split as on a normal staff, but without the tie mark. The rest from tick 150 first
    // reaches 240 as a dotted eighth, then a half rest fills the measure.
    EXPECT_EQ(Write(0), "t=0 v0:tab4 t=43008 v0:tab6 t=53760 v0:r5.1 t=86016 v0:r3");
}

TEST_F(MidiVoiceNotation, RestsFillTheVoice)
{
    AddNote(Measure(0), 0, 240, 60);
    EXPECT_EQ(Write(0), "t=0 v0:n3,60 t=86016 v0:r3");
    EXPECT_EQ(Write(1), "t=86016 v0:r2") << "an empty voice: a whole rest in the middle";
}

} // namespace
} // namespace jx::test
