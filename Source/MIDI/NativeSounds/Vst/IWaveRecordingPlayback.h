// What the WAV recorder needs of the playback it records: whether it still
// plays, and how far it is through the played range (for the progress).
// The playback device hands it an implementation over the playback window.
#pragma once

#include <cstdint>

namespace jx {

class IWaveRecordingPlayback {
public:
    virtual bool IsPlaying() = 0;
    // The current player's position in performance ticks; false when there
    // is no current player.
    virtual bool GetPerformancePosition(double& ticks) = 0;
    // The end of the current document's play range in ticks; 0 without one.
    virtual std::int64_t GetPlayRangeEnd() = 0;

protected:
    ~IWaveRecordingPlayback() = default;
};

} // namespace jx
