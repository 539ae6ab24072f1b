// One track of a MIDI part: a chain of measures, one per measure column of
// the part, holding the track's events. It keeps its name, its end-of-track
// event, the pitch range of its notes and the count of events per
// instrument, which gives a staff track (and the automatic drum track) an
// automatic program change for every instrument in use. Events are placed
// at absolute ticks across its measures; a note longer than its measure
// becomes a tie chain.
#pragma once

#include "CMidiMeasure.h"
#include "CMidiRangeSelectionObject.h"
#include "CMidiStylesGroup.h"
#include "CString.h"
#include "MidiInstrumentCounts.h"
#include "MidiInstrumentUse.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace jx {

class CEditTransaction;
class CMidiMeasure;
class CMidiMetaEOT;
class CMidiNote;
class CMidiPart;
class CMidiProgramChange;
class CMidiSystem;
class CMidiTrackEvent;
class CStaff;

class CMidiTrack : public CMidiRangeSelectionObject {
public:
    // master: the part's initial track (carries the columns' meta events).
    CMidiTrack(MidiId id, bool master);
    ~CMidiTrack() override;
    CMidiTrack(const CMidiTrack&) = delete;
    CMidiTrack& operator=(const CMidiTrack&) = delete;

    CMidiPart* GetPart() const { return m_pPart; }
    void SetPart(CMidiPart* part) { m_pPart = part; }
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    // The index among the tracks of all parts.
    int GetGlobalIndex() const;
    int GetOrderNumber() const { return GetGlobalIndex(); }
    bool IsCreated() const { return m_bMaster; }
    bool IsMaster() const { return m_bMaster; }
    bool IsEditable() const { return m_bEditable; }
    void SetEditable(bool editable) { m_bEditable = editable; }
    bool IsDrumTrack() const;
    CStaff* GetStaff() const;

    // ---- Names ------------------------------------------------------------------------------
    // The staff's name for a staff track, else the own name.
    CString GetName() const;
    // The own name; a staff of another name takes it too.
    void SetName(const CString& name);
    // The text of the first track-name event (empty without one) through
    // SetName.
    void UpdateNameFromMeta();
    // "t: name" in a one-part document or when short, else
    // "Part p, Track t: name" (without ": name" when there is none).
    CString GetTitle(bool shortForm) const;

    // ---- Chain of measures ----------------------------------------------------------------------
    CMidiMeasure* GetFirstMeasure() const { return m_pFirstMeasure; }
    CMidiMeasure* GetLastMeasure() const { return m_pLastMeasure; }
    int GetMeasureCount() const { return m_nMeasureCount; }
    // Null past the end.
    CMidiMeasure* GetMeasure(int index) const;
    CMidiMeasure* FindMeasureById(MidiId id) const;
    // The measure in the column the part finds for the tick, or null.
    CMidiMeasure* FindMeasure(std::int64_t tick, int offset) const;
    // The same, columns appended as undoable steps until one covers the tick.
    CMidiMeasure* GetMeasureAt(CEditTransaction& transaction, std::int64_t tick, int offset);
    // Takes ownership; without a column the part's column of that index (a
    // new one when missing) holds it.
    void AppendMeasure(CMidiMeasure* measure, CMidiSystem* system);
    // False for an index outside 0 to the count.
    bool InsertMeasure(int index, CMidiMeasure* measure, CMidiSystem* system);
    // False for a measure of another track.
    bool RemoveMeasure(CMidiMeasure* measure, bool deleteIt);

    // ---- Events across measures ------------------------------------------------------------------
    CMidiTrackEvent* GetNextEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* GetPrevEvent(const CMidiTrackEvent* event) const;
    CMidiTrackEvent* FindNextEvent(const CMidiTrackEvent* after, int status, int subType) const;
    CMidiTrackEvent* FindPrevEvent(const CMidiTrackEvent* before, int status, int subType) const;
    // The last such event before the tick (the one in force there).
    CMidiTrackEvent* FindLastEventBefore(std::int64_t tick, int status, int subType) const;
    // The first such event at the tick, or null.
    CMidiTrackEvent* FindEventAt(std::int64_t tick, int status, int subType) const;
    CMidiNote* GetFirstNote() const;
    CMidiNote* GetLastNote() const;
    // Tempo, time-signature and key-signature events and program changes:
    // few measures hold one and the rendition asks for the one in force at
    // every measure, so the searches backwards find the measures that hold
    // them without walking the measures between. The index of the kind of
    // (status, subType), -1 for the other kinds.
    static int IndexedKind(int status, int subType);
    // A measure of the track got its first event of the kind or lost its last.
    void OnIndexedHoldersChanged(int kind) { ++m_indexGenerations[static_cast<std::size_t>(kind)]; }

    // ---- Placement at absolute played ticks ------------------------------------------------------------
    // endAllowed: the event may stand at the very end of its column (end of
    // track). Appends columns as needed; false when there is no measure.
    bool PlaceEvent(CMidiTrackEvent* event, std::int64_t tick, bool endAllowed);
    bool MoveEvent(CMidiTrackEvent* event, std::int64_t tick);
    // A negative length keeps the tie chain's length.
    bool MoveNote(CMidiNote* note, std::int64_t tick, int length);
    // The tie chain of the note spans the length from the note's tick.
    void SetNoteLength(CMidiNote* note, int length);
    // Every event keeps its absolute tick after a division change.
    void RetimeEvents(int oldDivision, int newDivision);

    // ---- End of track ------------------------------------------------------------------------------------
    CMidiMetaEOT* GetEndOfTrack() const { return m_pEndOfTrack; }
    void PlaceEndOfTrack();
    void PlaceEndOfTrackAt(std::int64_t tick);
    // After an undoable edit: a score part's track at its last column's end,
    // else after the last event (or at the end of that event's column).
    void UpdateEndOfTrack(CEditTransaction& transaction, bool toColumnEnd);
    void ForgetEndOfTrack(const CMidiMetaEOT* event);
    // A file reader placed the event, or an undo made it again: the track
    // takes it as its own end.
    void AdoptEndOfTrack(CMidiMetaEOT* event) { m_pEndOfTrack = event; }

    // ---- Instruments -----------------------------------------------------------------------------------
    void AddEventUse(MidiInstrument* instrument);
    void AddNoteUse(MidiInstrument* instrument);
    void RemoveEventUse(MidiInstrument* instrument);
    void RemoveNoteUse(MidiInstrument* instrument);
    int GetInstrumentUseCount(const MidiInstrument* instrument) const;
    int GetNoteUseCount(const MidiInstrument* instrument) const;
    const MidiInstrumentCounts& GetInstrumentUses() const { return m_instrumentUses; }
    // The first program change's, the first note's, the staff's first
    // voice's, or any instrument in use.
    MidiInstrument* GetInstrument() const;
    MidiInstrument* GetInstrumentAt(std::int64_t tick) const;
    CMidiProgramChange* FindChannelProgramChange(std::int64_t tick, int channel, int port) const;
    MidiInstrument* FindChannelInstrument(std::int64_t tick, int channel, int port) const;

    // ---- Playback styles ---------------------------------------------------------------------------------------
    // Nothing for the initial and the drum track; otherwise the group
    // changes and every measure is rendered again.
    CMidiStylesGroup& GetStyles() { return m_styles; }
    void AddStyle(CMidiStyle* style);
    void RemoveStyle(int kind);
    void RerenderAll();

    // ---- Content -------------------------------------------------------------------------------------------
    void UpdatePitchRange();
    int GetLowestPitch() const { return m_nLowestPitch; }
    int GetHighestPitch() const { return m_nHighestPitch; }
    bool HasSelection() const;
    void SortEventsByMode(int mode);
    void MoveEventsToTracks(const std::vector<CMidiTrack*>& tracksByChannel, CMidiTrack* defaultTrack);
    void FlushPartUpdates(bool render);
    // The automatic drum track from the document's drum plan, from the
    // column on.
    void FillDrumTrack(CMidiSystem* system);

    // ---- Undoable ------------------------------------------------------------------------------------------
    // One step: the track's new measure in the column.
    static CMidiMeasure* AddMidiMeasure(CEditTransaction& transaction, CMidiTrack& track, CMidiSystem& system);
    // One step in a MIDI-only part: a new named track with a measure in
    // every column. Null for a score part, whose tracks come with staves.
    static CMidiTrack* AddMidiTrack(CEditTransaction& transaction, CMidiPart& part, int index, const CString& name);
    // One step for a track without staff: its measures from the last one
    // on, then the track itself. A staff's track deletes its staff (which
    // takes the track with it) and the score is laid out again.
    void Delete(CEditTransaction& transaction);
    // A staff's track renames its staff; any other track changes its first
    // track-name event, or gets one at the start of its first measure.
    void Rename(CEditTransaction& transaction, const CString& name);

    void SelectRange(int start, int end, unsigned channelMask) override;

protected:
    void ForEachSelectionChild(const ChildVisitor& visit) override;

private:
    // Links the measure into the chain before next (at the end for null).
    void LinkMeasure(CMidiMeasure* measure, CMidiMeasure* next, CMidiSystem* system);
    // The nearest measure at or before the given one that holds an event of
    // the kind (null when none does); for a kind without an index the
    // measure itself. Remembered on the measures walked, so that asking
    // again from any of them, or from the next one, takes no walk.
    CMidiMeasure* HolderAtOrBefore(CMidiMeasure* measure, int status, int subType) const;
    // Every remembered holder is forgotten: the chain changed.
    void ForgetHolders();
    CMidiProgramChange* FindFollowingProgramChange(const MidiInstrument* instrument) const;
    bool HasAutomaticProgramChanges() const;
    // The views learn that the instruments the track plays notes with changed.
    void SendInstrumentsHint();
    // The column covering the tick for a placement, columns appended
    // directly when needed; null when none.
    CMidiSystem* ColumnForPlacement(std::int64_t tick, bool endAllowed) const;
    // Puts an event (not a note) at an absolute tick: re-sorted in its own
    // measure when that covers the tick, else moved to the covering one.
    bool RelocateEvent(CMidiTrackEvent* event, std::int64_t tick, bool endAllowed);

    CMidiMeasure* m_pFirstMeasure = nullptr;
    CMidiMeasure* m_pLastMeasure = nullptr;
    int m_nMeasureCount = 0;
    CMidiPart* m_pPart = nullptr;
    CMidiMetaEOT* m_pEndOfTrack = nullptr;
    MidiInstrumentCounts m_instrumentUses;
    MidiInstrumentCounts m_noteUses;
    CString m_strName;
    int m_nLowestPitch = -1;
    int m_nHighestPitch = -1;
    bool m_bMaster;
    bool m_bEditable = true;
    int m_nIndex = -1;
    CMidiStylesGroup m_styles;
    // Bumped whenever the holders of an indexed kind change; a measure's
    // remembered holder counts only for the generation it was found in.
    std::array<std::uint64_t, kMidiIndexedKinds> m_indexGenerations{1, 1, 1, 1};
};

} // namespace jx
