// What the MIDI model needs of playback: the process-wide playback service
// with its current player, and the player controller each MIDI document
// creates on first use. The defaults play nothing; the playback subsystem
// installs the real service.
#pragma once

#include <cstdint>
#include <memory>

namespace jx {

class CMidi;
class CMidiTrack;
class CMidiTrackEvent;

class IMidiPlayer {
public:
    virtual ~IMidiPlayer() = default;

    virtual void PrepareRecorder() {}
    // The service's current player is this one and it plays.
    virtual bool IsRunning() const { return false; }
    virtual bool IsRecording() const { return false; }
    // Started and not reset since.
    virtual bool WasStarted() const { return false; }
    virtual bool IsPreview() const { return false; }
    virtual void SetPreview(bool) {}
    // Takes the range from the document's play range again.
    virtual void ResetRange() {}
    // Moves the play position by whole measure columns (negative: back).
    virtual void StepMeasures(int) {}
    virtual void TrackAdded(CMidiTrack&) {}
    virtual void TrackRemoved(CMidiTrack&) {}
    // The event leaves its measure: no iterator may stay on it.
    virtual void ForgetEvent(CMidiTrackEvent&) {}
    // Forgets its document, stopping playback when it is current.
    virtual void Detach() {}
};

class IMidiPlaybackService {
public:
    virtual ~IMidiPlaybackService() = default;

    // A player with its event feeder for the document.
    virtual std::unique_ptr<IMidiPlayer> CreatePlayer(CMidi& midi);
    virtual IMidiPlayer* GetCurrentPlayer() const { return nullptr; }
    virtual void SetCurrentPlayer(IMidiPlayer*) {}
    virtual void Start() {}
    virtual void Stop() {}
    // Whether the editing preview note sounds with an instrument of the
    // document, and stopping it.
    virtual bool IsPreviewNoteOf(const CMidi&) const { return false; }
    virtual void StopPreviewNote() {}
    // A short message sent at once through the playback window: the output
    // device in the top byte, then status with channel and the data bytes.
    virtual void SendImmediate(std::uint32_t /*message*/) {}
    // A driver command given straight to the driver.
    virtual void SendDriverMessage(std::uint32_t /*message*/) {}
};

IMidiPlaybackService& GetMidiPlaybackService();
// Null puts back the service that plays nothing.
void SetMidiPlaybackService(IMidiPlaybackService* service);

} // namespace jx
