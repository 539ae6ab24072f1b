/*
 * Cuts the engine's float blocks into chunks, converts each into a free buffer and queues it on
 * the wave device. A buffer's queued flag carries it round: Push sets it, OnDone clears it when
 * the device is finished with the header. The semaphore keeps header calls and the writer pointer
 * from being used by Push, OnDone and AttachFileWriter at once. Open must have succeeded before
 * Push can play anything.
 */
#include "CVstOutWaveDevice.h"

#include "CWaveFileWriter.h"
#include "base/Logging.h"

#include <cmath>
#include <cstring>
#include <new>

namespace jx {

namespace {

// A float sample as a 16-bit value: clamped to -1 .. 1, 1.0 giving 32767
// and -1.0 giving -32768; not a number gives silence.
std::int32_t PcmSample(float x)
{
    if (std::isnan(x))
        return 0;
    // The difference of the two absolute values, halved, is x clamped to -1 .. 1. The cast
    // truncates toward zero: 0.5 gives 16383.25 and so 16383, and 0 gives -0.5 and so 0.
    const float s = (std::fabs(x + 1.0f) - std::fabs(x - 1.0f)) * 0.5f * 32767.505859375f - 0.5f;
    return static_cast<std::int32_t>(s);
}

bool IsSilentChunk(const float* left, const float* right, std::uint32_t frames)
{
    // Exact comparison: the faintest non-zero sample counts as sound.
    for (std::uint32_t i = 0; i < frames; ++i)
        if (left[i] != 0.0f || (right != nullptr && right[i] != 0.0f))
            return false;
    return true;
}

} // namespace

CVstOutWaveDevice::~CVstOutWaveDevice()
{
    // An attached writer belongs to the device by now, whereas one replaced earlier through
    // AttachFileWriter is only finished, not deleted.
    if (m_pWriter != nullptr) {
        m_pWriter->Finish();
        delete m_pWriter;
        m_pWriter = nullptr;
    }
    COutWaveDevice::Close();
    FreeBuffers();
}

std::uint32_t CVstOutWaveDevice::BufferBytes(const WAVEFORMATEX& format)
{
    // At 44100 Hz with 4 bytes a frame: 4410 * 4 / 5 = 3528 bytes, which is 882 frames.
    return static_cast<std::uint32_t>(std::ceil(format.nSamplesPerSec / 10.0)) * format.nBlockAlign / 5;
}

bool CVstOutWaveDevice::Open(const WAVEFORMATEX& format, UINT deviceId, LPWAVEOUTPROC callback, void* instance,
                             DWORD flags)
{
    if (!COutWaveDevice::Open(format, deviceId, callback, instance, flags))
        return false;
    const std::uint32_t bytes = BufferBytes(format);
    try {
        for (int i = 0; i < kBufferCount; ++i) {
            auto buffer = std::make_unique<Buffer>();
            buffer->data = std::make_unique<char[]>(bytes);
            std::memset(buffer->data.get(), 0, bytes);
            buffer->header.lpData = buffer->data.get();
            buffer->header.dwBufferLength = bytes;
            buffer->capacity = bytes;
            // The header lives inside the heap-allocated Buffer, so its address stays valid when
            // the owning pointer moves into the map. OnDone looks the buffer up by that address.
            WAVEHDR* key = &buffer->header;
            m_buffers.emplace(key, std::move(buffer));
        }
    } catch (const std::bad_alloc&) {
        FreeBuffers();
        COutWaveDevice::Close();
        return false;
    }
    return true;
}

bool CVstOutWaveDevice::Close()
{
    if (m_pWriter != nullptr)
        m_pWriter->Finish();
    // The device is closed before the buffers go, because it may still hold their headers.
    bool closed = COutWaveDevice::Close();
    FreeBuffers();
    return closed;
}

void CVstOutWaveDevice::FreeBuffers() { m_buffers.clear(); }

int CVstOutWaveDevice::QueuedCount() const
{
    int count = 0;
    for (const auto& [header, buffer] : m_buffers)
        count += buffer->queued.load() ? 1 : 0;
    return count;
}

void CVstOutWaveDevice::Convert(Buffer& buffer, const float* left, const float* right, std::uint32_t frames) const
{
    const WAVEFORMATEX* format = GetFormat();
    const std::uint32_t align = format->nBlockAlign;
    const std::uint32_t length = buffer.capacity;
    // With one channel only the left input is read.
    const std::uint32_t channels = std::min<std::uint32_t>(format->nChannels, 2);
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.data.get());
    for (std::uint32_t i = 0; i < frames; ++i) {
        if (i * align > length)
            continue;
        for (std::uint32_t j = 0; j < channels; ++j) {
            const std::int32_t s = PcmSample((j == 0 ? left : right)[i]);
            const std::uint32_t position = i * align + j * (format->wBitsPerSample / 8);
            if (format->wBitsPerSample == 8) {
                if (position < length)
                    bytes[position] = static_cast<unsigned char>(s / 256 + 128);
            } else if (format->wBitsPerSample == 16 && position + 1 < length) {
                // Low byte first, as 16-bit PCM expects.
                bytes[position] = static_cast<unsigned char>(s & 0xFF);
                bytes[position + 1] = static_cast<unsigned char>((s >> 8) & 0xFF);
            }
        }
    }
}

bool CVstOutWaveDevice::Push(const float* left, const float* right, std::uint32_t frames)
{
    if (frames == 0)
        return true;
    if (GetFormat() == nullptr || m_buffers.empty())
        return false;
    // Ten buffers give 4410 / 5 = 882 frames, so a block of 2000 goes out as 882, 882 and 236.
    const std::uint32_t perBuffer =
        static_cast<std::uint32_t>(std::ceil(44100.0 / static_cast<double>(m_buffers.size()))) / 5;
    const std::uint32_t align = GetFormat()->nBlockAlign;
    for (std::uint32_t start = 0; start < frames; start += perBuffer) {
        const std::uint32_t chunk = std::min(perBuffer, frames - start);
        Buffer* free = nullptr;
        for (auto& [header, buffer] : m_buffers) {
            if (!buffer->queued.load()) {
                free = buffer.get();
                break;
            }
        }
        if (free == nullptr) {
            const std::uint64_t dropped = ++m_nDropped;
            LOG(WARNING) << "Audio block dropped: every wave buffer is queued (" << dropped << " dropped)";
            return false;
        }
        Convert(*free, left + start, right + start, chunk);
        // Set before the write: the done notice can arrive before Write returns, and setting the
        // flag afterwards would undo its release and lose the buffer for good.
        free->queued = true;
        free->header.dwBufferLength = chunk * align;
        free->header.dwBytesRecorded = chunk * align;
        if (!m_semaphore.AcquireWithin(1000)) {
            // Never written, so no done notice will free it.
            free->queued = false;
            continue;
        }
        // Once a sound has been heard, later silence is recorded too, so pauses keep their length
        // in the file.
        if (m_pWriter != nullptr) {
            if (!m_bRecordedSound && !IsSilentChunk(left + start, right + start, chunk))
                m_bRecordedSound = true;
            if (m_bRecordedSound)
                m_pWriter->Append(free->data.get(), chunk * align);
        }
        if (!PrepareHeader(&free->header) || !Write(&free->header)) {
            free->queued = false;
            m_semaphore.Release();
            return false;
        }
        m_semaphore.Release();
    }
    return true;
}

void CVstOutWaveDevice::OnDone(WAVEHDR* header)
{
    if (m_semaphore.AcquireWithin(1)) {
        UnprepareHeader(header);
        m_semaphore.Release();
    }
    // The buffer is released even if the semaphore was not gained, or Push could not take it
    // again. The flag is cleared last, since Push may reuse the header from then on.
    const auto found = m_buffers.find(header);
    if (found != m_buffers.end()) {
        header->dwFlags |= WHDR_DONE;
        found->second->queued = false;
    }
}

void CVstOutWaveDevice::AttachFileWriter(CWaveFileWriter* writer)
{
    if (writer != nullptr) {
        // Without an open device the writer is prepared for 16-bit stereo at 44100 Hz: 100 blocks
        // of 3528 bytes, two seconds. This happens before the semaphore is taken, as Push cannot
        // see the new writer yet.
        const WAVEFORMATEX format = GetFormat() != nullptr ? *GetFormat()
                                                           : WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
        writer->AllocBlocks(100, BufferBytes(format));
        writer->SetFormat(format.nChannels, format.nSamplesPerSec, format.wBitsPerSample, 0);
    }
    // On a timeout the former writer stays attached.
    if (!m_semaphore.AcquireWithin(1000))
        return;
    // Finished under the semaphore, so Push cannot append to it in between.
    if (m_pWriter != nullptr)
        m_pWriter->Finish();
    m_pWriter = writer;
    m_bRecordedSound = false;
    m_semaphore.Release();
}

} // namespace jx
