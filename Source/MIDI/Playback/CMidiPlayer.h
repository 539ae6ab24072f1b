// The playback controller of one MIDI document: the play position in
// written and in performance time (repeats and jumps unfolded through each
// part's play order), the play range, loop, scrub mode and the tempo in
// force; it answers the driver's notifications while it is the playback
// window's current player.
#pragma once

#include "IMidiPlayback.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CMidi;
class CMidiPart;
class CMidiPlaybackFeeder;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiPlayer : public IMidiPlayer {
public:
    explicit CMidiPlayer(CMidi* midi);
    ~CMidiPlayer() override;
    CMidiPlayer(const CMidiPlayer&) = delete;
    CMidiPlayer& operator=(const CMidiPlayer&) = delete;

    void CreateFeeder();
    CMidiPlaybackFeeder* GetFeeder() const { return m_pFeeder.get(); }
    CMidi* GetMidi() const { return m_pMidi; }

    bool IsPlaying() const;
    bool IsAtRest() const { return m_bAtRest; }
    std::int32_t GetPlayTime() const { return m_nWrittenPosition; }
    std::int32_t GetPerformancePosition() const { return m_nPerformancePosition; }
    std::int32_t GetPartPosition(int part) const;
    std::int32_t GetClockOffset() const { return m_nClockOffset; }
    std::int32_t GetRangeStart() const { return m_nRangeStart; }
    std::int32_t GetRangeEnd() const { return m_nRangeEnd; }
    std::int32_t GetStopPosition() const { return m_nStopPosition; }
    bool IsLoop() const { return m_bLoop; }
    bool IsScrubMode() const { return m_bScrubMode; }
    // The first part's column of the play position; null before the first.
    CMidiSystem* GetCurrentColumn() const { return CurrentColumn(); }
    std::int32_t GetTempo() const { return m_nTempo; }
    bool IsTempoOverridden() const { return m_bTempoOverride; }
    // Tempo events play from the first part's first track only.
    CMidiTrack* GetTempoTrack() const;

    void Locate(std::int32_t writtenTick);
    void LocatePerformance(std::int32_t tick);
    void StepMeasures(int count) override;
    void SetTempo(int beatsPerMinute);
    void RestoreScoreTempo();
    void SendTempo();
    void ResendSetup();
    void SetScrubMode(bool on) { m_bScrubMode = on; }
    void ScrubTo(std::int32_t tick);
    std::int32_t WrittenToPerformance(int part, std::int32_t tick) const;
    std::int32_t PerformanceToWritten(int part, std::int32_t tick) const;
    void SetPosition(std::int32_t tick, bool resetLengths);
    void SetPositionWritten(std::int32_t tick, bool resetLengths);
    void SetPlayTime(std::int32_t tick);
    void Rewind();
    void Activate();
    void OnStart();
    void OnStop();
    void OnPeriod(std::int32_t time);
    void OnEventTaken(std::int32_t time, std::uint64_t taken);
    void OnBufferEmpty();
    void OnInputEvent() {}
    void OnTrackAdded(CMidiTrack* track);
    void OnTrackRemoved(CMidiTrack* track);
    void OnEventRemoved(CMidiTrackEvent* event);

    // What the feeder reports of taken records.
    void SetPartWrittenPosition(int part, std::int64_t tick);
    void TakeScoreTempo(std::int32_t microsecondsPerQuarter);
    void GoToTime(std::int32_t time);

    // The MIDI model's view of its player.
    bool IsRunning() const override { return IsPlaying(); }
    bool WasStarted() const override { return !m_bAtRest; }
    void ResetRange() override { Rewind(); }
    void TrackAdded(CMidiTrack& track) override { OnTrackAdded(&track); }
    void TrackRemoved(CMidiTrack& track) override { OnTrackRemoved(&track); }
    void ForgetEvent(CMidiTrackEvent& event) override { OnEventRemoved(&event); }
    void Detach() override;

private:
    bool IsCurrent() const;
    // The current column while it is still in the document; else null.
    CMidiSystem* CurrentColumn() const;
    // The driver set-up of a start: filters, time unit, tempo, transposition.
    void SendSetup();
    void SendTempoAt(std::int32_t time);
    std::int32_t PartLength(const CMidiPart& part) const;
    // Of the measures selected as a whole in the score, the earliest
    // column start; -1 without any.
    std::int64_t FirstSelectedMeasureStart() const;
    // The play position to the document's views (hint code 2).
    void SendTimeHint(bool playing);
    // A changed playing state to the views (hint code 13) and the console.
    void SendStateHint();

    CMidi* m_pMidi;
    std::unique_ptr<CMidiPlaybackFeeder> m_pFeeder;
    std::int32_t m_nRangeStart = -1;
    std::int32_t m_nRangeEnd = -1;
    std::int32_t m_nStopPosition = -1;
    std::int32_t m_nWrittenPosition = 0;
    std::vector<std::int32_t> m_partPositions;
    std::vector<std::int32_t> m_partLengths;
    // Read by an audio recording's worker thread for its progress.
    std::atomic<std::int32_t> m_nPerformancePosition = 0;
    std::int32_t m_nClockOffset = 0;
    bool m_bAtRest = true;
    bool m_bLoop = false;
    bool m_bScrubMode = false;
    std::int32_t m_nTempo = -1;
    bool m_bTempoOverride = false;
    CMidiSystem* m_pCurrentColumn = nullptr;
    std::int32_t m_nColumnRepetition = 0;
};

} // namespace jx
