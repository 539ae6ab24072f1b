// The last step of the MP3 export: the rendered 16-bit samples streamed
// through the LAME encoder into an MP3 file, with the bit rate, channel
// mode and quality the MP3 preferences choose.
#pragma once

#include "CString.h"

#include <cstdint>
#include <limits>

struct lame_global_struct;

namespace jx {

class CProgressInterface;

class CMP3Encoder {
public:
    struct Parameters {
        std::int32_t channels;
        std::int32_t sampleRate;
        std::int32_t bitRate;   // kbit/s
        std::int32_t mode;      // LAME's MPEG mode: 0 stereo, 1 joint stereo, 3 mono
        std::int32_t quality;   // LAME's scale: 0 best to 9 fastest
    };

    // Input to the end of the file.
    static constexpr std::int64_t kToFileEnd = std::numeric_limits<std::int64_t>::max();

    // Big-endian input (AIFF) is byte-swapped before encoding.
    explicit CMP3Encoder(bool littleEndianInput);
    ~CMP3Encoder();
    CMP3Encoder(const CMP3Encoder&) = delete;
    CMP3Encoder& operator=(const CMP3Encoder&) = delete;

    // Configures from the preferences 8369 (bit rate), 8368 (channel mode)
    // and 8370 (quality) for two channels at 44100 Hz.
    bool SetParameters();
    // The preferences' parameters; an absent preference reads as -1.
    static Parameters ReadParameters();
    // Logs the parameters at verbose level 1 and hands them to LAME; false
    // when LAME refuses them.
    bool Configure(const Parameters& parameters);

    // Encodes the samples between the data offset and the data end of the
    // input into the output file, which it truncates. True when the whole
    // stream with its closing frames and tag was written; false when a file
    // cannot be opened (nothing written then), LAME or the output fails, or
    // the progress reports cancel (the file then lacks its closing frames).
    bool Encode(CProgressInterface* progress, const CString& input, const CString& output, std::uint32_t dataOffset,
                std::int64_t dataEnd = kToFileEnd);

private:
    lame_global_struct* m_pLame = nullptr;
    bool m_bLittleEndian;
};

} // namespace jx
