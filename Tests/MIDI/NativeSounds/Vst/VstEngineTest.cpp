// The render engine over the host with the test instrument, on the test's
// clock: the block clock, the message queue and its delta frames, the gain
// and bypass of the mix, a recording with a rest, and Debian's Kars.
#include "AudioAnalysis.h"
#include "CPlayerEngine.h"
#include "CVstHost.h"
#include "CWaveFileWriter.h"
#include "IWaveRecordingPlayback.h"
#include "VstTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

namespace jx {
namespace {

using test::WaitUntil;

std::atomic<DWORD> g_testClock{1000};
DWORD TestClock() { return g_testClock.load(); }

constexpr std::uint32_t NoteOn(int key, int velocity) { return 0x90u | key << 8 | velocity << 16; }
constexpr std::uint32_t NoteOff(int key) { return 0x80u | key << 8; }

class VstEngineTest : public ::testing::Test {
protected:
    // Starts the host with the plug-in and the engine's timer on the test's
    // clock, which stands still until a test moves it.
    void Start(const char* plugin)
    {
        g_testClock = 1000;
        m_options.SetInUse(*plugin ? std::vector<std::string>{plugin} : std::vector<std::string>{});
        ASSERT_TRUE(m_host.Start());
        m_host.GetEngine().GetTimer().SetClock(&TestClock);
        ASSERT_TRUE(m_host.GetEngine().StartTimer());
    }
    CPlayerEngine& Engine() { return m_host.GetEngine(); }
    CVstEffectWrapper& Plugin() { return m_host.GetPlugins().front()->GetWrapper(); }
    // Renders a block at the time and lets the wave output play it.
    void RenderAt(std::uint32_t time)
    {
        float* silence[2] = {m_silence.data(), m_silence.data()};
        Engine().Render(silence, 882, 2, time);
        m_backend.Advance(882);
        WaitUntil([&] { return Engine().GetWaveDevice().QueuedCount() == 0; });
    }

    test::VstOptions m_options;
    test::FakeWaveOut m_backend;
    CVstHost m_host;
    std::vector<float> m_silence = std::vector<float>(4410, 0.0f);
};

TEST_F(VstEngineTest, TheTimerAsksForA20MsBlockOnceAPeriodOfTheClockHasPassed)
{
    Start("");
    CPlayerEngineTimer& timer = Engine().GetTimer();
    EXPECT_EQ(timer.GetMinPeriod(), 10u);
    EXPECT_EQ(timer.GetPeriod(), 20u);
    EXPECT_EQ(timer.GetDelay(), 10u);
    EXPECT_EQ(timer.GetResolution(), 5u);
    EXPECT_EQ(CPlayerEngineTimer::FramesOf(20), 882u);
    CVstOutWaveDevice& wave = Engine().GetWaveDevice();
    const auto queuedAfter = [&](DWORD now) {
        g_testClock = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return wave.QueuedCount();
    };
    EXPECT_EQ(queuedAfter(1020), 0) << "a period has not passed yet";
    EXPECT_EQ(queuedAfter(1021), 1);
    EXPECT_EQ(queuedAfter(1031), 1);
    EXPECT_EQ(queuedAfter(1042), 2);
    // An empty list renders silence.
    m_backend.Advance(2 * 882);
    const std::vector<std::int16_t> played = m_backend.Played();
    EXPECT_EQ(played.size(), 2u * 2 * 882);
    EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](std::int16_t s) { return s == 0; }));
}

// The output plays slower than the clock runs (here: not at all until the
// test plays a buffer): once its ten buffers wait, blocks wait for played
// buffers instead of being dropped.
TEST_F(VstEngineTest, BlocksFollowThePlayedBuffersWhenTheOutputFallsBehind)
{
    Start("");
    CVstOutWaveDevice& wave = Engine().GetWaveDevice();
    ASSERT_EQ(wave.BufferCount(), 10);
    g_testClock = 1000 + 15 * 20 + 1;
    EXPECT_TRUE(WaitUntil([&] { return wave.QueuedCount() == 10; }));
    // Ten buffers queued and none played: ten blocks, and no more while
    // nothing plays. The count moves on just after its buffer is queued, so
    // under load it is waited for rather than read at once.
    const std::uint64_t rendered = wave.BufferCount();
    EXPECT_TRUE(WaitUntil([&] { return Engine().RenderedBlocks() == rendered; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(Engine().RenderedBlocks(), rendered);
    EXPECT_EQ(wave.DroppedCount(), 0u);
    m_backend.Advance(882);
    // The played buffer comes back on the output's own thread; the clock
    // moves only once it is free, since a tick on the standing clock that
    // saw no free buffer waits for the clock's next millisecond.
    EXPECT_TRUE(WaitUntil([&] { return wave.QueuedCount() == 9; }));
    g_testClock = g_testClock + 1;
    EXPECT_TRUE(WaitUntil([&] { return Engine().RenderedBlocks() == rendered + 1; }))
        << "a played buffer lets the next block through";
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(Engine().RenderedBlocks(), rendered + 1) << "and only one";
    EXPECT_EQ(wave.DroppedCount(), 0u);
    // The queued buffers play, so that stopping need not wait for them.
    m_backend.Advance(10 * 882);
}

TEST_F(VstEngineTest, AThousandMessagesWaitAndTheNextIsDropped)
{
    Start(MELVANE_TESTSINE);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(Engine().QueueMessage(NoteOff(60))) << i;
    EXPECT_FALSE(Engine().QueueMessage(NoteOff(60)));
    EXPECT_EQ(Engine().QueuedMessages(), 1000u);
    RenderAt(1000);
    EXPECT_EQ(Engine().QueuedMessages(), 0u);
}

// A message from before the block plays on its last frame; one queued later
// may not come before it, or a note-off would follow its key's re-strike.
TEST_F(VstEngineTest, DeltaFramesNeverFallBehindAnEarlierMessage)
{
    Start(MELVANE_TESTSINE);
    test::ClearPluginDeltas(MELVANE_TESTSINE);
    const std::uint32_t t = 5000;
    Engine().QueueMessageAt(NoteOff(60), t - 5);
    Engine().QueueMessageAt(NoteOn(60, 100), t + 2);
    Engine().QueueMessageAt(NoteOn(64, 100), t + 15);
    Engine().QueueMessageAt(NoteOff(64), t + 10);
    RenderAt(t);
    const std::vector<std::int32_t> deltas = test::ReadPluginDeltas(MELVANE_TESTSINE);
    EXPECT_EQ(deltas, (std::vector<std::int32_t>{881, 881, 881, 881}));
    test::ClearPluginDeltas(MELVANE_TESTSINE);
    Engine().QueueMessageAt(NoteOn(60, 100), t + 2);
    Engine().QueueMessageAt(NoteOn(62, 100), t + 10);
    Engine().QueueMessageAt(NoteOff(62), t + 5);
    RenderAt(t);
    EXPECT_EQ(test::ReadPluginDeltas(MELVANE_TESTSINE), (std::vector<std::int32_t>{88, 440, 440}));
    EXPECT_EQ(CPlayerEngine::DeltaFrames(t, t, 882), 0);
    EXPECT_EQ(CPlayerEngine::DeltaFrames(t + 30, t, 882), 881);
}

TEST_F(VstEngineTest, OnePluginPlaysAtFullGainAndABypassedOneIsSilent)
{
    Start(MELVANE_TESTSINE);
    Engine().QueueMessageAt(NoteOn(69, 127), 1000);
    RenderAt(1000);
    const float* plugin = Plugin().GetOutput(0);
    const float* mixed = Engine().GetOutput(0);
    float peak = 0;
    for (int i = 0; i < 882; ++i) {
        ASSERT_EQ(mixed[i], plugin[i]) << i;
        peak = std::max(peak, std::abs(mixed[i]));
    }
    EXPECT_GT(peak, 0.99f);
    vst::EffectRecord* effect = Plugin().GetEffect();
    effect->setParameter(effect, 0, 1.0f);
    RenderAt(1020);
    const float* silent = Engine().GetOutput(0);
    EXPECT_TRUE(std::all_of(silent, silent + 882, [](float s) { return s == 0.0f; }));
}

class RecordingPlayback : public IWaveRecordingPlayback {
public:
    bool IsPlaying() override { return m_bPlaying.load(); }
    bool GetPerformancePosition(double& ticks) override
    {
        ticks = 0;
        return false;
    }
    std::int64_t GetPlayRangeEnd() override { return 0; }
    std::atomic<bool> m_bPlaying{true};
};

// Three measures of ten blocks: a note, a whole-measure rest, a note. The
// recording keeps the rest, so the second note is found where it played.
TEST_F(VstEngineTest, ARecordingKeepsAWholeMeasureRest)
{
    Start(MELVANE_TESTSINE);
    QTemporaryDir folder;
    const std::string path = folder.filePath("rest.wav").toStdString();
    RecordingPlayback playback;
    auto* writer = new CWaveFileWriter(path.c_str(), &playback);
    Engine().AttachFileWriter(writer);
    std::thread recorder([&] { writer->Write(nullptr); });
    for (std::uint32_t block = 0; block < 30; ++block) {
        const std::uint32_t t = 2000 + 20 * block;
        if (block == 0)
            Engine().QueueMessageAt(NoteOn(72, 100), t);
        if (block == 10)
            Engine().QueueMessageAt(NoteOff(72), t);
        if (block == 20)
            Engine().QueueMessageAt(NoteOn(79, 100), t);
        RenderAt(t);
    }
    Engine().AttachFileWriter(nullptr);
    playback.m_bPlaying = false;
    recorder.join();
    delete writer;

    EXPECT_EQ(test::WavFrameCount(path), 30 * 882 + CWaveFileWriter::kTailBytes / 4);
    const std::vector<float> signal = test::ReadWavPcm(path);
    EXPECT_TRUE(test::IsHarmonicOf(test::StrongestPeak(signal, 0, 8192), 523.25));
    EXPECT_LT(test::RmsLevel(signal, 10 * 882 + 100, 8 * 882), 1e-4);
    EXPECT_TRUE(test::IsHarmonicOf(test::StrongestPeak(signal, 20 * 882, 8192), 783.99));
}

TEST_F(VstEngineTest, DebiansKarsSoundsItsNote)
{
    if (!std::filesystem::exists(test::kKarsPlugin))
        GTEST_SKIP() << "Debian's VST plug-ins are not installed (package dpf-plugins-vst)";
    Start(test::kKarsPlugin);
    ASSERT_EQ(m_host.GetPlugins().size(), 1u);
    Engine().QueueMessageAt(NoteOn(57, 120), 1000);
    std::vector<float> signal;
    for (std::uint32_t block = 0; block < 12; ++block) {
        RenderAt(1000 + 20 * block);
        signal.insert(signal.end(), Engine().GetOutput(0), Engine().GetOutput(0) + 882);
    }
    EXPECT_GT(test::RmsLevel(signal, 0, 8192), 1e-3);
    EXPECT_TRUE(test::IsHarmonicOf(test::StrongestPeak(signal, 0, 8192), 220.0));
}

// Counts the blocks it is asked to render.
class CountingEngine : public CPlayerEngine {
public:
    void Render(float**, std::uint32_t, std::uint32_t, std::uint32_t) override { ++m_nRendered; }
    std::atomic<int> m_nRendered{0};
};

TEST(VstEngineThreadTest, EveryRequestHandedOverIsRendered)
{
    CountingEngine engine;
    CPlayerEngineThread thread;
    ASSERT_TRUE(thread.Start(&engine));
    std::mt19937 random(136);
    std::uniform_int_distribution<int> pause(0, 20);
    int accepted = 0;
    // A request lost in the hand-off would leave the thread busy for good:
    // no further request would be taken.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (accepted < 10000 && std::chrono::steady_clock::now() < limit) {
        if (thread.Request(nullptr, 882, 2, 0))
            ++accepted;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(pause(random));
        while (std::chrono::steady_clock::now() < until) {
        }
    }
    ASSERT_EQ(accepted, 10000);
    EXPECT_TRUE(WaitUntil([&] { return engine.m_nRendered.load() == accepted; }));
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(engine.m_nRendered.load(), 10000);
}

} // namespace
} // namespace jx
