// Swing and random variation on a score's rendition: which eighths swing
// (also across the bar line), how random offsets and velocities are bounded,
// and that a seeded style plays the same twice.
#include "CMidiPlaybackStyles.h"
#include "CMidiUpdateQueue.h"
#include "File/CMidiFileWriter.h"
#include "Items/CBeamChunkData.h"
#include "Support/MidiScoreFixture.h"

#include <deque>
#include <tuple>
#include <vector>

namespace jx::test {
namespace {

constexpr int kEighthNote = 5;

// Two measures of 4/4 on one staff:
//   1: quarter, quarter, a beamed pair of eighths, a lone eighth, and an
//      eighth beamed over the bar line to
//   2: an eighth, a lone eighth, a beamed pair of eighths, a half.
class MidiPlaybackStyles : public MidiScoreFixture {
protected:
    MidiPlaybackStyles()
    {
        BuildPart(1, 2);
        const std::vector<std::vector<int>> codes{{kQuarterNote, kQuarterNote, kEighthNote, kEighthNote, kEighthNote, kEighthNote},
                                                  {kEighthNote, kEighthNote, kEighthNote, kEighthNote, kHalfNote}};
        int step = 0;
        for (std::size_t system = 0; system < codes.size(); ++system)
            for (int code : codes[system])
                chords[system].push_back(AddChord(Measure(system), code, 0x88000 + step++).GetChord());
        Beam({chords[0][2], chords[0][3]});
        Beam({chords[0][5], chords[1][0]});
        Beam({chords[1][2], chords[1][3]});
        midi.AttachScore(&score);
    }

    void Beam(std::initializer_list<CStemChunk*> members)
    {
        CBeamChunkData* beam = CBeamChunkData::Create(&transaction, *Manager().GetStaff(0));
        for (CStemChunk* chord : members)
            beam->AddMember(&transaction, *chord);
    }

    CMidiNote& Played(std::size_t system, std::size_t index) { return *NoteOf(*chords[system][index]->GetFirstNote()); }
    CMidiMeasure& MidiMeasure(std::size_t system) { return *midi.GetPart(0)->GetTrack(1)->GetMeasure(static_cast<int>(system)); }

    // Start tick and played length of every written note, in score order.
    std::vector<std::pair<std::int64_t, int>> Timing()
    {
        std::vector<std::pair<std::int64_t, int>> timing;
        for (std::size_t system = 0; system < 2; ++system)
            for (std::size_t index = 0; index < chords[system].size(); ++index)
                timing.emplace_back(Played(system, index).GetTime(), Played(system, index).GetDuration());
        return timing;
    }

    std::vector<CStemChunk*> chords[2];
};

TEST_F(MidiPlaybackStyles, BeamedPairsSwingAlsoOverTheBarLineAndPlayStraightWhenSwingGoes)
{
    const auto straight = Timing();
    ASSERT_EQ(straight[2], (std::pair<std::int64_t, int>{240, 60}));

    midi.AddStyle(new CStyleSwing);
    const auto swung = Timing();
    EXPECT_EQ(swung[2], (std::pair<std::int64_t, int>{240, 80})) << "the pair in the first measure: long";
    EXPECT_EQ(swung[3], (std::pair<std::int64_t, int>{320, 40})) << "then short and late";
    EXPECT_EQ(swung[4], straight[4]) << "a lone eighth plays straight";
    EXPECT_EQ(Played(0, 5).GetDuration(), 60) << "the eighth before the bar line ends at it";
    ASSERT_NE(Played(0, 5).GetTiedTo(), nullptr) << "and goes on, tied, in the later measure";
    EXPECT_EQ(Played(0, 5).GetTiedTo()->GetDuration(), 20);
    EXPECT_EQ(Played(0, 5).GetWrittenDuration(), 60);
    EXPECT_EQ(swung[6], (std::pair<std::int64_t, int>{500, 40})) << "the later measure swings the pair over the bar line";
    EXPECT_EQ(swung[7], straight[7]);
    EXPECT_EQ(swung[8], (std::pair<std::int64_t, int>{600, 80}));
    EXPECT_EQ(swung[9], (std::pair<std::int64_t, int>{680, 40}));
    EXPECT_EQ(Played(1, 0).GetWrittenOffset(), 0) << "written values stay";

    // Rendering either measure again queues the other and plays the same.
    CMidiUpdateQueue& queue = midi.GetPart(0)->GetUpdateQueue();
    for (std::size_t system : {0u, 1u}) {
        MidiMeasure(system).Invalidate(true);
        EXPECT_TRUE(queue.Contains(&MidiMeasure(1 - system))) << system;
        midi.FlushAllParts(true);
        EXPECT_EQ(Timing(), swung) << system;
    }

    midi.RemoveStyle(midiGroupSwing);
    EXPECT_EQ(Timing(), straight);
    EXPECT_EQ(Played(0, 5).GetTiedTo(), nullptr);
}

// A random style drawing a fixed sequence of values.
CMidiRandomStyle* Drawing(int timeRange, int velocityRange, std::deque<int> draws)
{
    return new CMidiRandomStyle(timeRange, velocityRange, [draws]() mutable {
        const int value = draws.empty() ? 16384 : draws.front();
        if (!draws.empty())
            draws.pop_front();
        return value;
    });
}

TEST_F(MidiPlaybackStyles, RandomOffsetsStayInTheirMeasureAndRangesOfZeroChangeNothing)
{
    const auto straight = Timing();
    const int velocity = Played(0, 0).GetVelocity();

    midi.AddStyle(new CMidiRandomStyle(0, 0, CMidiRandomStyle::SeededDraw(7)));
    EXPECT_EQ(Timing(), straight) << "ranges 0 and 0";
    EXPECT_EQ(Played(0, 0).GetVelocity(), velocity);
    midi.RemoveStyle(midiGroupRandom);

    // Drawn 0 gives -1: the full range backwards, velocities the full range
    // down; drawn 32767 is just short of +1.
    struct Case {
        const char* name;
        int timeRange;
        int r1, r2;
        std::int64_t start;
        int velocityChange;
    };
    const Case cases[] = {
        {"five back from the measure start reflect to five after it", 5, 0, 0, 5, -19},
        {"a move to the measure end leaves note and velocity", 500, 32767, 32767, 0, 0},
        {"forwards within the measure", 20, 32767, 32767, 19, 19},
    };
    for (const Case& c : cases) {
        midi.AddStyle(Drawing(c.timeRange, 15, {c.r1, c.r2}));
        EXPECT_EQ(Played(0, 0).GetTime(), c.start) << c.name;
        EXPECT_EQ(Played(0, 0).GetVelocity(), velocity + c.velocityChange) << c.name;
        EXPECT_EQ(Played(0, 0).GetWrittenOffset(), 0) << c.name;
        EXPECT_EQ(Played(0, 0).GetWrittenVelocity(), velocity) << c.name;
        midi.RemoveStyle(midiGroupRandom);
        EXPECT_EQ(Timing(), straight) << c.name;
    }

    // Each note draws its time, then its velocity, in score order: the
    // second quarter takes the third draw and moves 5 back.
    midi.AddStyle(Drawing(5, 0, {16384, 16384, 0, 16384}));
    EXPECT_EQ(Played(0, 1).GetTime(), 115);
    midi.RemoveStyle(midiGroupRandom);
}

TEST_F(MidiPlaybackStyles, SwingActsBeforeRandomAndTheSameSeedPlaysTheSameTwice)
{
    // Each note draws twice in score order; the pair's second note draws
    // the 7th and 8th values.
    midi.AddStyle(new CStyleSwing);
    midi.AddStyle(Drawing(10, 0, {32767, 16384, 16384, 16384, 16384, 16384, 32767}));
    const auto& styles = midi.GetStyles().GetStyles();
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles.front()->GetKind(), midiGroupSwing);
    EXPECT_EQ(styles.back()->GetKind(), midiGroupRandom);
    EXPECT_EQ(Played(0, 0).GetTime(), 9);
    EXPECT_EQ(Played(0, 2).GetDuration(), 80) << "swung";
    EXPECT_EQ(Played(0, 3).GetTime(), 329) << "swung, then moved";
    EXPECT_EQ(Played(0, 3).GetDuration(), 40);
    midi.RemoveStyle(midiGroupRandom);
    midi.RemoveStyle(midiGroupSwing);

    std::vector<std::string> renditions;
    for (int run = 0; run < 2; ++run) {
        midi.AddStyle(new CMidiRandomStyle(30, 20, CMidiRandomStyle::SeededDraw(1234)));
        renditions.push_back(DumpRendition(midi));
        midi.RemoveStyle(midiGroupRandom);
    }
    EXPECT_EQ(renditions[0], renditions[1]);
    EXPECT_NE(renditions[0], DumpRendition(midi)) << "the seed varies the rendition";
}

// The file of the written notation knows nothing of the styles; the played
// one does.
TEST_F(MidiPlaybackStyles, AWrittenExportIsTheNotationWhateverTheStyles)
{
    const auto file = [&](int mode) {
        CMidiFileWriter writer(&midi);
        EXPECT_TRUE(writer.Build(mode));
        return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
    };
    const auto written = file(1);
    const auto played = file(0);
    midi.AddStyle(new CStyleSwing);
    midi.AddStyle(new CMidiRandomStyle(10, 20, CMidiRandomStyle::SeededDraw(99)));
    EXPECT_EQ(file(1), written);
    EXPECT_NE(file(0), played);
}

} // namespace
} // namespace jx::test
