/*
 * Answers the recorder's questions by looking up the playback window afresh on each call, so no
 * window pointer is kept between calls. Without a window the answers are not playing, no position
 * and a range end of 0.
 */
#include "PlaybackRecordingSource.h"

#include "CMidi.h"
#include "Playback/CMidiPlayback.h"
#include "CVstDevice.h"
#include "IWaveRecordingPlayback.h"

namespace jx {

namespace {

class CPlaybackWindowRecordingSource final : public IWaveRecordingPlayback {
public:
    bool IsPlaying() override
    {
        const CMidiPlayback* window = CMidiPlayback::Find();
        return window != nullptr && window->IsRunning();
    }
    bool GetPerformancePosition(double& ticks) override
    {
        const CMidiPlayback* window = CMidiPlayback::Find();
        return window != nullptr && window->ReadPerformancePosition(ticks);
    }
    std::int64_t GetPlayRangeEnd() override
    {
        const CMidiPlayback* window = CMidiPlayback::Find();
        const CMidi* midi = window != nullptr ? window->GetCurrentMidi() : nullptr;
        return midi != nullptr ? midi->GetPlayRangeEnd() : 0;
    }
};

} // namespace

IWaveRecordingPlayback& PlaybackRecordingSource()
{
    // Built on first use and kept until the program ends, so the pointer given to the device does
    // not dangle.
    static CPlaybackWindowRecordingSource source;
    return source;
}

void InstallPlaybackRecordingSource(bool install)
{
    CVstDevice::SetRecordingPlayback(install ? &PlaybackRecordingSource() : nullptr);
}

} // namespace jx
