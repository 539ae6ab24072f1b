// The plug-in render engine: MIDI short messages queued with the time they
// arrived, and every 20 ms a block of 44.1 kHz stereo audio rendered through
// the host's plug-ins on the render thread and played by the wave output.
#pragma once

#include "CPlayerEngineThread.h"
#include "CPlayerEngineTimer.h"
#include "CVstOutWaveDevice.h"
#include "Threads/CCriticalSection.h"
#include "VstInterface.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CVstEffectWrapper;
class CVstHost;
class CWaveFileWriter;

class CPlayerEngine {
public:
    // At most this many messages wait for the next block.
    static constexpr std::uint32_t kMaxQueuedMessages = 1000;
    static constexpr std::uint32_t kSilenceSamples = 44100;
    static constexpr std::uint32_t kOutputSamples = 32000;

    CPlayerEngine();
    virtual ~CPlayerEngine();
    CPlayerEngine(const CPlayerEngine&) = delete;
    CPlayerEngine& operator=(const CPlayerEngine&) = delete;

    // Takes the host's plug-ins, opens the wave output and starts the
    // render thread; false (stopped again) without a host, a wave device or
    // the timer's period range.
    bool Start(CVstHost* host);
    // Ends the render thread, lets the wave output drain (up to a second)
    // and closes it, frees the buffers and stops the timer.
    bool Stop();
    // Blocks of 200 ms / buffer count (20 ms) while the timer runs.
    bool StartTimer();
    bool StopTimer();

    // Queues the message with the engine's clock; false when 1000 wait.
    bool QueueMessage(std::uint32_t message);
    // The same with a given time stamp in ms of the engine's clock.
    bool QueueMessageAt(std::uint32_t message, std::uint32_t stamp);
    std::uint32_t QueuedMessages();

    void AttachFileWriter(CWaveFileWriter* writer) { m_wave.AttachFileWriter(writer); }
    CWaveFileWriter* GetFileWriter() const { return m_wave.GetFileWriter(); }
    vst::TimeRecord* TimeInfo() { return &m_time; }

    // The timer's request for a block of that many frames at that time.
    void RequestBlock(std::uint32_t frames, std::uint32_t time);
    // A rendered block would find a wave buffer to play in.
    bool HasFreeWaveBuffer() const { return m_wave.QueuedCount() < m_wave.BufferCount(); }
    // Renders one block (render thread): the queued messages go to every
    // plug-in not bypassed, in a chain, and the last one's output plays.
    virtual void Render(float** inputs, std::uint32_t frames, std::uint32_t channels, std::uint32_t time);

    bool IsRunning() const { return m_bRunning.load(); }
    // Blocks rendered since the engine was made.
    std::uint64_t RenderedBlocks() const { return m_nRendered.load(); }
    CPlayerEngineTimer& GetTimer() { return m_timer; }
    CVstOutWaveDevice& GetWaveDevice() { return m_wave; }
    const std::vector<CVstEffectWrapper*>& GetPlugins() const { return m_plugins; }
    // The last block's output channel (0 left, 1 right).
    const float* GetOutput(int channel) const { return m_output[channel].data(); }
    // Delta frames of a message stamped at `stamp` in a block of `frames`
    // at `time`: 44 frames a millisecond after the block's time, the last
    // frame for a message from before it.
    static std::int32_t DeltaFrames(std::uint32_t stamp, std::uint32_t time, std::uint32_t frames);

private:
    void ProcessPlugin(CVstEffectWrapper& wrapper, float** inputs, std::uint32_t frames, std::uint32_t channels,
                       const vst::EventList* events);
    void ResetTimeInfo();
    void FreeBuffers();

    CVstHost* m_pHost = nullptr;
    std::vector<CVstEffectWrapper*> m_plugins;
    std::atomic<bool> m_bRunning{false};
    std::atomic<std::uint64_t> m_nRendered{0};
    CPlayerEngineThread m_thread;
    CCriticalSection m_lock;
    CPlayerEngineTimer m_timer;
    vst::TimeRecord m_time{};
    // Pairs of (message, stamp).
    std::vector<std::uint32_t> m_queue;
    std::uint32_t m_nQueueWords = 0;
    std::vector<float> m_silence[2];
    float* m_silencePointers[2] = {nullptr, nullptr};
    std::vector<float> m_output[2];
    // Inputs of an effect beyond those the chain gives it.
    std::vector<float> m_zeroInput;
    CVstOutWaveDevice m_wave;
};

} // namespace jx
