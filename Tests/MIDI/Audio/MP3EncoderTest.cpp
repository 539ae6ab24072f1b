// The MP3 encoder: the preferences mapped onto LAME's parameters and their
// log record, the block structure of the stream, byte order, loud input
// and the end of the data; every MP3 decoded again by mpg123.
#include "AudioAnalysis.h"
#include "AudioExportFixture.h"

#include "MP3Encoder.h"
#include "base/Logging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>

namespace jx::test {
namespace {

// The unnamed stream is destroyed at the end of its statement, so the file is complete and closed
// before an encoder opens it.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Stereo 16-bit samples of a sine, in the byte order asked for.
std::string SineSamples(double frequency, int frames, bool littleEndian)
{
    std::string bytes;
    for (int i = 0; i < frames; ++i) {
        // A negative double has no defined conversion to an unsigned type, so it goes through
        // int16 first: -2 becomes 0xFFFE, low byte FE, high byte FF.
        const auto value = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * frequency * i / kAudioRate)));
        for (int channel = 0; channel < 2; ++channel) {
            const char low = static_cast<char>(value & 0xFF);
            const char high = static_cast<char>(value >> 8);
            bytes += littleEndian ? std::string{low, high} : std::string{high, low};
        }
    }
    return bytes;
}

// Gives each test a folder under its own name and restores the global settings pointer, saved when
// the fixture is constructed. An owner installed from a test body is already destroyed when
// TearDown runs, so the pointer may only be overwritten there, not followed.
class MP3Encoder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = AudioTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { *GetSettingsApp() = m_pSaved; }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    void InstallPreferences(IPropertiesOwner& owner)
    {
        *GetSettingsApp() = &owner;
        owner.CreatePrefSet(false);
    }
    // Encodes the file with the flag and the usual parameters; the decoded
    // frames, or -1.
    std::int64_t EncodeAndDecode(const std::string& input, bool littleEndian, RecordingProgress& progress,
                                 std::uint32_t offset = 0, std::int64_t end = CMP3Encoder::kToFileEnd,
                                 int bitRate = 224)
    {
        CMP3Encoder encoder(littleEndian);
        EXPECT_TRUE(encoder.Configure({2, 44100, bitRate, 1, 5}));
        // A refused encode or decode gives -1, far outside the callers' tolerance, so their frame
        // check fails by itself.
        if (!encoder.Encode(&progress, CString(input.c_str()), CString(Path("out.mp3").c_str()), offset, end))
            return -1;
        if (!DecodeMp3(Path("out.mp3"), Path("decoded.wav")))
            return -1;
        return WavFrameCount(Path("decoded.wav"));
    }

    std::string m_folder;
    IPropertiesOwner* m_pSaved = *GetSettingsApp();
};

TEST_F(MP3Encoder, ThePreferencesChooseBitRateModeAndQuality)
{
    using P = CMP3Encoder::Parameters;
    auto same = [](const P& a, const P& b) {
        return a.channels == b.channels && a.sampleRate == b.sampleRate && a.bitRate == b.bitRate &&
               a.mode == b.mode && a.quality == b.quality;
    };
    *GetSettingsApp() = nullptr;
    EXPECT_TRUE(same(CMP3Encoder::ReadParameters(), P{2, 44100, 64, 0, 5})) << "no program options";
    IPropertiesOwner owner;
    InstallPreferences(owner);
    EXPECT_TRUE(same(CMP3Encoder::ReadParameters(), P{2, 44100, 64, 0, 5})) << "preferences absent";
    // The preferences hold indices, not values: with 2, 1 and 1 registered, the mode index 2 reads
    // as 1, the bit rate index 1 as 224 kbit/s and the quality index 1 as 5.
    owner.AddInt(8368, false, 2);
    owner.AddInt(8369, false, 1);
    owner.AddInt(8370, false, 1);
    EXPECT_TRUE(same(CMP3Encoder::ReadParameters(), P{2, 44100, 224, 1, 5})) << "registered defaults";

    // bit rate 8369, mode 8368, quality 8370 → kbit/s, LAME mode, LAME quality
    const struct {
        // Indices run from 0 to 2; the 3 in the last row gives the same 64, 0 and 5 as missing
        // preferences. The channel count stays 2 even where the mode is 3.
        int bitRate, mode, quality;
        P expected;
    } cases[] = {
        {0, 0, 0, {2, 44100, 192, 3, 7}},
        {2, 1, 2, {2, 44100, 256, 0, 2}},
        {3, 3, 3, {2, 44100, 64, 0, 5}},
    };
    for (const auto& c : cases) {
        owner.SetPrefInt(8369, c.bitRate);
        owner.SetPrefInt(8368, c.mode);
        owner.SetPrefInt(8370, c.quality);
        EXPECT_TRUE(same(CMP3Encoder::ReadParameters(), c.expected)) << c.bitRate << c.mode << c.quality;
    }
}

TEST_F(MP3Encoder, TheVerboseLogRecordListsTheParameters)
{
    const char* args[] = {"melvane", "--vmodule=MP3Encoder=1"};
    SetUpLogging(2, args);
    IPropertiesOwner owner;
    InstallPreferences(owner);
    owner.AddInt(8368, false, 2);
    owner.AddInt(8369, false, 1);
    owner.AddInt(8370, false, 1);
    CMP3Encoder encoder(true);
    ::testing::internal::CaptureStderr();
    // Only this call runs while stderr is captured. Logging is reset before the checks, so the
    // verbose level is not carried into later tests.
    const bool configured = encoder.SetParameters();
    const std::string log = ::testing::internal::GetCapturedStderr();
    ResetLogging();
    EXPECT_TRUE(configured);
    EXPECT_NE(log.find("MP3Encoder parameters:\n    number of channels: 2\n    samplerate: 44100\n"
                       "    bitrate: 224\n    mode: JStereo\n    quality: 5"),
              std::string::npos)
        << log;
}

// 8192 frames of four bytes are 32768, one whole block, and the two odd bytes make 32770. The
// progress log shows that total first, then each block, so the incomplete frame counts as progress
// although it yields no sound.
TEST_F(MP3Encoder, StreamsWholeBlocksDropsAnIncompleteFrameAndFlushes)
{
    if (!HaveMpg123())
        GTEST_SKIP() << "mpg123 is not installed";
    // 8192 frames and half a frame more.
    WriteBytes(Path("in.raw"), SineSamples(440, 8192, true) + std::string("\x01\x02", 2));
    RecordingProgress progress;
    // A Layer III frame holds 1152 samples per channel and the stream is padded to whole frames,
    // so lengths are compared within one frame.
    EXPECT_NEAR(static_cast<double>(EncodeAndDecode(Path("in.raw"), true, progress)), 8192, 1152);
    EXPECT_EQ(progress.log, "(32770 +32768 +2)");
}

TEST_F(MP3Encoder, BigEndianInputIsByteSwapped)
{
    if (!HaveMpg123())
        GTEST_SKIP() << "mpg123 is not installed";
    WriteBytes(Path("big.raw"), SineSamples(440, kAudioRate, false));
    RecordingProgress progress;
    ASSERT_GT(EncodeAndDecode(Path("big.raw"), false, progress), 0);
    const std::vector<float> decoded = ReadWavPcm(Path("decoded.wav"));
    // The window opens a quarter of a second in and lasts half a second, clear of the padding at
    // both ends. Samples read unswapped would have the fast-changing low byte on top and no longer
    // form a sine.
    EXPECT_NEAR(StrongestPeak(decoded, kAudioRate / 4, kAudioRate / 2), 440.0, 2.0);
    EXPECT_GT(RmsLevel(decoded, kAudioRate / 4, kAudioRate / 2), 0.1);
}

TEST_F(MP3Encoder, LoudNoiseAtTheHighestBitRateLosesNothing)
{
    if (!HaveMpg123())
        GTEST_SKIP() << "mpg123 is not installed";
    // Noise leaves the encoder little to save, which keeps its output large. At 44100 Hz the input
    // is 5292000 bytes, over 160 blocks of 32768, so a small loss repeated in each block would add
    // up to more than the tolerance.
    constexpr int kFrames = 30 * kAudioRate;
    std::string noise(static_cast<std::size_t>(kFrames) * 4, '\0');
    std::mt19937 generator(7);
    for (std::size_t i = 0; i < noise.size(); i += 2) {
        // Full scale: every sample at one of the two extremes.
        const bool high = (generator() & 1) != 0;
        // Low byte first: FF 7F is 32767 and 00 80 is -32768.
        noise[i] = high ? '\xFF' : '\x00';
        noise[i + 1] = high ? '\x7F' : '\x80';
    }
    WriteBytes(Path("noise.raw"), noise);
    RecordingProgress progress;
    EXPECT_NEAR(static_cast<double>(EncodeAndDecode(Path("noise.raw"), true, progress, 0,
                                                    CMP3Encoder::kToFileEnd, 256)),
                kFrames, 1152);
}

TEST_F(MP3Encoder, StopsAtTheEndOfTheData)
{
    if (!HaveMpg123())
        GTEST_SKIP() << "mpg123 is not installed";
    // Half a second of sine after a 44-byte header, then a second of bytes
    // that are no samples.
    const std::string samples = SineSamples(440, kAudioRate / 2, true);
    WriteBytes(Path("trailing.raw"), std::string(44, '\0') + samples + std::string(kAudioRate * 4, '\x55'));
    RecordingProgress progress;
    // The end is a position in the file, not a length, hence the 44 added again: at 44100 Hz the
    // samples take 88200 bytes and end at 88244. Reading on to the file's end would add 44100
    // frames.
    EXPECT_NEAR(static_cast<double>(EncodeAndDecode(Path("trailing.raw"), true, progress, 44,
                                                    44 + static_cast<std::int64_t>(samples.size()))),
                kAudioRate / 2, 1152);
}

TEST_F(MP3Encoder, AFileThatCannotBeOpenedWritesNothing)
{
    WriteBytes(Path("in.raw"), SineSamples(440, 100, true));
    const struct {
        std::string input, output;
    } cases[] = {
        {Path("missing.raw"), Path("a.mp3")},
        {Path("in.raw"), Path("missing/b.mp3")},
    };
    for (const auto& c : cases) {
        CMP3Encoder encoder(true);
        ASSERT_TRUE(encoder.Configure({2, 44100, 224, 1, 5}));
        RecordingProgress progress;
        EXPECT_FALSE(encoder.Encode(&progress, CString(c.input.c_str()), CString(c.output.c_str()), 0));
        // The progress must not begin before both files are open, or its opening parenthesis would
        // stand in the log.
        EXPECT_EQ(progress.log, "");
        EXPECT_FALSE(std::filesystem::exists(c.output));
    }
}

TEST_F(MP3Encoder, CancelEndsTheStreamWithoutItsClosingFrames)
{
    // Two minutes take longer to encode than the 200 ms before the first
    // look at the cancel flag.
    const std::string second = SineSamples(440, kAudioRate, true);
    std::string samples;
    for (int i = 0; i < 120; ++i)
        samples += second;
    WriteBytes(Path("long.raw"), samples);
    CMP3Encoder encoder(true);
    ASSERT_TRUE(encoder.Configure({2, 44100, 224, 1, 5}));
    RecordingProgress progress;
    progress.cancelled = true;
    EXPECT_FALSE(encoder.Encode(&progress, CString(Path("long.raw").c_str()), CString(Path("out.mp3").c_str()), 0));
    // The closing parenthesis shows that the progress is ended after a cancel too.
    EXPECT_EQ(progress.log.back(), ')');
    // 224 kbit/s for two minutes would be 3.36 MB.
    EXPECT_LT(FileSize(Path("out.mp3")), 3360000 / 2);
}

} // namespace
} // namespace jx::test
