/*
 * Turns raw 16-bit samples in a file into an MP3 file through the one LAME handle that each
 * encoder object owns. ReadParameters maps the preferences to LAME settings, Configure applies
 * them, and Encode then reads, converts, encodes and writes the data block by block. Configure has
 * to succeed before Encode, which takes its channel count from the handle. A refused block or
 * failed write ends the loop, and the closing frames and tags are written only after a complete
 * run.
 */
#include "MP3Encoder.h"

#include "Options/IPropertiesOwner.h"
#include "Threads/CMacProgressThread.h"
#include "base/Logging.h"

#include <lame.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace jx {

namespace {

constexpr UINT kPrefChannelMode = 8368;
constexpr UINT kPrefBitRate = 8369;
constexpr UINT kPrefQuality = 8370;
constexpr int kBlockFrames = 8192;
// LAME's worst case for a call of kBlockFrames frames: 1.25 bytes a frame
// and 7200 bytes. A smaller buffer makes LAME refuse loud input.
constexpr int kMp3BufferSize = kBlockFrames * 5 / 4 + 7200;
constexpr std::chrono::milliseconds kCancelInterval{200};

using EncoderFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

int ReadMp3Preference(UINT id)
{
    const IPropertiesOwner* owner = *GetSettingsApp();
    return owner != nullptr ? owner->GetPrefInt(id) : -1;
}

const char* Mp3ModeName(int mode)
{
    if (mode == 3)
        return "Mono";
    if (mode == 0)
        return "Stereo";
    return "JStereo";
}

// Writes LAME's output; false when the file took less.
bool WriteMp3Bytes(std::FILE* file, const unsigned char* bytes, int count)
{
    return count <= 0 || std::fwrite(bytes, 1, static_cast<std::size_t>(count), file) == static_cast<std::size_t>(count);
}

// A tag or frame LAME fills on request: written when there is one and it
// fitted the buffer.
bool WriteMp3Tag(std::FILE* file, unsigned char* buffer, std::size_t size)
{
    // A size above the buffer means LAME filled in nothing; the tag is then left out without
    // failing the export. A size of 0 also counts as success.
    return size > static_cast<std::size_t>(kMp3BufferSize) || WriteMp3Bytes(file, buffer, static_cast<int>(size));
}

} // namespace

CMP3Encoder::CMP3Encoder(bool littleEndianInput) : m_pLame(lame_init()), m_bLittleEndian(littleEndianInput) {}

CMP3Encoder::~CMP3Encoder()
{
    if (m_pLame != nullptr)
        lame_close(m_pLame);
}

CMP3Encoder::Parameters CMP3Encoder::ReadParameters()
{
    // Preference values without a case below, -1 among them, keep these defaults: 64 kbit/s,
    // stereo, quality 5. The channel count stays 2 even for mono, as it describes the input; mode
    // 3 makes LAME mix both channels down.
    Parameters parameters{2, 44100, 64, 0, 5};
    switch (ReadMp3Preference(kPrefBitRate)) {
    case 0: parameters.bitRate = 192; break;
    case 1: parameters.bitRate = 224; break;
    case 2: parameters.bitRate = 256; break;
    default: break;
    }
    switch (ReadMp3Preference(kPrefChannelMode)) {
    case 0: parameters.mode = 3; break;
    case 2: parameters.mode = 1; break;
    default: break;
    }
    switch (ReadMp3Preference(kPrefQuality)) {
    case 0: parameters.quality = 7; break;
    case 2: parameters.quality = 2; break;
    default: break;
    }
    return parameters;
}

bool CMP3Encoder::SetParameters() { return Configure(ReadParameters()); }

bool CMP3Encoder::Configure(const Parameters& parameters)
{
    VLOG(1) << "MP3Encoder parameters:\n"
            << "    number of channels: " << parameters.channels << "\n"
            << "    samplerate: " << parameters.sampleRate << "\n"
            << "    bitrate: " << parameters.bitRate << "\n"
            << "    mode: " << Mp3ModeName(parameters.mode) << "\n"
            << "    quality: " << parameters.quality;
    if (m_pLame == nullptr)
        return false;
    lame_set_num_channels(m_pLame, parameters.channels);
    lame_set_in_samplerate(m_pLame, parameters.sampleRate);
    lame_set_brate(m_pLame, parameters.bitRate);
    lame_set_mode(m_pLame, static_cast<MPEG_mode>(parameters.mode));
    lame_set_quality(m_pLame, parameters.quality);
    // LAME puts the settings above into effect only with this call, so it has to come last.
    return lame_init_params(m_pLame) >= 0;
}

bool CMP3Encoder::Encode(CProgressInterface* progress, const CString& input, const CString& output,
                         std::uint32_t dataOffset, std::int64_t dataEnd)
{
    EncoderFile in(std::fopen(static_cast<const char*>(input), "rb"), &std::fclose);
    // Tested before the output is opened, since "wb" empties an existing file.
    if (!in || m_pLame == nullptr)
        return false;
    EncoderFile out(std::fopen(static_cast<const char*>(output), "wb"), &std::fclose);
    if (!out)
        return false;
    std::fseek(in.get(), 0, SEEK_END);
    const std::int64_t length = std::ftell(in.get());
    // With kToFileEnd the file length wins; a smaller dataEnd leaves out whatever follows the
    // samples.
    const std::int64_t end = std::min(length, dataEnd);
    std::fseek(in.get(), static_cast<long>(dataOffset), SEEK_SET);
    // Progress counts bytes, in units that keep the range an int.
    const std::int64_t total = std::max<std::int64_t>(0, end - dataOffset);
    // For 5,000,000,000 bytes the unit is 2 + 1 = 3 and the range 1,666,666,666; below INT_MAX
    // bytes the unit is 1.
    const std::int64_t unit = total / INT_MAX + 1;
    progress->BeginRange(static_cast<int>(std::max<std::int64_t>(1, total / unit)));
    auto noted = std::chrono::steady_clock::now();

    const int channels = std::max(1, lame_get_num_channels(m_pLame));
    const std::size_t blockBytes = static_cast<std::size_t>(channels) * kBlockFrames * 2;
    std::vector<unsigned char> block(blockBytes);
    std::vector<short> left(kBlockFrames);
    std::vector<short> right(kBlockFrames);
    std::vector<unsigned char> mp3(kMp3BufferSize);
    // Index of the low byte within a sample. The hex bytes 34 12 in little-endian input and 12 34
    // in big-endian input both become 0x1234.
    const int low = m_bLittleEndian ? 0 : 1;
    std::int64_t position = dataOffset;
    std::int64_t stepped = 0;
    bool written = true;
    bool cancelled = false;
    for (;;) {
        // The clamp keeps reads inside the data: an end at or before the position gives 0, which
        // ends the loop, instead of wrapping to a huge unsigned count.
        const std::size_t wanted =
            static_cast<std::size_t>(std::clamp<std::int64_t>(end - position, 0, static_cast<std::int64_t>(blockBytes)));
        const std::size_t got = wanted > 0 ? std::fread(block.data(), 1, wanted, in.get()) : 0;
        if (got == 0)
            break;
        position += static_cast<std::int64_t>(got);
        // An incomplete last frame is dropped.
        const int frames = static_cast<int>(got / (2 * static_cast<std::size_t>(channels)));
        for (int f = 0; f < frames; ++f) {
            const unsigned char* sample = block.data() + static_cast<std::size_t>(f) * channels * 2;
            left[f] = static_cast<short>(sample[low] | sample[1 - low] << 8);
            right[f] = channels == 2 ? static_cast<short>(sample[2 + low] | sample[3 - low] << 8) : 0;
        }
        const int encoded = lame_encode_buffer(m_pLame, left.data(), right.data(), frames, mp3.data(), kMp3BufferSize);
        // A refusal loses audio: the export has failed.
        if (encoded < 0 || !WriteMp3Bytes(out.get(), mp3.data(), encoded)) {
            written = false;
            break;
        }
        stepped += static_cast<std::int64_t>(got);
        progress->Step(static_cast<int>(stepped / unit));
        // Bytes too few for a whole unit are carried over: with a unit of 3, a block of 32768
        // bytes steps 10922 and keeps 2.
        stepped %= unit;
        const auto now = std::chrono::steady_clock::now();
        // Cancelling is asked about only after a block that ends more than kCancelInterval after
        // the last check, so it takes effect between blocks.
        if (std::chrono::duration_cast<std::chrono::milliseconds>(now - noted) > kCancelInterval) {
            if (progress->IsCancelled()) {
                cancelled = true;
                break;
            }
            noted = now;
        }
    }
    if (written && !cancelled) {
        // LAME still holds back samples at this point; without the flush the end of the music
        // would be missing.
        const int flushed = lame_encode_flush(m_pLame, mp3.data(), kMp3BufferSize);
        written = flushed >= 0 && WriteMp3Bytes(out.get(), mp3.data(), flushed);
        written = written && WriteMp3Tag(out.get(), mp3.data(), lame_get_id3v1_tag(m_pLame, mp3.data(), mp3.size()));
        // The ID3v2 tag and LAME's information frame go where LAME reserved
        // room for them, at the start of the stream.
        written = written && std::fseek(out.get(), 0, SEEK_SET) == 0;
        // The information frame goes where this write leaves the file position, so the two calls
        // cannot be swapped.
        written = written && WriteMp3Tag(out.get(), mp3.data(), lame_get_id3v2_tag(m_pLame, mp3.data(), mp3.size()));
        written = written && WriteMp3Tag(out.get(), mp3.data(), lame_get_lametag_frame(m_pLame, mp3.data(), mp3.size()));
    }
    progress->EndRange();
    // Closing writes out what is still buffered, so its failure counts too. It stands before the
    // && so that the file is closed in any case, and release keeps the smart pointer from closing
    // it twice.
    written = std::fclose(out.release()) == 0 && written;
    return written && !cancelled;
}

} // namespace jx
