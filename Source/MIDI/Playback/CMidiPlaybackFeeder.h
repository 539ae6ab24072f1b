// Fills the driver's event buffer for one player from a flat iterator over
// the document's tracks, repeats and jumps unfolded. Every record the driver
// will hand back carries a sequence number, never an address: a record still
// queued after its node was dropped names nothing and does nothing.
#pragma once

#include "Iterators/MidiPosition.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace jx {

class CMidi;
class CMidiFlatIterator;
class CMidiNote;
class CMidiPart;
class CMidiPlayer;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiPlaybackFeeder {
public:
    static constexpr std::uint32_t kBufferRecords = 4096;

    explicit CMidiPlaybackFeeder(CMidiPlayer* player);
    ~CMidiPlaybackFeeder();
    CMidiPlaybackFeeder(const CMidiPlaybackFeeder&) = delete;
    CMidiPlaybackFeeder& operator=(const CMidiPlaybackFeeder&) = delete;

    void Start();
    // The scrub fill in scrub mode, else the normal fill; true when more may come.
    bool Refill();
    bool Fill();
    // A record the driver took: its forward (or backward) data word.
    void OnEventTaken(std::uint64_t sequence);
    void ScrubTo(std::int32_t tick);
    void Reset();
    void Detach(CMidi* midi);
    bool IsForward() const;
    void OnEventRemoved(CMidiTrackEvent* event);
    void OnTrackAdded(CMidiTrack* track);
    void OnTrackRemoved(CMidiTrack* track);

    std::uint64_t GetBuffer() const { return m_nBuffer; }
    bool HasPending() const { return !m_pending.empty(); }
    std::int32_t GetScrubPosition() const { return m_nScrubPosition; }

private:
    struct PendingNode {
        std::uint64_t sequence = 0;
        MidiPosition position;
    };
    enum class Written { Done, Full };

    CMidi* GetMidi() const;
    void Position(bool written, std::int64_t tick);
    Written WriteEventPosition(std::int64_t time, bool atStop);
    bool KeepNoteOff(const CMidiTrackEvent& off) const;
    void RaiseLatestEnd(CMidiNote& note);
    // False when the buffer filled before every sounding note of the part ended.
    bool EndSoundingNotes(CMidiPart* part, std::int64_t time);
    bool LoopBack(std::int64_t time);
    bool ScrubFill();
    void Put(std::int64_t time, std::uint32_t forward, std::uint32_t backward, std::uint64_t forwardData,
             std::uint64_t backwardData);
    std::uint64_t AddPending(const MidiPosition& position);
    void ProcessTaken(const MidiPosition& position);
    void ResetSounding();
    // Hint code 1 to the document's views.
    void SendHighlight(const MidiPosition& position, bool on);
    // An off hint for every note still lit.
    void HighlightsOff();
    void ZeroLatestEnds();
    bool BufferFull() const;

    CMidiPlayer* m_pPlayer;
    std::uint64_t m_nBuffer = 0;
    std::unique_ptr<CMidiFlatIterator> m_pIterator;
    bool m_bUnfolded = false;
    // The iterator stands on a position not yet (fully) written.
    bool m_bResume = false;
    // The last step found no further position.
    bool m_bEnded = false;
    std::deque<PendingNode> m_pending;
    // The note-ons taken whose note-offs were not yet.
    std::vector<MidiPosition> m_highlighted;
    // Per part: the first notes of the tie chains that sound.
    std::vector<std::vector<CMidiNote*>> m_sounding;
    // Channel x 128 + pitch: the latest written end of a note that sounds.
    std::vector<std::int64_t> m_latestEnds;
    std::int64_t m_nLastTime = 0;
    std::int32_t m_nScrubPosition = 0;
    std::int32_t m_nScrubLow = 0;
    std::int32_t m_nScrubHigh = 0;
};

} // namespace jx
