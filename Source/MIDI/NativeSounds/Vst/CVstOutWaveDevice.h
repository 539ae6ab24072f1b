// The wave output of the plug-in engine: ten buffers of 20 ms that cycle
// between free and queued, the engine's float blocks converted into them as
// 16-bit PCM, and a copy of what plays for an attached WAV file writer.
#pragma once

#include "CTimedSemaphore.h"
#include "CWaveDevice.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace jx {

class CWaveFileWriter;

class CVstOutWaveDevice : public COutWaveDevice {
public:
    static constexpr int kBufferCount = 10;

    CVstOutWaveDevice() = default;
    // Finishes and deletes an attached writer, frees the buffers, closes.
    ~CVstOutWaveDevice() override;

    // Opens the device and makes the ten buffers.
    bool Open(const WAVEFORMATEX& format, UINT deviceId, LPWAVEOUTPROC callback, void* instance, DWORD flags) override;
    // Tells an attached writer to finish (it stays attached), closes the
    // device and frees the buffers.
    bool Close() override;
    // A played buffer comes back free.
    void OnDone(WAVEHDR* header) override;

    // Plays a block (render thread): one buffer per 882 frames. False when
    // no buffer is free (the rest of the block is dropped and counted) or a
    // buffer cannot be written.
    bool Push(const float* left, const float* right, std::uint32_t frames);

    int QueuedCount() const;
    int BufferCount() const { return static_cast<int>(m_buffers.size()); }
    // Blocks dropped for want of a free buffer since the device was made.
    std::uint64_t DroppedCount() const { return m_nDropped.load(); }

    // Prepares the writer (100 blocks, the format) and attaches it in place
    // of the one before, which is told to finish; null detaches.
    void AttachFileWriter(CWaveFileWriter* writer);
    CWaveFileWriter* GetFileWriter() const { return m_pWriter; }

    // Bytes of one buffer: a fiftieth of a second of the format.
    static std::uint32_t BufferBytes(const WAVEFORMATEX& format);

private:
    struct Buffer {
        WAVEHDR header{};
        std::unique_ptr<char[]> data;
        // The data's size; the header's length is that of the last chunk.
        std::uint32_t capacity = 0;
        std::atomic<bool> queued{false};
    };

    // Converts a chunk into the buffer's bytes.
    void Convert(Buffer& buffer, const float* left, const float* right, std::uint32_t frames) const;
    void FreeBuffers();

    // By header address, the order buffers are taken in.
    std::map<WAVEHDR*, std::unique_ptr<Buffer>> m_buffers;
    CTimedSemaphore m_semaphore;
    CWaveFileWriter* m_pWriter = nullptr;
    // Recording leaves out only the silence before the first sound.
    bool m_bRecordedSound = false;
    std::atomic<std::uint64_t> m_nDropped{0};
};

} // namespace jx
