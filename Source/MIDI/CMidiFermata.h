// A fermata on a chord or rest: the tempo slows by the fermata's percentage
// at the chord's start and comes back at its end. Its two tempo events sit
// in the first measure of the chord's column; where one fermata ends and
// the next begins, both use one event.
#pragma once

#include "CMidiNoteGroup.h"

namespace jx {

class CDurationChunk;
class CMidiMeasure;
class CMidiTempo;
class CMidiTrack;

class CMidiFermata : public CMidiNoteGroup {
public:
    CMidiFermata() : CMidiNoteGroup(midiGroupFermata) {}
    // Its own tempo events go first.
    ~CMidiFermata() override;

    CDurationChunk* GetChunk() const { return m_pChunk; }
    // The fermata moves to the chunk: its events go, its measures are the
    // chunk's MIDI measure and the first measure of that column, its members
    // the chunk's MIDI notes.
    void SetChunk(CDurationChunk* chunk);
    // The chunk is gone: the group lets go of it without reading it.
    void ForgetChunk();

    CMidiTempo* GetStartEvent() const { return m_pStart; }
    CMidiTempo* GetEndEvent() const { return m_pEnd; }

    void CollectMeasures(std::vector<CMidiMeasure*>& measures) const override;
    void RefreshMeasures() override;
    void OnAddedEventDestroyed(CMidiTrackEvent& event) override;
    void OnMeasureChanged(CMidiMeasure& measure) override;
    void Render(CMidiMeasure& measure) override;
    // The chunk's start and end as ticks of the track (0 without a chunk or
    // measure).
    std::int64_t GetStartTime() const override;
    std::int64_t GetEndTime() const;

private:
    CMidiMeasure* ChunkMeasure() const;
    // Own start and end ticks; false when the fermata cannot play.
    bool Span(std::int64_t& start, std::int64_t& end) const;
    // The tempo event of the slot at the tick: a group's event already
    // there is shared (the own one destroyed), else the own one is placed.
    CMidiTempo* Place(CMidiTempo*& own, CMidiTrack& track, CMidiMeasure& measure, std::int64_t tick, bool end);
    void RemoveEvent(CMidiTempo*& event);
    void RemoveEvents();

    CDurationChunk* m_pChunk = nullptr;
    CMidiTempo* m_pStart = nullptr;
    CMidiTempo* m_pEnd = nullptr;
    bool m_bRemoving = false;
};

} // namespace jx
