// Meta events as far as tracks and measures handle them: the base with its
// meta type, the end-of-track event that closes every track, and the tempo.
#pragma once

#include "CMidiTrackEvent.h"

namespace jx {

enum MidiMetaType : int {
    midiMetaTrackName = 3,
    midiMetaEndOfTrack = 47,
    midiMetaTempo = 81,
    midiMetaTimeSignature = 88,
    midiMetaKeySignature = 89,
};

class CMidiMetaEvent : public CMidiTrackEvent {
public:
    CMidiMetaEvent(MidiId id, int type);

    int GetSubType() const override { return m_nType; }
    int GetMessageCount() const override { return 0; }
    std::uint32_t GetStatus(int /*index*/) const override { return midiMeta; }
    std::uint32_t GetShortMessage(int /*index*/) const override { return 0; }
    int GetType() const { return m_nType; }

private:
    int m_nType;
};

// The end of a track. Leaving its measure for good, it makes the track
// forget it; moving it never asks the track to bring it up to date again.
class CMidiMetaEOT : public CMidiMetaEvent {
public:
    explicit CMidiMetaEOT(MidiId id) : CMidiMetaEvent(id, midiMetaEndOfTrack) {}

    CMidiTrackEvent* Clone() const override;
    bool RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt) override;
    void ChangeTime(CEditTransaction& transaction, std::int64_t tick) override;
    void Delete(CEditTransaction& transaction) override;
};

class CMidiTempo : public CMidiMetaEvent {
public:
    explicit CMidiTempo(MidiId id, std::int32_t microsecondsPerQuarter = 500000)
        : CMidiMetaEvent(id, midiMetaTempo), m_nTempo(microsecondsPerQuarter)
    {
    }

    CMidiTrackEvent* Clone() const override;
    int GetMessageCount() const override { return 1; }
    std::int32_t GetTempo() const { return m_nTempo; }
    void SetTempo(std::int32_t microsecondsPerQuarter) { m_nTempo = microsecondsPerQuarter; }

private:
    std::int32_t m_nTempo;
};

} // namespace jx
