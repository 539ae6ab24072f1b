/*
 * Open remembers the caller's source, Advance pulls frames from it on the calling thread and
 * appends them to one growing sample list, and Played copies that list out. Destroying the stream
 * that Open returned forgets the source, so this backend must outlive the stream.
 */
#include "FakeWaveOut.h"

#include <cstring>
#include <thread>

namespace jx::test {

namespace {

class FakeWaveStream : public IWaveOutStream {
public:
    explicit FakeWaveStream(std::function<void()> detach) : m_detach(std::move(detach)) {}
    ~FakeWaveStream() override { m_detach(); }

private:
    std::function<void()> m_detach;
};

} // namespace

FakeWaveOut::FakeWaveOut() { InstallWaveOutBackend(this); }

FakeWaveOut::~FakeWaveOut() { InstallWaveOutBackend(nullptr); }

std::string FakeWaveOut::DeviceName(UINT deviceId)
{
    return deviceId == WAVE_MAPPER || deviceId < m_nDevices ? "Test output" : "";
}

std::unique_ptr<IWaveOutStream> FakeWaveOut::Open(UINT, const WAVEFORMATEX& format, IWaveOutSource* source)
{
    std::lock_guard lock(m_mutex);
    m_pSource = source;
    m_nBlockAlign = format.nBlockAlign;
    return std::make_unique<FakeWaveStream>([this] { Detach(); });
}

void FakeWaveOut::Detach()
{
    std::lock_guard lock(m_mutex);
    m_pSource = nullptr;
}

void FakeWaveOut::Advance(std::uint32_t frames)
{
    // Held through Pull, so a stream closing on another thread waits in Detach until its source is
    // no longer in use.
    std::lock_guard lock(m_mutex);
    if (m_pSource == nullptr)
        return;
    std::vector<unsigned char> bytes(frames * m_nBlockAlign);
    m_pSource->Pull(bytes.data(), bytes.size());
    const std::size_t first = m_played.size();
    // Two bytes make a sample: 882 frames of 4 bytes are 3528 bytes, so 1764 samples.
    m_played.resize(first + bytes.size() / 2);
    std::memcpy(m_played.data() + first, bytes.data(), bytes.size());
}

std::vector<std::int16_t> FakeWaveOut::Played()
{
    std::lock_guard lock(m_mutex);
    return m_played;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The condition may come true just as time runs out, so it is asked once more.
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace jx::test
