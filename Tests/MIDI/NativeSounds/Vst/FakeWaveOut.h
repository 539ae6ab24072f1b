// A wave-out backend for the tests: nothing plays until the test moves the
// clock on, and what plays is kept as 16-bit samples.
#pragma once

#include "WinApi/WinApiWaveOut.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace jx::test {

class FakeWaveOut : public IWaveOutBackend {
public:
    // Installs itself; the RtAudio backend comes back when it is destroyed.
    FakeWaveOut();
    ~FakeWaveOut() override;

    UINT DeviceCount() override { return m_nDevices; }
    std::string DeviceName(UINT deviceId) override;
    std::unique_ptr<IWaveOutStream> Open(UINT deviceId, const WAVEFORMATEX& format, IWaveOutSource* source) override;

    // Plays that many frames of the open stream.
    void Advance(std::uint32_t frames);
    // Every sample played, interleaved.
    std::vector<std::int16_t> Played();
    void SetDeviceCount(UINT count) { m_nDevices = count; }

private:
    void Detach();

    std::mutex m_mutex;
    IWaveOutSource* m_pSource = nullptr;
    std::uint32_t m_nBlockAlign = 4;
    std::vector<std::int16_t> m_played;
    UINT m_nDevices = 1;
};

// Waits up to the time for the condition; its last answer.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::milliseconds(2000));

} // namespace jx::test
