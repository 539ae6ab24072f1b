// The header of a rendered audio file: recognises a WAV or an AIFF file of
// 44100 Hz PCM samples and finds where its sample data begins and ends, so
// that the MP3 encoder reads the samples and nothing else.
#pragma once

#include "CString.h"

#include <cstdint>

namespace jx {

class CAudioFileInfo {
public:
    enum Format { formatNone = 0, formatWav = 1, formatAiff = 2 };

    // Tries AIFF, then WAV; true when either is accepted. The values stay 0
    // and the format none when neither is.
    bool Open(const CString& path);
    bool ReadAiff();
    bool ReadWav();

    std::int32_t GetChannels() const { return m_values.channels; }
    std::int32_t GetSampleRate() const { return m_values.sampleRate; }
    std::int32_t GetBitsPerSample() const { return m_values.bitsPerSample; }
    std::int32_t GetBytesPerSample() const { return m_values.bytesPerSample; }
    std::int32_t GetBlockAlign() const { return m_values.blockAlign; }
    // File offsets of the first sample byte and after the last one.
    std::int64_t GetDataStart() const { return m_values.dataStart; }
    std::int64_t GetDataEnd() const { return m_values.dataEnd; }
    Format GetFormat() const { return m_format; }
    // AIFF stores its samples big-endian, WAV little-endian.
    bool IsLittleEndian() const { return m_format != formatAiff; }

private:
    struct Values {
        std::int32_t channels = 0;
        std::int32_t sampleRate = 0;
        std::int32_t bitsPerSample = 0;
        std::int32_t bytesPerSample = 0;
        std::int32_t blockAlign = 0;
        std::int64_t dataStart = 0;
        std::int64_t dataEnd = 0;
    };

    // A reader fills the working values and publishes them when it accepts
    // the file.
    Values m_values;
    Values m_working;
    CString m_strPath;
    Format m_format = formatNone;
};

} // namespace jx
