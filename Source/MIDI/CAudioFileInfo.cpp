/*
 * Reads the chunk headers of an AIFF or WAV file and accepts only 44100 Hz PCM with one to four or
 * with six channels. Open clears the results and runs the two readers in turn; each opens the file
 * anew and gives up at the first check that fails. A reader gathers the format chunk and then the
 * sample chunk in m_working and copies it to m_values only at the end, so a file refused halfway
 * leaves the getters at 0.
 */
#include "CAudioFileInfo.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace jx {

namespace {

using AudioFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

AudioFile OpenAudioFile(const CString& path)
{
    // A failed open gives an empty pointer, on which fclose is not called; both readers test for
    // it before the first read.
    return AudioFile(std::fopen(static_cast<const char*>(path), "rb"), &std::fclose);
}

bool ReadAt(std::FILE* file, std::int64_t offset, unsigned char* bytes, std::size_t count)
{
    // A short read counts as failure, so a header cut off by the end of the file is treated as
    // missing.
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(bytes, 1, count, file) == count;
}

std::int64_t AudioFileLength(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    return std::ftell(file);
}

std::uint32_t BigEndian32(const unsigned char* p)
{
    // Each byte is widened before the shift, because a promoted int shifted by 24 could reach the
    // sign bit.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint16_t BigEndian16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

std::uint32_t LittleEndian32(const unsigned char* p)
{
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

std::uint16_t LittleEndian16(const unsigned char* p) { return static_cast<std::uint16_t>(p[1] << 8 | p[0]); }

// Walks the chunks from offset 12 to the one named `id`; its offset, or -1
// when the file ends first. Chunks are padded to an even size.
std::int64_t FindAudioChunk(std::FILE* file, const char* id, bool bigEndian)
{
    // The first 12 bytes hold the outer id, its size and the form type.
    std::int64_t offset = 12;
    unsigned char header[8];
    while (ReadAt(file, offset, header, sizeof header)) {
        if (std::memcmp(header, id, 4) == 0)
            return offset;
        const std::int64_t size = bigEndian ? BigEndian32(header + 4) : LittleEndian32(header + 4);
        // The size leaves out the 8 bytes of id and size: a chunk at 12 with size 25 puts the next
        // one at 12 + 8 + 25 + 1 = 46.
        offset += 8 + size + (size & 1);
    }
    return -1;
}

// The end of the data: its declared end, or the file's end when the
// chunk's size is below 8 (a writer that never came back to fill it in) or
// the declared end lies past the file.
std::int64_t AudioDataEnd(std::FILE* file, std::int64_t chunkSize, std::int64_t declaredEnd)
{
    const std::int64_t length = AudioFileLength(file);
    // With samples from 44, a size of 0 and a file of 1044 bytes, the end is 1044 and not 44.
    if (chunkSize < 8 || declaredEnd > length)
        return length;
    return declaredEnd;
}

bool IsAcceptedChannelCount(int channels) { return (channels >= 1 && channels <= 4) || channels == 6; }

} // namespace

bool CAudioFileInfo::Open(const CString& path)
{
    m_values = {};
    m_working = {};
    m_format = formatNone;
    m_strPath = path;
    // Values left in m_working by a refused AIFF attempt do no harm, as ReadWav sets every field
    // before it publishes them.
    return ReadAiff() || ReadWav();
}

bool CAudioFileInfo::ReadAiff()
{
    const AudioFile file = OpenAudioFile(m_strPath);
    std::array<unsigned char, 26> bytes{};
    if (!file || !ReadAt(file.get(), 0, bytes.data(), 24) || std::memcmp(bytes.data(), "FORM", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "AIFF", 4) != 0)
        return false;
    const std::int64_t comm = FindAudioChunk(file.get(), "COMM", true);
    // 26 bytes are the chunk's 8-byte header, channels (2), frames (4), bits (2) and the ten-byte
    // rate.
    if (comm < 0 || !ReadAt(file.get(), comm, bytes.data(), 26))
        return false;
    const int channels = BigEndian16(bytes.data() + 8);
    const std::uint32_t frames = BigEndian32(bytes.data() + 10);
    const int bits = BigEndian16(bytes.data() + 14);
    // 44100 as an 80-bit extended number begins so.
    static constexpr unsigned char kRate44100[] = {0x40, 0x0E, 0xAC, 0x44};
    if (frames == 0 || std::memcmp(bytes.data() + 16, kRate44100, 4) != 0 || bits < 1 || bits > 128 ||
        !IsAcceptedChannelCount(channels))
        return false;
    m_working.channels = channels;
    m_working.sampleRate = 44100;
    m_working.bitsPerSample = bits;
    // Rounded up to whole bytes: 12 bits take 2, so a stereo frame takes 4.
    m_working.bytesPerSample = (bits + 7) / 8;
    m_working.blockAlign = channels * m_working.bytesPerSample;

    // The search starts again at the first chunk, so the two chunks may come in either order.
    const std::int64_t ssnd = FindAudioChunk(file.get(), "SSND", true);
    if (ssnd < 0 || !ReadAt(file.get(), ssnd, bytes.data(), 16))
        return false;
    const std::int64_t size = BigEndian32(bytes.data() + 4);
    // The size counts the offset and block-size fields before the samples.
    m_working.dataStart = ssnd + 16 + BigEndian32(bytes.data() + 8);
    // With SSND at 54, size 4008 and offset 0, the samples run from 70 to 70 + 4008 - 8 = 4070.
    m_working.dataEnd = AudioDataEnd(file.get(), size, m_working.dataStart + size - 8);
    m_format = formatAiff;
    m_values = m_working;
    return true;
}

bool CAudioFileInfo::ReadWav()
{
    const AudioFile file = OpenAudioFile(m_strPath);
    std::array<unsigned char, 24> bytes{};
    if (!file || !ReadAt(file.get(), 0, bytes.data(), 24) || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    // The blank belongs to the id, since four characters are compared.
    const std::int64_t fmt = FindAudioChunk(file.get(), "fmt ", false);
    if (fmt < 0 || !ReadAt(file.get(), fmt, bytes.data(), 24))
        return false;
    const int tag = LittleEndian16(bytes.data() + 8);
    const int channels = LittleEndian16(bytes.data() + 10);
    const std::uint32_t rate = LittleEndian32(bytes.data() + 12);
    const int blockAlign = LittleEndian16(bytes.data() + 20);
    const int bits = LittleEndian16(bytes.data() + 22);
    // Tag 1 is plain PCM; files with another tag are refused even if their samples would fit.
    if (tag != 1 || rate != 44100 || bits < 1 || bits > 128 || !IsAcceptedChannelCount(channels))
        return false;
    m_working.channels = channels;
    m_working.sampleRate = 44100;
    m_working.bitsPerSample = bits;
    m_working.bytesPerSample = (bits + 7) / 8;
    // Taken from the file here, while the AIFF reader computes it.
    m_working.blockAlign = blockAlign;

    const std::int64_t data = FindAudioChunk(file.get(), "data", false);
    if (data < 0 || !ReadAt(file.get(), data, bytes.data(), 8))
        return false;
    const std::int64_t size = LittleEndian32(bytes.data() + 4);
    m_working.dataStart = data + 8;
    // No 8 is subtracted as for AIFF, because a WAV data size counts only samples: data at 36 with
    // size 1000 gives 44 to 1044.
    m_working.dataEnd = AudioDataEnd(file.get(), size, m_working.dataStart + size);
    m_format = formatWav;
    m_values = m_working;
    return true;
}

} // namespace jx
