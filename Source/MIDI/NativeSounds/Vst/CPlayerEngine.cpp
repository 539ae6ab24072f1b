/*
 * Plays queued MIDI messages through a chain of plug-ins and sends the stereo result to a wave
 * output. Start prepares buffers, output and thread, but blocks are rendered only once StartTimer
 * has set the running flag. QueueMessage stores messages with a time stamp; RequestBlock hands a
 * block to the thread object, and Render turns the waiting messages into events, runs the plug-ins
 * and pushes the samples. The queue is shared between these paths and guarded by m_lock, while
 * each plug-in has a lock of its own. Stop undoes everything and also serves as the cleanup for a
 * failed Start.
 */
#include "CPlayerEngine.h"

#include "CVstEffectWrapper.h"
#include "CVstHost.h"
#include "CVstPluginImpl.h"
#include "CriticalSectionGuard.h"
#include "WinApi/WinApiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace jx {

namespace {

// Each message takes two words, the message and its stamp.
constexpr std::uint32_t kQueueWords = 2 * CPlayerEngine::kMaxQueuedMessages;

double SmpteFramesPerSecond(std::int32_t code)
{
    // A code outside the list gets 25, the same rate as code 1, which ResetTimeInfo sets.
    switch (code) {
    case 0: return 24;
    case 1: return 25;
    case 2: return 24;
    case 3: return 30;
    case 4: return 29.97;
    case 5: return 30;
    default: return 25;
    }
}

// An event list of `count` events, with room for every pointer.
std::vector<std::uint64_t> MakeEventList(std::int32_t count)
{
    // The record's full size is the minimum, even for no events. Storage in 64-bit words gives the
    // pointers their alignment, and the size is rounded up: 20 bytes take (20 + 7) / 8 = 3 words.
    const std::size_t bytes = std::max(sizeof(vst::EventList),
                                       offsetof(vst::EventList, events) + sizeof(vst::MidiEvent*) * count);
    std::vector<std::uint64_t> storage((bytes + 7) / 8, 0);
    reinterpret_cast<vst::EventList*>(storage.data())->count = count;
    return storage;
}

// The list's event pointers, which run past the two the record declares.
vst::MidiEvent** EventPointers(vst::EventList* list)
{
    return reinterpret_cast<vst::MidiEvent**>(reinterpret_cast<char*>(list) + offsetof(vst::EventList, events));
}

} // namespace

CPlayerEngine::CPlayerEngine() : m_timer(this) { ResetTimeInfo(); }

CPlayerEngine::~CPlayerEngine() { Stop(); }

void CPlayerEngine::ResetTimeInfo()
{
    m_time = {};
    // Render divides by this rate, so it needs a usable value even while no host is set.
    m_time.sampleRate = m_pHost != nullptr ? static_cast<double>(m_pHost->GetSampleRate()) : 44100.0;
    m_time.tempo = 120.0;
    m_time.timeSigNumerator = 4;
    m_time.timeSigDenominator = 4;
    m_time.smpteFrameRate = 1;
}

bool CPlayerEngine::Start(CVstHost* host)
{
    if (host == nullptr)
        return false;
    m_pHost = host;
    // The chain is a snapshot of the host's plug-ins, in the host's order. It holds plain
    // pointers, so the plug-ins must outlive the run, and one added later is not heard until the
    // next Start.
    m_plugins.clear();
    for (CVstPluginImpl* plugin : host->GetPlugins())
        m_plugins.push_back(&plugin->GetWrapper());
    // Repeated here because the host, and with it the sample rate, is known only now.
    ResetTimeInfo();
    if (!m_timer.Prepare()) {
        Stop();
        return false;
    }
    {
        CriticalSectionGuard guard(m_lock);
        m_queue.assign(2 * kQueueWords, 0);
        m_nQueueWords = 0;
    }
    for (int c = 0; c < 2; ++c) {
        m_silence[c].assign(kSilenceSamples, 0.0f);
        m_silencePointers[c] = m_silence[c].data();
        m_output[c].assign(kOutputSamples, 0.0f);
    }
    m_zeroInput.assign(CVstEffectWrapper::kBufferSamples, 0.0f);
    const DWORD rate = static_cast<DWORD>(host->GetSampleRate());
    // 16-bit stereo PCM: 4 bytes per frame, so 44100 frames per second make 44100 * 32 / 8 =
    // 176400 bytes per second.
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, rate, rate * 32 / 8, 4, 16, 0};
    if (m_wave.GetDeviceCount() < 1 || !m_wave.Open(format, WAVE_MAPPER, nullptr, nullptr, CALLBACK_FUNCTION)) {
        Stop();
        return false;
    }
    // The thread starts last, when the buffers and the output it works with exist.
    m_thread.Start(this);
    return true;
}

bool CPlayerEngine::Stop()
{
    // The timer goes first, so that no tick asks for a block while the
    // engine comes apart.
    const bool timerStopped = StopTimer();
    const bool threadStopped = m_thread.Stop();
    // Gives queued audio up to 20 * 50 ms, one second, to finish playing before the output is
    // closed.
    for (int i = 0; i < 20 && m_wave.QueuedCount() > 0; ++i)
        Sleep(50);
    const bool waveClosed = !m_wave.IsOpen() || m_wave.Close();
    FreeBuffers();
    m_plugins.clear();
    // Every step has run by now, whatever the earlier ones returned; a single failure only turns
    // the result to false.
    return threadStopped && waveClosed && timerStopped;
}

void CPlayerEngine::FreeBuffers()
{
    for (int c = 0; c < 2; ++c) {
        m_silence[c] = {};
        m_silencePointers[c] = nullptr;
        m_output[c] = {};
    }
    m_zeroInput = {};
    // The queue is emptied under the lock, and an empty queue makes QueueMessageAt refuse further
    // messages.
    CriticalSectionGuard guard(m_lock);
    m_queue = {};
    m_nQueueWords = 0;
}

bool CPlayerEngine::StartTimer()
{
    if (m_bRunning.load())
        return true;
    const int buffers = m_wave.BufferCount();
    // The buffers together span about 200 ms: 8 buffers give a period of 25 ms. Without buffers
    // the period is 10 ms.
    const std::uint32_t period = buffers > 0 ? static_cast<std::uint32_t>(200 / buffers) : 10;
    if (!m_timer.Start(period))
        return false;
    m_bRunning = true;
    return true;
}

bool CPlayerEngine::StopTimer()
{
    // Clearing the flag before stopping the timer makes Render return at once for a block that was
    // already requested.
    m_bRunning = false;
    return m_timer.Stop();
}

bool CPlayerEngine::QueueMessage(std::uint32_t message) { return QueueMessageAt(message, m_timer.Now()); }

bool CPlayerEngine::QueueMessageAt(std::uint32_t message, std::uint32_t stamp)
{
    CriticalSectionGuard guard(m_lock);
    // Both words must fit, so a message is stored whole or not at all; false tells the caller that
    // it was dropped.
    if (m_queue.empty() || m_nQueueWords + 1 >= kQueueWords)
        return false;
    m_queue[m_nQueueWords++] = message;
    m_queue[m_nQueueWords++] = stamp;
    return true;
}

std::uint32_t CPlayerEngine::QueuedMessages()
{
    CriticalSectionGuard guard(m_lock);
    return m_nQueueWords / 2;
}

void CPlayerEngine::RequestBlock(std::uint32_t frames, std::uint32_t time)
{
    // The chain begins with two silent channels, as the sound comes from the plug-ins themselves.
    m_thread.Request(m_silencePointers, frames, 2, time);
}

std::int32_t CPlayerEngine::DeltaFrames(std::uint32_t stamp, std::uint32_t time, std::uint32_t frames)
{
    // Milliseconds become frames at 44 per millisecond: 3 ms after the block's time gives frame
    // 132. The subtraction is unsigned, so a stamp before the block wraps to a huge value and is
    // caught by the limit below, as is one far beyond the block: 20 ms gives 880, which in a block
    // of 512 becomes 511.
    std::uint32_t delta = (stamp - time) * 44u;
    if (delta > frames)
        delta = frames - 1;
    return static_cast<std::int32_t>(delta);
}

void CPlayerEngine::Render(float** inputs, std::uint32_t requested, std::uint32_t channels, std::uint32_t time)
{
    if (!m_bRunning.load() || m_pHost == nullptr)
        return;
    // The smallest limit wins, so neither the plug-ins' block size nor the output buffers are
    // exceeded; a larger request is shortened.
    const std::uint32_t frames =
        std::min({requested, static_cast<std::uint32_t>(m_pHost->GetBlockSize()), kOutputSamples});

    m_time.systemTimeNs = static_cast<double>(timeGetTime()) * 1000000.0;
    // The musical position follows from the samples rendered so far: 66150 samples at 44100 Hz are
    // 1.5 seconds, which at tempo 120 is quarter 3.0. The SMPTE offset counts 80ths of a frame
    // within the second, here 0.5 * 25 * 80 = 1000.
    const double seconds = m_time.samplePosition / m_time.sampleRate;
    m_time.quarterPosition = seconds * m_time.tempo / 60.0;
    m_time.smpteOffset = static_cast<std::int32_t>((seconds - std::floor(seconds)) *
                                                   SmpteFramesPerSecond(m_time.smpteFrameRate) * 80.0);

    // The queued messages as one event list. A message from before the
    // block plays on its last frame; no event may come earlier than one
    // queued before it, or a note-off could follow the re-strike of its key.
    std::vector<std::uint32_t> queued;
    {
        CriticalSectionGuard guard(m_lock);
        // Working on a copy frees the lock while the plug-ins run, so new messages can still be
        // queued meanwhile.
        queued.assign(m_queue.begin(), m_queue.begin() + m_nQueueWords);
    }
    const std::uint32_t words = static_cast<std::uint32_t>(queued.size());
    const std::int32_t count = static_cast<std::int32_t>(words / 2);
    // Sized once and never grown, because the event list points into this vector.
    std::vector<vst::MidiEvent> events(count);
    std::vector<std::uint64_t> list = MakeEventList(count);
    auto* eventList = reinterpret_cast<vst::EventList*>(list.data());
    std::int32_t previous = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t message = queued[2 * i];
        const std::uint32_t stamp = queued[2 * i + 1];
        vst::MidiEvent& event = events[i];
        event.type = 1;
        event.byteSize = sizeof(vst::MidiEvent);
        event.deltaFrames = std::max(DeltaFrames(stamp, time, frames), previous);
        previous = event.deltaFrames;
        event.flags = 1;
        event.midiData[0] = static_cast<char>(message & 0xFF);
        event.midiData[1] = static_cast<char>((message >> 8) & 0xFF);
        event.midiData[2] = static_cast<char>((message >> 16) & 0xFF);
        EventPointers(eventList)[i] = &event;
    }

    float** chainInputs = inputs;
    std::uint32_t chainChannels = channels;
    CVstEffectWrapper* last = nullptr;
    for (CVstEffectWrapper* wrapper : m_plugins) {
        if (wrapper->IsSoftBypassed())
            continue;
        ProcessPlugin(*wrapper, chainInputs, frames, chainChannels, eventList);
        // The outputs of one plug-in are the inputs of the next; a bypassed plug-in is passed over
        // and leaves the inputs as they are.
        chainInputs = wrapper->GetOutputs();
        chainChannels = wrapper->GetOutputSlots();
        last = wrapper;
    }

    {
        CriticalSectionGuard guard(m_lock);
        // Only the words copied above are removed. Messages that arrived during processing move to
        // the front and wait for the next block.
        const std::uint32_t later = m_nQueueWords - words;
        std::memmove(m_queue.data(), m_queue.data() + words, later * sizeof(std::uint32_t));
        m_nQueueWords = later;
    }

    if (last != nullptr) {
        // The gain falls with the number of plug-ins in the chain, counting bypassed ones: four
        // give sqrt(1/4) = 0.5.
        const float gain = static_cast<float>(std::sqrt(1.0 / static_cast<double>(m_plugins.size())));
        CriticalSectionGuard guard(last->GetLock());
        for (std::uint32_t c = 0; c < 2; ++c) {
            const float* source = last->GetOutput(c);
            for (std::uint32_t i = 0; i < frames; ++i)
                m_output[c][i] = source != nullptr ? gain * source[i] : 0.0f;
        }
    } else {
        // With no active plug-in silence is pushed, so the output still receives its block and the
        // position moves on.
        for (std::uint32_t c = 0; c < 2; ++c)
            std::fill_n(m_output[c].begin(), frames, 0.0f);
    }
    m_wave.Push(m_output[0].data(), m_output[1].data(), frames);
    m_time.flags &= ~1;
    // Advances by the frames rendered, not those requested, so the reported time matches the audio
    // pushed.
    m_time.samplePosition += frames;
    ++m_nRendered;
}

void CPlayerEngine::ProcessPlugin(CVstEffectWrapper& wrapper, float** inputs, std::uint32_t frames,
                                  std::uint32_t channels, const vst::EventList* events)
{
    // The plug-in gets a list of its own, pointing at the same events.
    std::vector<std::uint64_t> copy = MakeEventList(events->count);
    auto* own = reinterpret_cast<vst::EventList*>(copy.data());
    std::copy_n(EventPointers(const_cast<vst::EventList*>(events)), events->count, EventPointers(own));

    // Held until the plug-in has finished the block, covering its events, buffer pointers and
    // processing.
    CriticalSectionGuard guard(wrapper.GetLock());
    if (!wrapper.ProcessEvents(own))
        return;
    // Inputs beyond the channels supplied read zeros: a plug-in with four inputs behind a stereo
    // source gets two real and two silent ones.
    for (std::uint32_t i = 0; i < wrapper.GetInputCount(); ++i)
        wrapper.SetInput(i, i < channels ? inputs[i] : m_zeroInput.data());
    const vst::EffectRecord* effect = wrapper.GetEffect();
    // The outputs are cleared first because the accumulating call adds to what the buffers hold,
    // and the previous block would otherwise sound again.
    for (std::int32_t i = 0; i < effect->outputCount; ++i)
        std::fill_n(wrapper.GetOutput(static_cast<std::uint32_t>(i)), frames, 0.0f);
    if (wrapper.CanReplacing())
        wrapper.ProcessReplacing(wrapper.GetInputs(), wrapper.GetOutputs(), static_cast<std::int32_t>(frames));
    else
        wrapper.ProcessAccumulating(wrapper.GetInputs(), wrapper.GetOutputs(), static_cast<std::int32_t>(frames));
}

} // namespace jx
