// melvane-export writing WAV and MP3 files end to end: the sample score
// rendered to the piece's length with its first notes' pitch, and inputs,
// SoundFonts and outputs that fail without leaving a file.
#include "AudioAnalysis.h"
#include "AudioExportFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace jx::test {
namespace {

const std::string kTool = MELVANE_EXPORT_TOOL;
const std::string kMinuet = MELVANE_SOURCE_DIR "/samples/minuet.lnf";
// Five seconds: quicker to render where only the failure matters.
const std::string kShortScore = MELVANE_SOURCE_DIR "/tools/export/play-test.lnf";
// Five parts of chords at velocity 100, made by melvane-make-loud-score.
const std::string kLoudScore = MELVANE_SOURCE_DIR "/tools/export/loud-test.lnf";
// The minuet opens with G2 and E4 together.
constexpr double kFirstNotes[] = {98.0, 329.63};

// The exit code; what the tool said goes to `said` when given.
int RunTool(const std::string& arguments, const std::string& said = "/dev/null")
{
    const int status = std::system((kTool + " " + arguments + " 2> " + said).c_str());
    // A tool ended by a signal has no exit code and gives -1, so it never compares equal to
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The caller makes sure that count bytes, four at most, exist from at on. The three bytes 07 A1 20
// give 500000.
std::uint32_t BigEndianAt(const std::string& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The seconds from the start of a Standard MIDI File to its last event,
// through its tempo changes.
double MidiFileSeconds(const std::string& bytes)
{
    const double division = BigEndianAt(bytes, 12, 2);
    // Until a file says otherwise a quarter lasts 500000 µs; a tempo event at tick 0 replaces this
    // entry.
    std::map<std::uint64_t, double> tempos{{0, 500000.0}};
    std::uint64_t lastTick = 0;
    // Chunks start after the 14-byte header. Each has an 8-byte head whose second half is its
    // length.
    for (std::size_t at = 14; at + 8 <= bytes.size();) {
        const std::size_t end = at + 8 + BigEndianAt(bytes, at + 4, 4);
        // Tick and running status start afresh in every track, as tracks run side by side.
        std::uint64_t tick = 0;
        unsigned status = 0;
        for (std::size_t p = at + 8; p < end;) {
            std::uint32_t delta = 0;
            unsigned char byte = 0;
            // A delta carries 7 bits a byte, and a set high bit means that another follows: 83 60
            // is 3 * 128 + 96 = 480.
            do {
                byte = static_cast<unsigned char>(bytes[p++]);
                delta = delta << 7 | (byte & 0x7F);
            } while (byte & 0x80);
            tick += delta;
            // A byte below 0x80 is already data: the event repeats the last status and nothing is
            // consumed here.
            if (static_cast<unsigned char>(bytes[p]) & 0x80)
                status = static_cast<unsigned char>(bytes[p++]);
            // Meta and system exclusive events state their own length; a meta event has a type
            // byte before it.
            if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                const unsigned type = status == 0xFF ? static_cast<unsigned char>(bytes[p++]) : 0;
                std::uint32_t length = 0;
                do {
                    byte = static_cast<unsigned char>(bytes[p++]);
                    length = length << 7 | (byte & 0x7F);
                } while (byte & 0x80);
                // Tempo events of all tracks go into one map ordered by tick, since a tempo holds
                // for the whole file.
                if (type == 0x51)
                    tempos[tick] = BigEndianAt(bytes, p, 3);
                p += length;
            } else {
                // The mask catches 0xC0 and 0xD0, program change and channel pressure, which have
                // one data byte; the other channel events have two.
                p += (status & 0xE0) == 0xC0 ? 1 : 2;
            }
        }
        lastTick = std::max(lastTick, tick);
        at = end;
    }
    double seconds = 0;
    // Adds up the stretches between tempo changes and ignores a change at or after the last event.
    // With division 480, 960 ticks at 500000 µs are 960 / 480 * 0.5 = 1 second.
    for (auto it = tempos.begin(); it != tempos.end() && it->first < lastTick; ++it) {
        const auto next = std::next(it);
        const std::uint64_t until = next == tempos.end() ? lastTick : std::min(lastTick, next->first);
        seconds += static_cast<double>(until - it->first) / division * it->second / 1e6;
    }
    return seconds;
}

class ExportTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running at all.
        if (!std::filesystem::exists(kTestSoundfont))
            GTEST_SKIP() << kTestSoundfont << " is not installed (package timgm6mb-soundfont)";
        // Named after the test, so that tests do not meet each other's files.
        m_folder = AudioTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // The sound's length and its first notes' pitch.
    void CheckMinuet(const std::vector<float>& signal)
    {
        // The expected length comes from the tool's own MIDI export of the same score, so it
        // follows the sample when that is edited.
        ASSERT_EQ(RunTool(kMinuet + " " + Path("minuet.mid")), 0);
        const double piece = MidiFileSeconds(ReadAll(Path("minuet.mid")));
        // Guards the comparison below: a length near zero would let almost any sound pass as long
        // enough.
        ASSERT_GT(piece, 10.0);
        const double seconds = static_cast<double>(signal.size()) / kAudioRate;
        EXPECT_GE(seconds, piece) << "the piece lasts " << piece << " s";
        // The release of the last notes and the second of quiet the player
        // adds after them.
        EXPECT_LE(seconds, piece + 5.0) << "the piece lasts " << piece << " s";
        const Onset first = FindOnsetNear(signal, 0.0, 0.1);
        // The music must start at once, without leading silence.
        EXPECT_LT(first.seconds, 0.01);
        // Starts 30 ms after the onset, past the attack, and takes a fifth of a second, 8820
        // samples.
        const double peak = StrongestPeak(signal, static_cast<std::size_t>((first.seconds + 0.03) * kAudioRate),
                                          kAudioRate / 5);
        // Both notes sound together and either may be the stronger, so a harmonic of one is
        // enough.
        EXPECT_TRUE(IsHarmonicOf(peak, kFirstNotes[0]) || IsHarmonicOf(peak, kFirstNotes[1])) << peak << " Hz";
    }

    std::string m_folder;
};

TEST_F(ExportTool, WritesTheSampleScoreAsWav)
{
    ASSERT_EQ(RunTool(kMinuet + " " + Path("minuet.wav") + " --soundfont " + kTestSoundfont), 0);
    CheckMinuet(ReadWavPcm(Path("minuet.wav")));
}

TEST_F(ExportTool, WritesTheSampleScoreAsMp3WithTheBuiltInSoundFont)
{
    if (!HaveMpg123())
        GTEST_SKIP() << "mpg123 is not installed";
    ASSERT_EQ(RunTool(kMinuet + " " + Path("minuet.mp3")), 0);
    // The MP3 is turned back into WAV, so that both formats pass the same check.
    ASSERT_TRUE(DecodeMp3(Path("minuet.mp3"), Path("decoded.wav")));
    CheckMinuet(ReadWavPcm(Path("decoded.wav")));
}

TEST_F(ExportTool, AFullArrangementRendersWithoutASampleAtFullScale)
{
    ASSERT_EQ(RunTool(kLoudScore + " " + Path("loud.wav")), 0);
    const std::vector<float> signal = ReadWavPcm(Path("loud.wav"));
    // A silent file would pass the peak test below, so sound is asserted first.
    ASSERT_GT(RmsLevel(signal, 0, signal.size()), 0.02) << "not silent";
    float peak = 0;
    for (const float sample : signal)
        peak = std::max(peak, std::abs(sample));
    // Both channels at 32767 average to 65534 / 65536, which is exactly this limit.
    EXPECT_LT(peak, 32767.0f / 32768.0f);
}

TEST_F(ExportTool, ATextFileGivenAsTheSoundFontIsRefusedWithItsName)
{
    std::ofstream(Path("notes.txt")) << "not a SoundFont";
    ASSERT_NE(RunTool(kShortScore + " " + Path("out.wav") + " --soundfont " + Path("notes.txt"), Path("said.txt")), 0);
    const std::string said = ReadAll(Path("said.txt"));
    const std::string expected = Path("notes.txt") + " is not a SoundFont file: nothing was rendered\n";
    // Only the end of the output is compared, since other messages may come first. The min keeps
    // the start from going below zero when the output is shorter than expected.
    EXPECT_EQ(said.substr(said.size() - std::min(said.size(), expected.size())), expected) << said;
    EXPECT_FALSE(std::filesystem::exists(Path("out.wav")));
}

TEST_F(ExportTool, AMissingFileOfAnyKindIsNamedAsMissing)
{
    for (const char* name : {"never.lnf", "never.xml", "never.mid"}) {
        ASSERT_NE(RunTool(Path(name) + " " + Path("out.mid"), Path("said.txt")), 0) << name;
        // Here the whole output must match: a missing file is reported with this one line and
        // nothing else.
        EXPECT_EQ(ReadAll(Path("said.txt")), Path(name) + ": the file does not exist\n") << name;
        EXPECT_FALSE(std::filesystem::exists(Path("out.mid"))) << name;
    }
}

TEST_F(ExportTool, AFailedExportLeavesNoFileAndKeepsTheOldOne)
{
    std::ofstream(Path("damaged.lnf"), std::ios::binary) << "not a score file";
    // Stands for an earlier export, which a failed one must leave as it was.
    std::ofstream(Path("kept.wav"), std::ios::binary) << "old";
    const struct {
        const char* what;
        std::string arguments;
        std::string output;
    } cases[] = {
        {"damaged score", Path("damaged.lnf") + " " + Path("kept.wav"), Path("kept.wav")},
        {"damaged score to MP3", Path("damaged.lnf") + " " + Path("new.mp3"), Path("new.mp3")},
        {"missing SoundFont", kMinuet + " " + Path("kept.wav") + " --soundfont " + Path("none.sf2"), Path("kept.wav")},
        {"output folder missing", kShortScore + " " + Path("missing/out.mp3"), Path("missing/out.mp3")},
        {"MIDI options with audio", kShortScore + " " + Path("new.wav") + " --written", Path("new.wav")},
    };
    for (const auto& c : cases) {
        EXPECT_NE(RunTool(c.arguments), 0) << c.what;
        // kept.wav exists before the run and must keep its content; the other outputs must not
        // come into being.
        if (c.output == Path("kept.wav"))
            EXPECT_EQ(ReadAll(c.output), "old") << c.what;
        else
            EXPECT_FALSE(std::filesystem::exists(c.output)) << c.what;
    }
    // Looks once after all cases, as they share the folder, for a partly written file under a
    // temporary name.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

} // namespace
} // namespace jx::test
