/*
 * Plays caller-owned buffers through a backend that pulls bytes whenever it needs them. A written
 * header waits in its device's queue, is copied out by Pull on the backend's side, moves to the
 * played list, and is reported with WOM_DONE by the device's notifier thread. The public functions
 * look the handle up in a set of open devices before using it. Each device has one mutex for its
 * queues and header flags, released while the callback runs. A buffer goes through prepare, write,
 * WOM_DONE and unprepare in that order, and closing needs an empty queue.
 */
#include "WinApi/WinApiWaveOut.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace jx {

namespace {

// Null stands for the RtAudio backend, which WaveOutBackend then supplies.
std::atomic<IWaveOutBackend*> g_waveOutBackend{nullptr};

// One open wave-out device: the queue of written buffers the backend plays
// from, and the thread that hands played buffers back to the caller.
class WaveOutDevice final : public IWaveOutSource {
public:
    WaveOutDevice(UINT deviceId, const WAVEFORMATEX& format, LPWAVEOUTPROC callback, DWORD_PTR instance)
        : m_nDeviceId(deviceId), m_format(format), m_pCallback(callback), m_nInstance(instance)
    {
    }

    // Joins the notifier even when Start failed, because destroying a joinable std::thread ends
    // the program. A running stream has to be ended through Stop first: m_pStream is declared
    // before the mutex and the queues, so it would be destroyed after them.
    ~WaveOutDevice() { StopNotifier(); }

    bool Start(IWaveOutBackend& backend)
    {
        // The notifier runs before the stream exists, so it is ready when the first buffer is
        // finished. If Open then returns null, the destructor ends the thread.
        m_notifier = std::thread([this] { NotifyPlayed(); });
        m_pStream = backend.Open(m_nDeviceId, m_format, this);
        return m_pStream != nullptr;
    }

    // Copies from the front headers until the request is met or the queue is empty. With buffers
    // of 100 and 60 bytes and requests of 128, the first call takes 100 + 28 and retires the first
    // header; the second call takes the remaining 32, retires the other and adds 96 bytes of
    // silence.
    void Pull(unsigned char* out, std::size_t bytes) override
    {
        std::size_t filled = 0;
        bool played = false;
        {
            std::lock_guard lock(m_mutex);
            while (filled < bytes && !m_queue.empty()) {
                WAVEHDR* header = m_queue.front();
                const std::size_t length = header->dwBufferLength;
                const std::size_t count = std::min(bytes - filled, length - m_nOffset);
                if (count > 0)
                    std::memcpy(out + filled, header->lpData + m_nOffset, count);
                filled += count;
                m_nOffset += count;
                // Silence is not counted, so the position stands still while nothing is queued.
                m_nPlayedBytes += count;
                // A header of length 0 copies nothing and is retired at once, so it cannot stall
                // the loop.
                if (m_nOffset >= length) {
                    m_queue.pop_front();
                    // WHDR_INQUEUE stays set until the notifier takes the header, so Write and
                    // Unprepare still refuse it meanwhile.
                    m_played.push_back(header);
                    m_nOffset = 0;
                    played = true;
                }
            }
        }
        std::memset(out + filled, 0, bytes - filled);
        if (played)
            m_wake.notify_one();
    }

    MMRESULT Write(WAVEHDR* header)
    {
        std::lock_guard lock(m_mutex);
        if ((header->dwFlags & WHDR_PREPARED) == 0)
            return WAVERR_UNPREPARED;
        // Keeps one header from being queued twice, which would also have it reported twice.
        if ((header->dwFlags & WHDR_INQUEUE) != 0)
            return WAVERR_STILLPLAYING;
        header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        // Only the pointer is queued: the header and its data must stay alive and unchanged until
        // WOM_DONE.
        m_queue.push_back(header);
        return MMSYSERR_NOERROR;
    }

    MMRESULT Unprepare(WAVEHDR* header)
    {
        std::lock_guard lock(m_mutex);
        if ((header->dwFlags & WHDR_INQUEUE) != 0)
            return WAVERR_STILLPLAYING;
        // Succeeds as well for a header that was never prepared.
        header->dwFlags &= ~WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }

    MMRESULT Prepare(WAVEHDR* header)
    {
        std::lock_guard lock(m_mutex);
        header->dwFlags |= WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }

    // Every queued buffer goes back as played.
    void Reset()
    {
        {
            std::lock_guard lock(m_mutex);
            // Appended behind buffers already waiting to be reported, so WOM_DONE keeps the order
            // of writing. The notifier changes the flags later, so a header may still count as
            // queued just after this returns.
            m_played.insert(m_played.end(), m_queue.begin(), m_queue.end());
            m_queue.clear();
            // The offset belonged to the old front header; left as it was, it would skip the start
            // of the next buffer.
            m_nOffset = 0;
        }
        m_wake.notify_one();
    }

    bool IsPlaying()
    {
        std::lock_guard lock(m_mutex);
        // Buffers played but not yet reported do not count; Stop still delivers those.
        return !m_queue.empty();
    }

    // Stops pulling and reporting; the buffers already played are reported
    // first.
    void Stop()
    {
        // The stream goes first: once it is destroyed nothing calls Pull, so no header can be
        // added after the notifier has emptied its list.
        m_pStream.reset();
        StopNotifier();
    }

    std::uint64_t PlayedBytes()
    {
        std::lock_guard lock(m_mutex);
        return m_nPlayedBytes;
    }

    void Notify(UINT message, DWORD_PTR param1)
    {
        // Runs on the calling thread: WOM_OPEN and WOM_CLOSE arrive on the thread that opens or
        // closes, WOM_DONE on the notifier. It must be called without m_mutex held.
        if (m_pCallback != nullptr)
            m_pCallback(this, message, m_nInstance, param1, 0);
    }

    UINT GetDeviceId() const { return m_nDeviceId; }
    const WAVEFORMATEX& GetFormat() const { return m_format; }

private:
    void NotifyPlayed()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_bStopping || !m_played.empty(); });
            // An empty list after the wait means stopping; testing it instead of the flag lets the
            // remaining headers be reported first.
            if (m_played.empty())
                return;
            WAVEHDR* header = m_played.front();
            m_played.pop_front();
            // Done before the callback, so that the callback can write the same header again
            // straight away.
            header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
            // The callback may call waveOutWrite, which takes this mutex; holding it here would
            // deadlock.
            lock.unlock();
            Notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(header));
            lock.lock();
        }
    }

    void StopNotifier()
    {
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex so that the notifier cannot miss the change between testing its
            // condition and going to sleep.
            m_bStopping = true;
        }
        m_wake.notify_one();
        // Stop and then the destructor both come here; the second time there is no thread left to
        // join.
        if (m_notifier.joinable())
            m_notifier.join();
    }

    UINT m_nDeviceId;
    // A copy, so the caller's format need not outlive waveOutOpen.
    WAVEFORMATEX m_format;
    LPWAVEOUTPROC m_pCallback;
    DWORD_PTR m_nInstance;
    std::unique_ptr<IWaveOutStream> m_pStream;
    // Guards both queues, the offset, the byte count, the stop flag and the flags of the headers.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<WAVEHDR*> m_queue;
    std::deque<WAVEHDR*> m_played;
    // Bytes of the front header already handed out; back to 0 whenever the front changes.
    std::size_t m_nOffset = 0;
    std::uint64_t m_nPlayedBytes = 0;
    bool m_bStopping = false;
    std::thread m_notifier;
};

std::mutex g_waveOutDevicesMutex;
std::set<WaveOutDevice*> g_waveOutDevices;

// The open device behind a handle; null for anything else.
WaveOutDevice* FindWaveOut(HWAVEOUT handle)
{
    std::lock_guard lock(g_waveOutDevicesMutex);
    // The pointer is only compared with the set, not followed, so a closed or foreign handle can
    // be looked up.
    auto* device = static_cast<WaveOutDevice*>(handle);
    return g_waveOutDevices.count(device) != 0 ? device : nullptr;
}

bool IsPlayableFormat(const WAVEFORMATEX& format)
{
    // The block size must match the channels, 2 * 2 = 4 for stereo. This and the sample rate test
    // also keep the divisors in waveOutGetPosition from being zero.
    return format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 16 && format.nChannels >= 1 &&
           format.nChannels <= 8 && format.nSamplesPerSec > 0 && format.nBlockAlign == format.nChannels * 2;
}

MMRESULT CheckHeader(LPWAVEHDR header, UINT size)
{
    return header == nullptr || header->lpData == nullptr || size < sizeof(WAVEHDR) ? MMSYSERR_INVALPARAM
                                                                                    : MMSYSERR_NOERROR;
}

// A header operation on an open device, once handle and header are checked.
MMRESULT OnHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size, MMRESULT (WaveOutDevice::*operation)(WAVEHDR*))
{
    WaveOutDevice* device = FindWaveOut(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    const MMRESULT checked = CheckHeader(header, size);
    return checked != MMSYSERR_NOERROR ? checked : (device->*operation)(header);
}

} // namespace

IWaveOutBackend& WaveOutBackend()
{
    IWaveOutBackend* backend = g_waveOutBackend.load();
    return backend != nullptr ? *backend : RtAudioWaveOutBackend();
}

void InstallWaveOutBackend(IWaveOutBackend* backend) { g_waveOutBackend.store(backend); }

UINT waveOutGetNumDevs() { return WaveOutBackend().DeviceCount(); }

MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags)
{
    if (device == nullptr || format == nullptr)
        return MMSYSERR_INVALPARAM;
    *device = nullptr;
    // Keeps the bits that tell the callback kinds apart; the other flags are ignored.
    const DWORD kind = flags & 0x70000;
    if (kind != CALLBACK_FUNCTION && kind != CALLBACK_NULL)
        return MMSYSERR_NOTSUPPORTED;
    if (!IsPlayableFormat(*format))
        return WAVERR_BADFORMAT;
    IWaveOutBackend& backend = WaveOutBackend();
    // WAVE_MAPPER is the largest UINT and would fail the range test, so it is let through by name.
    if (deviceId != WAVE_MAPPER && deviceId >= backend.DeviceCount())
        return MMSYSERR_BADDEVICEID;
    auto* procedure = kind == CALLBACK_FUNCTION ? reinterpret_cast<LPWAVEOUTPROC>(callback) : nullptr;
    auto opened = std::make_unique<WaveOutDevice>(deviceId, *format, procedure, instance);
    if (!opened->Start(backend))
        return MMSYSERR_NODRIVER;
    {
        std::lock_guard lock(g_waveOutDevicesMutex);
        // Registered before WOM_OPEN is sent, so the callback can already use the handle it
        // receives.
        g_waveOutDevices.insert(opened.get());
    }
    *device = opened.release();
    static_cast<WaveOutDevice*>(*device)->Notify(WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle)
{
    WaveOutDevice* device = FindWaveOut(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (device->IsPlaying())
        return WAVERR_STILLPLAYING;
    {
        std::lock_guard lock(g_waveOutDevicesMutex);
        // Taken out of the set first, so calls arriving with this handle during the shutdown get
        // MMSYSERR_INVALHANDLE.
        g_waveOutDevices.erase(device);
    }
    // Order matters: Stop delivers the last WOM_DONE messages, WOM_CLOSE follows, and only then is
    // the device freed.
    device->Stop();
    device->Notify(WOM_CLOSE, 0);
    delete device;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle)
{
    WaveOutDevice* device = FindWaveOut(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    device->Reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetID(HWAVEOUT handle, UINT* deviceId)
{
    WaveOutDevice* device = FindWaveOut(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (deviceId == nullptr)
        return MMSYSERR_INVALPARAM;
    *deviceId = device->GetDeviceId();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetDevCapsA(UINT_PTR device, LPWAVEOUTCAPSA caps, UINT size)
{
    if (caps == nullptr || size < sizeof(WAVEOUTCAPSA))
        return MMSYSERR_INVALPARAM;
    UINT deviceId = static_cast<UINT>(device);
    WORD channels = 2;
    // The same argument may be a number or a handle; membership in the set decides. A plain number
    // keeps the default of 2 channels.
    if (WaveOutDevice* open = FindWaveOut(reinterpret_cast<HWAVEOUT>(device))) {
        deviceId = open->GetDeviceId();
        channels = open->GetFormat().nChannels;
    }
    const std::string name = WaveOutBackend().DeviceName(deviceId);
    if (name.empty())
        return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof(WAVEOUTCAPSA));
    caps->vDriverVersion = 0x0100;
    // Copies at most 31 characters; the memset above supplies the terminating zero for a longer
    // name.
    std::strncpy(caps->szPname, name.c_str(), sizeof caps->szPname - 1);
    // 44.1 kHz stereo 16-bit.
    caps->dwFormats = 0x00000800;
    caps->wChannels = channels;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutMessage(HWAVEOUT handle, UINT, DWORD_PTR, DWORD_PTR)
{
    return FindWaveOut(handle) == nullptr ? MMSYSERR_INVALHANDLE : MMSYSERR_NOTSUPPORTED;
}

MMRESULT waveOutGetPosition(HWAVEOUT handle, LPMMTIME time, UINT size)
{
    WaveOutDevice* device = FindWaveOut(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (time == nullptr || size < sizeof(MMTIME))
        return MMSYSERR_INVALPARAM;
    const std::uint64_t bytes = device->PlayedBytes();
    const WAVEFORMATEX& format = device->GetFormat();
    // At 44100 Hz, 16-bit stereo, 176400 bytes / 4 are 44100 frames, and 44100 * 1000 / 44100
    // gives 1000 ms. The 64-bit product keeps long playing times from overflowing before the
    // division.
    const std::uint64_t frames = bytes / format.nBlockAlign;
    if (time->wType == TIME_SAMPLES) {
        time->u.sample = static_cast<DWORD>(frames);
    } else if (time->wType == TIME_MS) {
        time->u.ms = static_cast<DWORD>(frames * 1000 / format.nSamplesPerSec);
    } else {
        // Any other requested unit is answered in bytes, and the type is rewritten, so callers
        // must read wType back.
        time->wType = TIME_BYTES;
        time->u.cb = static_cast<DWORD>(bytes);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    return OnHeader(handle, header, size, &WaveOutDevice::Prepare);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    return OnHeader(handle, header, size, &WaveOutDevice::Unprepare);
}

MMRESULT waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    return OnHeader(handle, header, size, &WaveOutDevice::Write);
}

MMRESULT waveOutGetErrorTextA(MMRESULT error, LPSTR text, UINT size)
{
    if (text == nullptr || size == 0)
        return MMSYSERR_INVALPARAM;
    const char* message = "Unknown error.";
    switch (error) {
    case MMSYSERR_NOERROR: message = "The command completed successfully."; break;
    case MMSYSERR_ERROR: message = "Undefined external error."; break;
    case MMSYSERR_BADDEVICEID: message = "A device ID has been used that is out of range for your system."; break;
    case MMSYSERR_INVALHANDLE: message = "An invalid handle was passed to the function."; break;
    case MMSYSERR_NODRIVER: message = "No audio output could be opened."; break;
    case MMSYSERR_NOMEM: message = "Out of memory."; break;
    case MMSYSERR_NOTSUPPORTED: message = "The function is not supported."; break;
    case MMSYSERR_INVALPARAM: message = "An invalid parameter was passed to the function."; break;
    case WAVERR_BADFORMAT: message = "The wave format is not supported."; break;
    case WAVERR_STILLPLAYING: message = "Buffers are still queued for playing."; break;
    case WAVERR_UNPREPARED: message = "The wave header was not prepared."; break;
    default: break;
    }
    std::strncpy(text, message, size - 1);
    // strncpy adds no zero when the message fills the space: a size of 8 leaves "Unknown" and this
    // zero.
    text[size - 1] = '\0';
    return MMSYSERR_NOERROR;
}

} // namespace jx
