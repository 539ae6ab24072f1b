// The plug-in engine's wave output over the wave-out emulation, played on
// the test's own clock: buffers taken and returned, PCM conversion, dropped
// blocks, and what goes to an attached recorder.
#include "CVstOutWaveDevice.h"
#include "CWaveFileWriter.h"
#include "FakeWaveOut.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace jx {
namespace {

using test::FakeWaveOut;
using test::WaitUntil;

constexpr WAVEFORMATEX kStereo16{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

// Counts the played notices of each buffer.
class CountingWaveDevice : public CVstOutWaveDevice {
public:
    void OnDone(WAVEHDR* header) override
    {
        ++m_nDone;
        CVstOutWaveDevice::OnDone(header);
    }
    std::atomic<int> m_nDone{0};
};

class WaveOutputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kStereo16, WAVE_MAPPER, nullptr, nullptr, CALLBACK_FUNCTION)); }

    FakeWaveOut m_backend;
    CountingWaveDevice m_device;
};

TEST_F(WaveOutputTest, BlocksFillOneBufferPer882FramesAndComeBackOncePlayed)
{
    EXPECT_EQ(m_device.BufferCount(), 10);
    const std::vector<float> silence(1764, 0.25f);
    EXPECT_TRUE(m_device.Push(silence.data(), silence.data(), 0));
    EXPECT_EQ(m_device.QueuedCount(), 0);
    EXPECT_TRUE(m_device.Push(silence.data(), silence.data(), 882));
    EXPECT_EQ(m_device.QueuedCount(), 1);
    EXPECT_TRUE(m_device.Push(silence.data(), silence.data(), 1764));
    EXPECT_EQ(m_device.QueuedCount(), 3);

    m_backend.Advance(3 * 882);
    EXPECT_TRUE(WaitUntil([&] { return m_device.QueuedCount() == 0; }));
    EXPECT_EQ(m_device.m_nDone.load(), 3);
    EXPECT_EQ(m_backend.Played().size(), 3u * 882 * 2);
}

// Closing while buffers are still queued hands them back first: their
// memory goes with the device.
TEST_F(WaveOutputTest, ClosingWithQueuedBuffersReturnsThemFirst)
{
    const std::vector<float> block(1764, 0.1f);
    ASSERT_TRUE(m_device.Push(block.data(), block.data(), 1764));
    EXPECT_TRUE(m_device.Close());
    EXPECT_EQ(m_device.m_nDone.load(), 2);
    EXPECT_EQ(m_device.BufferCount(), 0);
    m_backend.Advance(882);
    EXPECT_TRUE(m_backend.Played().empty());
}

TEST_F(WaveOutputTest, ABlockFindingEveryBufferQueuedIsDroppedAndCounted)
{
    const std::vector<float> block(882, 0.1f);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(m_device.Push(block.data(), block.data(), 882));
    EXPECT_FALSE(m_device.Push(block.data(), block.data(), 882));
    EXPECT_EQ(m_device.DroppedCount(), 1u);
    // Once one buffer has played, the next block has a place again.
    m_backend.Advance(882);
    EXPECT_TRUE(WaitUntil([&] { return m_device.QueuedCount() == 9; }));
    EXPECT_TRUE(m_device.Push(block.data(), block.data(), 882));
}

TEST_F(WaveOutputTest, SamplesAreClampedToSixteenBits)
{
    const std::vector<float> left{2.0f, 1.0f, 0.0f, -0.0f, 0.5f};
    const std::vector<float> right{-3.0f, -1.0f, -0.5f, 0.25f, std::nanf("")};
    ASSERT_TRUE(m_device.Push(left.data(), right.data(), 5));
    m_backend.Advance(5);
    const std::vector<std::int16_t> played = m_backend.Played();
    const std::vector<std::int16_t> expected{32767, -32768, 32767, -32768, 0, -16384, 0, 8191, 16383, 0};
    EXPECT_EQ(played, expected);
}

// What a recording receives: the silence before the first sound is left
// out, a rest after it stays, so the music keeps its timing.
TEST_F(WaveOutputTest, RecordingLeavesOutOnlyTheSilenceBeforeTheFirstSound)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("rest.wav").toStdString();
    auto* writer = new CWaveFileWriter(path.c_str(), nullptr);
    m_device.AttachFileWriter(writer);
    const std::vector<float> silence(882, 0.0f);
    std::vector<float> tone(882, 0.0f);
    tone[400] = 0.5f;   // sound that begins after the block's first sample
    for (const std::vector<float>* block : {&silence, &silence, &std::as_const(tone), &silence, &std::as_const(tone)}) {
        ASSERT_TRUE(m_device.Push(block->data(), block->data(), 882));
        m_backend.Advance(882);
    }
    m_device.AttachFileWriter(nullptr);
    writer->Write(nullptr);
    EXPECT_EQ(writer->GetDataBytes(), 3u * 3528 + CWaveFileWriter::kTailBytes);
    delete writer;
}

} // namespace
} // namespace jx
