// The committed playback test score rendered offline with the small
// General MIDI SoundFont: its sound measured (onsets against the tempo map,
// each note's pitch, the silence of the rest) and its MP3 encoding decoded
// again by mpg123.
#include "AudioAnalysis.h"
#include "AudioExportFixture.h"

#include "CFluidSynthFileWriter.h"
#include "MP3Encoder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace jx::test {
namespace {

// 120 quarters a minute: four quarters, the chord as a half, a whole
// measure of rest (2/4), then A4.
constexpr double kOnsets[] = {0.0, 0.5, 1.0, 1.5, 2.0, 4.0};
const std::vector<std::vector<double>> kPitches = {
    {261.63}, {329.63}, {392.0}, {523.25}, {261.63, 329.63, 392.0}, {440.0}};

class RenderedScore : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(kTestSoundfont))
            return;
        AudioOptions options;
        // At full gain the 16-bit dither stays far below the notes, which
        // the rest's silence is measured against.
        options.Owner().SetString(kSettingsOption, "synth.gain:1.000000");
        s_folder = AudioTestFolder("rendered-score");
        CFluidSynthFileWriter writer(kSettingsOption, kSoundfontOption, CString((s_folder + "/score.raw").c_str()));
        SmfRendition rendition(PlayTestScoreSmf());
        if (!writer.Prepare(&rendition))
            return;
        RecordingProgress progress;
        writer.Write(&progress);
        s_rendered = !progress.cancelled;
        std::filesystem::remove(static_cast<const char*>(writer.GetMidiPath()));
    }

    void SetUp() override
    {
        if (!std::filesystem::exists(kTestSoundfont))
            GTEST_SKIP() << kTestSoundfont << " is not installed (package timgm6mb-soundfont)";
        ASSERT_TRUE(s_rendered);
        m_signal = ReadStereoPcm(s_folder + "/score.raw");
    }

    static inline std::string s_folder;
    static inline bool s_rendered = false;
    std::vector<float> m_signal;
};

TEST_F(RenderedScore, NotesSoundAtTheirTimesWithTheirPitches)
{
    ASSERT_GT(RmsLevel(m_signal, 0, m_signal.size()), 0.01) << "not silent";
    // The end of the piece (5 s), the release and no long tail of silence.
    EXPECT_GE(m_signal.size(), 5u * kAudioRate - kAudioRate / 2);
    EXPECT_LE(m_signal.size(), 8u * kAudioRate);

    for (std::size_t i = 0; i < std::size(kOnsets); ++i) {
        // The steepest rise within a tenth of a second of the tempo map's
        // time must be an attack, and within 10 ms of that time.
        const Onset onset = FindOnsetNear(m_signal, kOnsets[i], 0.1);
        EXPECT_NEAR(onset.seconds, kOnsets[i], 0.010) << "note " << i;
        EXPECT_GT(onset.rise, 1.5) << "note " << i << " at " << onset.seconds << " s";
        const double peak = StrongestPeak(m_signal, static_cast<std::size_t>((onset.seconds + 0.03) * kAudioRate),
                                          kAudioRate / 5);
        const bool harmonic = std::any_of(kPitches[i].begin(), kPitches[i].end(),
                                          [peak](double f) { return IsHarmonicOf(peak, f); });
        EXPECT_TRUE(harmonic) << "note " << i << ": strongest peak at " << peak << " Hz";
    }
}

TEST_F(RenderedScore, TheRestIsSilentOnceTheReleaseHasDiedAway)
{
    const double loud = RmsLevel(m_signal, 0, 2 * kAudioRate);
    // The chord ends at 3 s; the last quarter second before A4.
    const double rest = RmsLevel(m_signal, static_cast<std::size_t>(3.7 * kAudioRate), kAudioRate / 4);
    EXPECT_LT(rest, loud / 1000) << "rest level " << rest << ", notes " << loud;
}

TEST_F(RenderedScore, ItsMp3DecodesToTheRenderedLength)
{
    if (!HaveMpg123())
        GTEST_SKIP() << "mpg123 is not installed";
    CMP3Encoder encoder(true);
    ASSERT_TRUE(encoder.Configure({2, 44100, 224, 1, 5}));
    RecordingProgress progress;
    ASSERT_TRUE(encoder.Encode(&progress, CString((s_folder + "/score.raw").c_str()),
                               CString((s_folder + "/score.mp3").c_str()), 0));
    ASSERT_TRUE(DecodeMp3(s_folder + "/score.mp3", s_folder + "/decoded.wav"));
    EXPECT_NEAR(static_cast<double>(WavFrameCount(s_folder + "/decoded.wav")), static_cast<double>(m_signal.size()),
                1152);
    const std::vector<float> decoded = ReadWavPcm(s_folder + "/decoded.wav");
    const double peak = StrongestPeak(decoded, static_cast<std::size_t>(4.03 * kAudioRate), kAudioRate / 5);
    EXPECT_TRUE(IsHarmonicOf(peak, 440.0)) << peak;
}

} // namespace
} // namespace jx::test
