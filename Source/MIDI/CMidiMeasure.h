// One track's cell in one measure column: the events of that track inside
// the column, in event order, and the performance note groups that act on
// it. Events join and leave through a two-way protocol that either side may
// start; every change of the notation behind it queues it in its part for
// rendering again. It also carries the column's time-signature record when
// the column has its own.
#pragma once

#include "CMidiRangeSelectionObject.h"
#include "MidiTimeSignature.h"

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

namespace jx {

class CEditTransaction;
class CMeasure;
class CMidi;
class CMidiNote;
class CMidiMetaKeySignature;
class CMidiNoteGroup;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
class IMidiDrumPattern;
struct MidiLyricPosition;

// The kinds of event that the track finds by index (CMidiTrack::IndexedKind).
constexpr std::size_t kMidiIndexedKinds = 4;

class CMidiMeasure : public CMidiRangeSelectionObject {
public:
    using EventList = std::list<CMidiTrackEvent*>;

    explicit CMidiMeasure(MidiId id) : CMidiRangeSelectionObject(id) {}
    ~CMidiMeasure() override;
    CMidiMeasure(const CMidiMeasure&) = delete;
    CMidiMeasure& operator=(const CMidiMeasure&) = delete;

    // ---- Track chain and column --------------------------------------------------------------
    CMidiTrack* GetTrack() const { return m_pTrack; }
    void SetTrack(CMidiTrack* track) { m_pTrack = track; }
    CMidiSystem* GetSystem() const { return m_pSystem; }
    void SetSystem(CMidiSystem* system) { m_pSystem = system; }
    CMidiMeasure* GetNext() const { return m_pNext; }
    CMidiMeasure* GetPrev() const { return m_pPrev; }
    void SetLinks(CMidiMeasure* prev, CMidiMeasure* next)
    {
        m_pPrev = prev;
        m_pNext = next;
    }
    CMidi* GetMidi() const;
    // The column's length; 0 without a column.
    std::int64_t GetLength() const;
    // division x 4 / denominator; 0 when anything is missing.
    std::int64_t GetBeatLength() const;
    // Score units (a quarter is 43008) as ticks of the document's division.
    std::int64_t ScoreToTicks(std::int64_t duration) const;
    MidiTimeSignature GetTimeSignature() const;

    // The time-signature event at the measure's start, with its id.
    bool HasTimeSignatureEvent() const { return m_timeSignature.has_value(); }
    const std::optional<MidiTimeSignature>& GetTimeSignatureEvent() const { return m_timeSignature; }
    MidiId GetTimeSignatureEventId() const { return m_nTimeSignatureId; }
    void SetTimeSignatureEvent(MidiId id, const MidiTimeSignature& signature)
    {
        m_nTimeSignatureId = id;
        m_timeSignature = signature;
    }
    void RemoveTimeSignatureEvent() { m_timeSignature.reset(); }

    // ---- Events --------------------------------------------------------------------------------
    const EventList& GetEvents() const { return m_events; }
    int GetEventCount() const { return static_cast<int>(m_events.size()); }
    // Takes ownership; the event must be in no other measure. True.
    bool AddEvent(CMidiTrackEvent* event);
    // The event must belong here; the player forgets it first. True.
    bool RemoveEvent(CMidiTrackEvent* event, bool deleteIt);
    // A new event of the status and meta kind (CreateMidiEvent) with the id,
    // at the offset in the column, added here; null for a status without
    // an event class.
    CMidiTrackEvent* CreateEvent(MidiId id, int offset, int status, int kind);
    // Re-inserts one event at its place, searching after the anchor when
    // one is given (at the end when the anchor is not in the list); a
    // duration event's end event follows.
    void PlaceEvent(CMidiTrackEvent* event, CMidiTrackEvent* anchor);
    void SortEvents();
    void SortEventsByMode(int mode);
    void SortEventsWritten();

    CMidiTrackEvent* GetNextEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* GetPrevEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* FindNextEvent(const CMidiTrackEvent* after, int status, int subType) const;
    CMidiTrackEvent* FindPrevEvent(const CMidiTrackEvent* before, int status, int subType) const;
    CMidiTrackEvent* FindEventFrom(int offset, int status, int subType) const;
    CMidiTrackEvent* FindLastEventBefore(int offset, int status, int subType) const;
    CMidiTrackEvent* GetLastEventBefore(int offset, int mode) const;
    CMidiTrackEvent* GetFirstEventFrom(int offset, int mode) const;
    CMidiTrackEvent* FindEventById(MidiId id) const;
    CMidiNote* FindNote(int offset, int pitch) const;

    // ---- Events the track finds by index ------------------------------------------------------------
    // How many events of an indexed kind (CMidiTrack::IndexedKind) the
    // measure holds.
    int GetIndexedCount(int kind) const { return m_indexedCounts[static_cast<std::size_t>(kind)]; }
    // The nearest measure at or before this one that holds the kind, as the
    // track's lookup last found it; valid while the track's generation for
    // the kind is the one remembered.
    struct THolderMemo {
        std::uint64_t generation = 0;
        CMidiMeasure* holder = nullptr;
    };
    THolderMemo& HolderMemo(int kind) const { return m_holderMemos[static_cast<std::size_t>(kind)]; }

    // ---- Performance ---------------------------------------------------------------------------
    // Queues the measure in its part; with renderNow its note groups queue
    // the measures that depend on it.
    void Invalidate(bool renderNow);
    void FlushPartUpdates(bool render);
    void RenderPerformance();
    // Played values back to the written ones, then rendered again when asked.
    void ResetPerformance(bool render);
    void ResolveNoteOverlaps();
    void RemoveDuplicateTempos();
    const std::vector<CMidiNoteGroup*>& GetNoteGroups() const { return m_noteGroups; }
    bool AddNoteGroup(CMidiNoteGroup* group);
    bool RemoveNoteGroup(CMidiNoteGroup* group);
    void DetachNoteGroups();

    // ---- Instrument uses --------------------------------------------------------------------------
    void AcquireInstrumentUses();
    void ReleaseInstrumentUses();

    // ---- Content -------------------------------------------------------------------------------------
    void UnlinkEvents();
    // Adds every note's pitch to sum and count and marks it in seen (128 entries).
    void CollectPitches(int& sum, int& count, unsigned char* seen) const;
    bool HasSelection() const;
    bool HasSavedSelection() const;
    void UpdatePitchRange();
    int GetLowestPitch() const { return m_nLowestPitch; }
    int GetHighestPitch() const { return m_nHighestPitch; }
    bool IsRepeatPrevious() const { return m_bRepeatPrevious; }
    void SetRepeatPreviousFlag(bool value) { m_bRepeatPrevious = value; }
    void CollectVoices();
    // The syllables sung in this measure, by position in item order, each
    // with one entry per lyric line (MidiMeasureLyrics.h).
    std::vector<MidiLyricPosition> CollectLyrics() const;
    bool IsVoiceInUse(int voice) const { return voice >= 0 && voice < 4 && m_voicesInUse[static_cast<std::size_t>(voice)]; }

    // ---- Edits -------------------------------------------------------------------------------------------
    // One step: the events go (a staff track keeps its automatic program
    // changes and end of track for the measure operation), then the measure.
    void Delete(CEditTransaction& transaction);
    // The key (sharps, flats negative) and mode from this measure on: a
    // score measure behind it takes the key and the key event here the
    // mode; otherwise the key event at the start changes, or one is added
    // unless that key is in force already.
    void SetKeySignature(CEditTransaction& transaction, int key, int mode);
    // The key event in force for this track in the column; with fallback,
    // when the track has none, the one of track 0.
    CMidiMetaKeySignature* GetColumnKeySignature(bool fallback) const;
    // Without undo, for this track in the column; nothing without a track,
    // part or column.
    void SetColumnKey(int key, int mode);
    void ClearColumnKey();
    // The score measure behind this one, or null.
    CMeasure* GetScoreMeasure() const;
    // The mark that this measure plays the one before it, through the
    // score measure behind it when there is one (the mark follows from
    // there), else on this measure itself.
    void SetRepeatPrevious(CEditTransaction& transaction, bool repeat);
    // The score measure behind this one puts the voices of its events in
    // order; nothing without one.
    void NormalizeScoreVoices(CEditTransaction& transaction);
    void DeleteEvents(CEditTransaction& transaction);
    // The score measure behind this one was emptied: the events its items
    // made go as part of the step. On a staff's track the key-signature
    // events stay: they follow the key in force, which the emptied measure
    // keeps and whose own edits add and remove them.
    void Clear(CEditTransaction& transaction);
    void DeleteAllEvents(bool deleteThem);
    // Splits a single track's events into the tracks of their channels.
    void MoveEventsToTracks(const std::vector<CMidiTrack*>& tracksByChannel, CMidiTrack* defaultTrack);
    // The automatic drum track's content from a pattern (none: emptied).
    void FillFromDrumPattern(IMidiDrumPattern* pattern);

    // ---- Selection -------------------------------------------------------------------------------------------
    void MarkAll(bool withSelf) override;
    void UnmarkAll(bool withSelf) override;
    // Events from start to end (either negative: open), channel events only
    // when their channel's bit is in the mask.
    void SelectRange(int start, int end, unsigned channelMask) override;
    void SelectAll(bool withSelf) override;
    void DeselectAll(bool withSelf) override;
    void SetSavedSelectionAll(bool value, bool withSelf) override;
    void SaveSelectionAll(bool withSelf) override;

private:
    EventList::const_iterator Find(const CMidiTrackEvent* event) const;
    // The event's use of its instrument on the track.
    void CountUse(CMidiTrackEvent* event, bool gained);
    // The event of an indexed kind came (+1) or went (-1).
    void CountIndexed(const CMidiTrackEvent& event, int change);
    void SortNoteGroups();
    void SetRange(int start, int end);
    // Protected from Delete: end events (they go with their start), and on
    // a staff track the automatic program changes and the end of track.
    bool IsKeptByDelete(const CMidiTrackEvent& event) const;
    // Every event not kept goes: generated ones at once, the others as
    // part of the step.
    void DeleteEventsExcept(CEditTransaction& transaction, bool keepKeys);

    CMidiTrack* m_pTrack = nullptr;
    CMidiSystem* m_pSystem = nullptr;
    CMidiMeasure* m_pPrev = nullptr;
    CMidiMeasure* m_pNext = nullptr;
    EventList m_events;
    std::vector<CMidiNoteGroup*> m_noteGroups;
    int m_nLowestPitch = -1;
    int m_nHighestPitch = -1;
    bool m_bRepeatPrevious = false;
    std::array<bool, 4> m_voicesInUse{};
    MidiId m_nTimeSignatureId = kNoMidiId;
    std::optional<MidiTimeSignature> m_timeSignature;
    std::array<int, kMidiIndexedKinds> m_indexedCounts{};
    mutable std::array<THolderMemo, kMidiIndexedKinds> m_holderMemos{};
};

} // namespace jx
