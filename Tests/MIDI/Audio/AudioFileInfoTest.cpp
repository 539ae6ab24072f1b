// The header reader of rendered audio files: which WAV and AIFF files it
// accepts and where it finds their samples.
#include "AudioExportFixture.h"

#include "CAudioFileInfo.h"

#include <gtest/gtest.h>

#include <fstream>

namespace jx::test {
namespace {

// Low byte first, cut to count bytes: Little(16, 4) is 10 00 00 00.
std::string Little(std::uint32_t value, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// The same with the high byte first: Big(18, 4) is 00 00 00 12.
std::string Big(std::uint32_t value, int count)
{
    std::string bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// The defaults describe a file that the reader accepts, so a case names only the fields in which
// it differs. The declared size and the bytes present are separate, which lets a header disagree
// with its file.
struct WavShape {
    int tag = 1;
    int channels = 2;
    std::uint32_t rate = 44100;
    int bits = 16;
    std::string before;            // chunks before "fmt "
    std::uint32_t declared = 400;  // the data chunk's size
    int samples = 400;             // bytes of samples present
    std::string after;             // bytes after the samples
};

std::string Wav(const WavShape& w)
{
    // Bits are rounded up to whole bytes: two channels of 16 bits give 4.
    const int align = w.channels * ((w.bits + 7) / 8);
    const std::string fmt = "fmt " + Little(16, 4) + Little(static_cast<std::uint32_t>(w.tag), 2) +
                            Little(static_cast<std::uint32_t>(w.channels), 2) + Little(w.rate, 4) +
                            Little(w.rate * static_cast<std::uint32_t>(align), 4) +
                            Little(static_cast<std::uint32_t>(align), 2) + Little(static_cast<std::uint32_t>(w.bits), 2);
    const std::string body = "WAVE" + w.before + fmt + "data" + Little(w.declared, 4) +
                             std::string(static_cast<std::size_t>(w.samples), '\x11') + w.after;
    // The RIFF size counts what follows it. By default that is 4 + 24 + 8 + 400 = 436, in a file
    // of 444 bytes.
    return "RIFF" + Little(static_cast<std::uint32_t>(body.size()), 4) + body;
}

struct AiffShape {
    int channels = 2;
    // The length is given because the field holds zero bytes, at which a plain C string would end.
    std::string rate = std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10);
    std::string before;            // chunks before "COMM"
    std::uint32_t offset = 0;      // the SSND offset field
    int samples = 400;
};

std::string Aiff(const AiffShape& a)
{
    // The 18 bytes are channels 2, frames 4, bits 2 and rate 10. A hundred frames match the
    // default 400 bytes of stereo samples.
    const std::string comm = "COMM" + Big(18, 4) + Big(static_cast<std::uint32_t>(a.channels), 2) + Big(100, 4) +
                             Big(16, 2) + a.rate;
    // The chunk size includes its two 4-byte fields and the gap before the samples: an offset of 4
    // gives 8 + 4 + 400 = 412.
    const std::string ssnd = "SSND" + Big(8 + a.offset + static_cast<std::uint32_t>(a.samples), 4) + Big(a.offset, 4) +
                             Big(0, 4) + std::string(a.offset, '\0') + std::string(static_cast<std::size_t>(a.samples), '\x22');
    const std::string body = "AIFF" + a.before + comm + ssnd;
    return "FORM" + Big(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// Every Open within a test writes the same path and uses the same m_info, so a later file is read
// by an object that may still hold the values of the one before.
class AudioFileInfoTest : public ::testing::Test {
protected:
    void SetUp() override { m_path = AudioTestFolder("file-info") + "/file"; }
    bool Open(const std::string& bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before it is read.
        std::ofstream(m_path, std::ios::binary) << bytes;
        return m_info.Open(CString(m_path.c_str()));
    }

    std::string m_path;
    CAudioFileInfo m_info;
};

TEST_F(AudioFileInfoTest, ReadsAWavFileAndWhereItsSamplesLie)
{
    ASSERT_TRUE(Open(Wav({})));
    EXPECT_EQ(m_info.GetFormat(), CAudioFileInfo::formatWav);
    EXPECT_TRUE(m_info.IsLittleEndian());
    EXPECT_EQ(m_info.GetChannels(), 2);
    EXPECT_EQ(m_info.GetSampleRate(), 44100);
    EXPECT_EQ(m_info.GetBitsPerSample(), 16);
    EXPECT_EQ(m_info.GetBytesPerSample(), 2);
    EXPECT_EQ(m_info.GetBlockAlign(), 4);
    // RIFF header 12, fmt chunk 24 and data header 8 make 44.
    EXPECT_EQ(m_info.GetDataStart(), 44);
    EXPECT_EQ(m_info.GetDataEnd(), 444);
}

TEST_F(AudioFileInfoTest, TheDataEndComesFromTheChunkOrTheFile)
{
    // The end is the declared one only when it is plausible. In the first case the file runs on to
    // byte 456, yet the samples end at 444; for size 0 and for a size past the file, the file's
    // own end counts. The chunk before fmt takes 8 + 3 bytes and one of padding, which moves the
    // start from 44 to 56.
    const struct {
        const char* what;
        WavShape shape;
        std::int64_t start, end;
    } cases[] = {
        {"trailing chunk after the data", {.after = "LIST" + Little(4, 4) + "abcd"}, 44, 444},
        {"size 0: a writer that never came back", {.declared = 0}, 44, 444},
        {"size past the file", {.declared = 100000}, 44, 444},
        {"odd chunk before fmt, padded", {.before = "junk" + Little(3, 4) + std::string("abc\0", 4)}, 56, 456},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Open(Wav(c.shape))) << c.what;
        EXPECT_EQ(m_info.GetDataStart(), c.start) << c.what;
        EXPECT_EQ(m_info.GetDataEnd(), c.end) << c.what;
    }
}

TEST_F(AudioFileInfoTest, RefusesWhatIsNoAcceptedWav)
{
    const struct {
        const char* what;
        WavShape shape;
    } cases[] = {
        {"48000 Hz", {.rate = 48000}},
        {"floating point", {.tag = 3, .bits = 32}},
        {"5 channels", {.channels = 5}},
        {"7 channels", {.channels = 7}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Open(Wav(c.shape))) << c.what;
        // A refusal must also leave no format or channel count behind for a caller to use.
        EXPECT_EQ(m_info.GetFormat(), CAudioFileInfo::formatNone) << c.what;
        EXPECT_EQ(m_info.GetChannels(), 0) << c.what;
    }
    std::string noData = Wav({});
    // 36 bytes are the RIFF header and the fmt chunk, so the file stops just where the data chunk
    // would begin.
    noData.resize(36);
    EXPECT_FALSE(Open(noData)) << "no data chunk";
    EXPECT_FALSE(Open("neither WAV nor AIFF"));
    EXPECT_FALSE(m_info.Open(CString((m_path + ".missing").c_str())));
    // Six channels pass, so the refusals of 5 and 7 above are not a simple upper limit.
    EXPECT_TRUE(Open(Wav({.channels = 6})));
}

TEST_F(AudioFileInfoTest, ReadsAnAiffFileWithItsBigEndianSamples)
{
    const std::string marker = "MARK" + Big(6, 4) + std::string(6, '\0');
    // The MARK chunk shows that unknown chunks are stepped over, and the offset that samples need
    // not follow the SSND header directly.
    ASSERT_TRUE(Open(Aiff({.before = marker, .offset = 4})));
    EXPECT_EQ(m_info.GetFormat(), CAudioFileInfo::formatAiff);
    EXPECT_FALSE(m_info.IsLittleEndian());
    EXPECT_EQ(m_info.GetChannels(), 2);
    EXPECT_EQ(m_info.GetBlockAlign(), 4);
    // FORM header 12, MARK 14, COMM 26, SSND header 16, offset 4.
    EXPECT_EQ(m_info.GetDataStart(), 12 + 14 + 26 + 16 + 4);
    // The end is counted from the shifted start, so the offset bytes do not shorten the samples.
    EXPECT_EQ(m_info.GetDataEnd(), m_info.GetDataStart() + 400);

    EXPECT_FALSE(Open(Aiff({.channels = 5})));
    EXPECT_TRUE(Open(Aiff({.channels = 6})));
    // Only the rate differs from the default shape, so it alone explains the refusal.
    EXPECT_FALSE(Open(Aiff({.rate = std::string("\x40\x0E\xBB\x80\0\0\0\0\0\0", 10)}))) << "48000 Hz";
}

} // namespace
} // namespace jx::test
