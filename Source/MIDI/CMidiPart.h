// One part of the MIDI model: the MIDI side of one score part, or a part of
// a MIDI-only document. It owns its tracks and its chain of measure columns,
// converts between ticks and measure/beat positions, gives the order in
// which the score part's systems sound, and keeps the queue through which
// score edits reach the MIDI measures.
#pragma once

#include "CMidiRangeSelectionObject.h"
#include "CMidiStylesGroup.h"
#include "CMidiUpdateQueue.h"
#include "CString.h"
#include "MidiInstrumentUse.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
class CPart;
class CSystemSequence;

class CMidiPart : public CMidiRangeSelectionObject {
public:
    CMidiPart(MidiId id, CMidi* owner);
    ~CMidiPart() override;
    CMidiPart(const CMidiPart&) = delete;
    CMidiPart& operator=(const CMidiPart&) = delete;

    CMidi* GetMidi() const { return m_pOwner; }
    // The linked score part, or null for a MIDI-only part.
    CPart* GetScorePart() const;
    int GetPartIndex() const { return m_nPartIndex; }
    void SetPartIndex(int index) { m_nPartIndex = index; }
    int GetFirstGlobalTrack() const { return m_nFirstGlobalTrack; }
    void SetFirstGlobalTrack(int first) { m_nFirstGlobalTrack = first; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    // "n: name" or "n" (short), "Score Part n: name" or "Score Part n".
    CString GetDisplayName(bool shortForm) const;
    // Every track and column goes; a new initial track is inserted.
    void Reset();
    void StopPlayback();
    // The linked score part is laid out again; nothing for a MIDI-only part.
    void RelayoutScorePart();

    // ---- Tracks -----------------------------------------------------------------------
    // Without the initial track when excludeFirst.
    int GetTrackCount(bool excludeFirst) const;
    CMidiTrack* GetTrack(int index) const { return m_tracks[static_cast<std::size_t>(index)]; }
    CMidiTrack* GetFirstTrack() const { return m_tracks.empty() ? nullptr : m_tracks.front(); }
    int GetTrackIndex(const CMidiTrack* track) const;
    CMidiTrack* FindTrack(MidiId id) const;
    // Takes ownership; true.
    bool InsertTrack(int index, CMidiTrack* track);
    bool AppendTrack(CMidiTrack* track) { return InsertTrack(GetTrackCount(false), track); }
    // The track taken out (deleted, and null returned, when deleteIt); null
    // for a track of another part.
    CMidiTrack* RemoveTrack(CMidiTrack* track, bool deleteIt);
    bool CanRemoveTrack(const CMidiTrack* track) const;
    CMidiTrack* GetDrumTrack() const { return m_pDrumTrack; }
    // A format-0 part's first track hands its channel events on to new
    // tracks: one per channel it uses (byChannel), else one for all; the
    // tempo, meter and key events stay.
    void SplitFormat0Track(bool byChannel);
    // The automatic drum track, made on first request (one measure per
    // column, not editable) and filled from the drum plan from the start.
    CMidiTrack* GetOrCreateDrumTrack();
    // The instrument of the last program change at or before the event on
    // that channel and port: the event's own track first, then the latest
    // of all tracks (on equal ticks the earlier track); null when none.
    MidiInstrument* FindChannelInstrument(const CMidiTrackEvent& event, int channel, int port) const;
    // One step: walking the part in time order, every channel event takes
    // the instrument of the last program change on its channel and port,
    // in its own track or else in the part.
    void ReassignChannelInstruments(CEditTransaction& transaction);

    // ---- Measure columns --------------------------------------------------------------
    CMidiSystem* GetFirstSystem() const { return m_pFirstSystem; }
    CMidiSystem* GetLastSystem() const { return m_pLastSystem; }
    int GetSystemCount() const { return m_nSystemCount; }
    CMidiSystem* GetSystem(int index) const;
    CMidiSystem* FindSystemById(MidiId id) const;
    int GetSystemIndex(const CMidiSystem* system) const;
    // The last column whose start + offset is not after the tick.
    CMidiSystem* FindSystem(std::int64_t tick, int offset) const;
    CMidiSystem* FindSystemFrom(CMidiSystem* hint, std::int64_t tick, int offset) const;
    // Measures in all earlier columns; -1 for another part's column.
    int GetSystemFirstMeasure(const CMidiSystem* system) const;
    int GetLastSystemMeasureNumber() const;
    CMidiSystem* InsertSystem(MidiId id, int index, bool createMeasures);
    CMidiSystem* AppendSystem(bool createMeasures);
    // Unlinks the column (the caller keeps or deletes it).
    void RemoveSystem(CMidiSystem* system, bool removeAll);
    // The column covering the tick, columns appended directly until one does.
    CMidiSystem* EnsureSystemAt(std::int64_t tick, int offset);
    // The same, each new column an undoable step.
    CMidiSystem* GetOrAddSystemAt(CEditTransaction& transaction, std::int64_t tick, int offset);
    CMidiSystem* InsertSystemWithUndo(CEditTransaction& transaction, int index);
    // The range made of single-measure columns; its first column.
    CMidiSystem* SplitSystemsForRange(CEditTransaction& transaction, std::int64_t tick, std::int64_t length);
    // Starts of every column again, from the first.
    void RecalcAllStarts();

    // ---- Time ---------------------------------------------------------------------------
    std::int64_t GetEndTime() const;
    void TimeToMeasureBeat(std::int64_t tick, int& measure, int& beat, int& rest) const;
    std::int64_t MeasureBeatToTime(int measure, int beat, int tick) const;
    // measure:beat:tick, counted from 1 (or the tick when option 1282 is 1).
    CString FormatTime(std::int64_t tick) const;
    CString FormatMeasureBeat(int measure, int beat, int tick) const;
    // -1 for text that does not read as a time.
    std::int64_t ParseTime(const char* text) const;

    // ---- Playback order ------------------------------------------------------------------
    // The selected run of systems, else the whole performance order; null
    // for a MIDI-only part.
    std::unique_ptr<CSystemSequence> BuildPlayOrder() const;

    // ---- Playback styles -------------------------------------------------------------------
    // The part's styles; every track but the initial and the drum track
    // takes them too and is rendered again.
    CMidiStylesGroup& GetStyles() { return m_styles; }
    void AddStyle(CMidiStyle* style);
    void RemoveStyle(int kind);

    // ---- Division and queue ----------------------------------------------------------------
    void RescaleDivision(int oldDivision, int newDivision);
    CMidiUpdateQueue& GetUpdateQueue() { return m_queue; }
    void Flush(bool renderGroups) { m_queue.Flush(renderGroups); }

protected:
    void ForEachSelectionChild(const ChildVisitor& visit) override;
    std::int64_t GetSelectionEndTime() const override { return GetEndTime(); }

private:
    void RenumberTracks(std::size_t from);
    void RenumberSystems(CMidiSystem* from);
    void DeleteAllSystems();

    CMidi* m_pOwner;
    CString m_strName;
    CMidiSystem* m_pFirstSystem = nullptr;
    CMidiSystem* m_pLastSystem = nullptr;
    int m_nSystemCount = 0;
    // The columns in chain order, so that a column is had by its index
    // without a walk of the chain.
    std::vector<CMidiSystem*> m_systemsInOrder;
    // The columns by id: undo steps and edits find theirs by id, one lookup
    // per event, and a walk of thousands of columns each time is too slow.
    std::unordered_map<MidiId, CMidiSystem*> m_systemsById;
    // Where the last search by time ended; cleared when that column leaves.
    mutable CMidiSystem* m_pFoundSystem = nullptr;
    std::vector<CMidiTrack*> m_tracks;
    CMidiTrack* m_pDrumTrack = nullptr;
    int m_nPartIndex = 0;
    int m_nFirstGlobalTrack = 0;
    CMidiUpdateQueue m_queue;
    CMidiStylesGroup m_styles;
};

// Option 1282: 1 shows times as ticks.
constexpr unsigned kOptionTimeDisplay = 1282;

} // namespace jx
