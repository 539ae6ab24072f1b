// Records what the plug-in device plays into a WAV file: the wave output
// copies each played buffer into a queue of blocks, and Write, on the
// progress worker, writes them out until playback stops, then completes the
// header. The file is saved through a temporary file, so a cancelled or
// failed recording leaves no file and any file already there as it was.
#pragma once

#include "CAudioFileWriter.h"
#include "CString.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace jx {

class CFile;
class IWaveRecordingPlayback;

class CWaveFileWriter : public CAudioFileWriter {
public:
    // Zero bytes written after the samples.
    static constexpr std::uint32_t kTailBytes = 91728;
    static constexpr std::uint32_t kHeaderBytes = 44;

    CWaveFileWriter(const CString& path, IWaveRecordingPlayback* playback);
    // Waits until Write has closed the file.
    ~CWaveFileWriter() override;

    // Adds that many free blocks of that capacity.
    void AllocBlocks(int count, std::uint32_t bytes);
    void SetFormat(std::uint16_t channels, std::uint32_t samplesPerSecond, std::uint16_t bitsPerSample,
                   std::uint32_t reserved);
    // Copies the bytes into a free block (render thread); dropped when no
    // block is free or the bytes do not fit one.
    void Append(const void* bytes, std::uint32_t length);
    // No more blocks will come.
    void Finish();
    void Write(CProgressInterface* progress) override;

    std::uint32_t GetDataBytes() const { return m_nDataBytes; }
    const CString& GetPath() const { return m_strPath; }

private:
    struct Block {
        std::unique_ptr<unsigned char[]> data;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
    };

    bool IsCancelled() const;
    // Waits for the format; false when cancelled first.
    bool WaitForFormat();
    void ReportProgress();
    // Writes filled blocks as they come until playback has finished and the
    // queue is empty; false when cancelled.
    bool WriteBlocks(CFile& file);

    CString m_strPath;
    IWaveRecordingPlayback* m_pPlayback;
    std::deque<Block> m_free;
    std::deque<Block> m_filled;
    bool m_bFinish = false;
    bool m_bFileOpen = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    CProgressInterface* m_pProgress = nullptr;
    std::uint16_t m_nChannels = 0;
    std::uint32_t m_nSamplesPerSecond = 0;
    std::uint16_t m_nBitsPerSample = 0;
    std::uint32_t m_nReserved = 0;
    int m_nLastProgress = 0;
    double m_dTotal = 1;
    std::uint32_t m_nDataBytes = 0;
};

} // namespace jx
