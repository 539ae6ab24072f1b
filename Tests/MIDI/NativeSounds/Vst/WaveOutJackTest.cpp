// Wave output through RtAudio into the tests' own JACK server: a second of
// blocks takes about a second, and each written buffer comes back once.
#include "CVstOutWaveDevice.h"
#include "FakeWaveOut.h"
#include "JackTestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace jx {
namespace {

class TallyingWaveDevice : public CVstOutWaveDevice {
public:
    // Counts the header before the base class takes it back, and lets go of the lock before that
    // call.
    void OnDone(WAVEHDR* header) override
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_returns[header];
        }
        // Raised after the map is updated, so a test that sees 50 here finds all 50 returns in the
        // map.
        ++m_nDone;
        CVstOutWaveDevice::OnDone(header);
    }
    std::mutex m_mutex;
    std::map<WAVEHDR*, int> m_returns;
    std::atomic<int> m_nDone{0};
};

TEST(WaveOutJackTest, ASecondOfBlocksPlaysInAboutASecond)
{
    if (const std::string& reason = test::JackTestServer::Start(); !reason.empty())
        GTEST_SKIP() << reason;
    // Set before the device is made, so the choice is in place whenever the audio system is
    // opened.
    setenv("JX_AUDIO_API", "jack", 1);
    TallyingWaveDevice device;
    ASSERT_GE(device.GetDeviceCount(), 1u);
    // Two channels of 16 bits make 4 bytes a frame, and 44100 frames make 176400 bytes a second.
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    ASSERT_TRUE(device.Open(format, WAVE_MAPPER, nullptr, nullptr, CALLBACK_FUNCTION));
    // 882 frames last 20 ms, so the 50 blocks below make exactly one second.
    std::vector<float> tone(882);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.25f * static_cast<float>(std::sin(2 * 3.141592653589793 * 441.0 * i / 44100.0));
    const auto start = std::chrono::steady_clock::now();
    int written = 0;
    while (written < 50) {
        // A block counts only when Push accepts it; with the queue full or a refusal, the loop
        // waits a millisecond and offers the same tone again.
        if (device.QueuedCount() < CVstOutWaveDevice::kBufferCount && device.Push(tone.data(), tone.data(), 882))
            ++written;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(test::WaitUntil([&] { return device.m_nDone.load() == 50; }, std::chrono::milliseconds(3000)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A device that returned buffers without playing them would finish far sooner. The upper bound
    // leaves room for starting up and for the last buffers to drain.
    EXPECT_GT(seconds, 0.95);
    EXPECT_LT(seconds, 1.5);
    EXPECT_EQ(device.DroppedCount(), 0u);
    int returned = 0;
    // Read without the lock, as all 50 written blocks have come back by now.
    for (const auto& [header, count] : device.m_returns)
        returned += count;
    EXPECT_EQ(returned, 50);
    // 50 blocks over ten buffers, so each header is used again and again.
    EXPECT_EQ(device.m_returns.size(), 10u) << "every buffer took its turn";
    EXPECT_TRUE(device.Close());
    unsetenv("JX_AUDIO_API");
}

} // namespace
} // namespace jx
