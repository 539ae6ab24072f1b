// The wave-out backend that plays through RtAudio.
#include "WinApi/WinApiWaveOut.h"

#include "base/Logging.h"

#include <rtaudio/RtAudio.h>

#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// JX_AUDIO_API names the audio interface; RtAudio's own choice otherwise.
RtAudio::Api ChosenAudioApi()
{
    // RtAudio matches the name against the interfaces built into it and answers UNSPECIFIED when
    // none fits, so an unknown name ends up the same as an unset variable.
    const char* name = std::getenv("JX_AUDIO_API");
    return name != nullptr ? RtAudio::getCompiledApiByName(name) : RtAudio::UNSPECIFIED;
}

// One playing stream. RtAudio calls Play on its own audio thread with this object as the user
// pointer, so the object must keep its address, and the source must stay alive, until the
// destructor has stopped the stream.
class RtAudioWaveStream final : public IWaveOutStream {
public:
    RtAudioWaveStream(IWaveOutSource* source, std::size_t blockAlign) : m_pSource(source), m_nBlockAlign(blockAlign) {}

    ~RtAudioWaveStream() override
    {
        // An exception leaving a destructor ends the program, so errors are only logged. The
        // stream is stopped before it is closed, and m_audio is null when Open was never called or
        // could not create it.
        try {
            if (m_audio && m_audio->isStreamRunning())
                m_audio->stopStream();
            if (m_audio && m_audio->isStreamOpen())
                m_audio->closeStream();
        } catch (const RtAudioError& error) {
            LOG(WARNING) << "Audio output did not close: " << error.getMessage();
        }
    }

    bool Open(RtAudio::Api api, UINT deviceId, const WAVEFORMATEX& format, const std::vector<unsigned>& outputs)
    {
        try {
            m_audio = std::make_unique<RtAudio>(api);
            m_audio->showWarnings(false);
            RtAudio::StreamParameters parameters;
            // A wave device id is a position in the list of outputs, not RtAudio's own number:
            // with outputs {0, 2, 5}, id 1 opens RtAudio's device 2.
            parameters.deviceId = deviceId == WAVE_MAPPER ? m_audio->getDefaultOutputDevice() : outputs.at(deviceId);
            parameters.nChannels = format.nChannels;
            RtAudio::StreamOptions options;
            options.streamName = "Melvane";
            // A request only: RtAudio may change the value, and Play works from the count it is
            // given on each call.
            unsigned int frames = 256;
            m_audio->openStream(&parameters, nullptr, RTAUDIO_SINT16, format.nSamplesPerSec, &frames, &Play, this,
                                &options);
            m_audio->startStream();
            return true;
        } catch (const std::exception& error) {
            LOG(WARNING) << "Audio output did not open: " << error.what();
            return false;
        }
    }

private:
    static int Play(void* output, void*, unsigned int frames, double, RtAudioStreamStatus, void* user)
    {
        auto* stream = static_cast<RtAudioWaveStream*>(user);
        // Frames become bytes through the block size: 256 frames of 16-bit stereo, 4 bytes each,
        // ask the source for 1024 bytes.
        stream->m_pSource->Pull(static_cast<unsigned char*>(output), frames * stream->m_nBlockAlign);
        // Zero tells RtAudio to keep the stream running.
        return 0;
    }

    IWaveOutSource* m_pSource;
    std::size_t m_nBlockAlign;
    std::unique_ptr<RtAudio> m_audio;
};

class RtAudioBackend final : public IWaveOutBackend {
public:
    UINT DeviceCount() override { return static_cast<UINT>(OutputDevices(nullptr).size()); }

    std::string DeviceName(UINT deviceId) override
    {
        std::vector<std::string> names;
        const std::vector<unsigned> devices = OutputDevices(&names);
        if (deviceId == WAVE_MAPPER)
            return devices.empty() ? std::string() : std::string("Default audio output");
        return deviceId < names.size() ? names[deviceId] : std::string();
    }

    std::unique_ptr<IWaveOutStream> Open(UINT deviceId, const WAVEFORMATEX& format, IWaveOutSource* source) override
    {
        // The devices are listed anew on each call, so an id is checked against the current list
        // and not against an earlier DeviceCount.
        const std::vector<unsigned> devices = OutputDevices(nullptr);
        if (devices.empty() || (deviceId != WAVE_MAPPER && deviceId >= devices.size()))
            return nullptr;
        auto stream = std::make_unique<RtAudioWaveStream>(source, format.nBlockAlign);
        if (!stream->Open(ChosenAudioApi(), deviceId, format, devices))
            return nullptr;
        return stream;
    }

private:
    // RtAudio's numbers of the devices with outputs, in its order.
    static std::vector<unsigned> OutputDevices(std::vector<std::string>* names)
    {
        std::vector<unsigned> devices;
        try {
            // A short-lived instance with the same interface choice as Open, because device
            // numbers mean something only within one interface.
            RtAudio audio(ChosenAudioApi());
            audio.showWarnings(false);
            const unsigned count = audio.getDeviceCount();
            for (unsigned i = 0; i < count; ++i) {
                const RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
                if (!info.probed || info.outputChannels == 0)
                    continue;
                // The number is stored because skipped devices leave gaps; names grows in step, so
                // one index serves both lists.
                devices.push_back(i);
                if (names != nullptr)
                    names->push_back(info.name);
            }
        } catch (const std::exception& error) {
            VLOG(1) << "no audio outputs: " << error.what();
        }
        return devices;
    }
};

} // namespace

IWaveOutBackend& RtAudioWaveOutBackend()
{
    static RtAudioBackend backend;
    return backend;
}

} // namespace jx
