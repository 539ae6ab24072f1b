// One time position of one measure's staff: up to four voice slots, each
// holding the duration item (chord, rest) of that voice, the event's time
// inside the measure, its grace kind and the lyric lines sung there. The
// event owns its voice items; they are written right after it.
#pragma once

#include "Items/ChordDescription.h"
#include "Items/CLyricLine.h"
#include "Items/CVeBaseChunk.h"
#include "Items/IMemberSpanData.h"

#include <array>
#include <memory>
#include <vector>

namespace jx {

class CDurationChunk;
class CDynaSymbolChunk;
class CVisitingVe;

constexpr int kEventVoiceSlots = 4;

enum EventGraceKind : std::uint8_t {
    graceNone = 0,
    graceAcciaccatura = 1,
    graceAppoggiatura = 2,
};

// Name of the lyric undo step.
constexpr UINT kIdsSetLyric = 44129;
constexpr UINT kIdsDeleteVerticalEvent = 44044;

// Palette tools a vertical event is asked about.
enum VerticalEventTool : int {
    toolFirstNote = 16400,
    toolFirstGraceNote = 16404,   // the eighth to thirty-second grace notes
    toolLastGraceNote = 16406,
    toolLastNote = 16408,
    toolFirstRest = 16422,
    toolLastRest = 16430,
    toolRitenuto = 16526,
    toolAccelerando = 16527,
    toolLyric = 16530,
    toolDecelerando = 16552,
};

class CVerticalEventChunk : public CVeBaseChunk {
public:
    static constexpr std::uint32_t kTag = kVerticalEventTag;

    explicit CVerticalEventChunk(ScoreId id);
    ~CVerticalEventChunk() override;

    // ---- Record ------------------------------------------------------------------
    // After the measure item's fields: grace, the four voice ids (row 2,
    // entries 0-3), the arpeggio id (entry 4), the lyric count and lines.
    void Read(CLnfReader& reader) override;
    // In selected-only mode voice items without a copy mark are written as 0.
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    void WriteChildren(CLnfWriter& writer, bool selectedOnly) override;
    void InitReferenceRows() override;
    // An event with no voice left leaves its measure and is deleted.
    bool DropIfEmpty(CEditTransaction* transaction) override;
    // The voice items first, then the event.
    void Collect(std::vector<CScoreObject*>& objects) override;

    // ---- State -----------------------------------------------------------------------
    bool HasContent() const override;
    CChunk* FindChild(ScoreId id) override;
    void Deselect() override;
    void SetCopyMark(bool marked) override;
    // Marked when a voice item is; the event's own selection does not count.
    bool MarkCopyFromSelection() override;
    bool IsSelectedPart(std::uint32_t tag) const override;
    bool IsSelectedOrChild() const override;
    void UnhighlightAll() override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    // The event is no palette item of its own.
    int GetToolId(CChunkBox* box) override;

    // ---- Time and grace ------------------------------------------------------------------
    std::int32_t GetTime() const override { return m_nTime; }
    void SetTimeRaw(std::int32_t time) { m_nTime = time; }
    std::int32_t GetTimeOffset() const { return m_nTimeOffset; }
    std::uint8_t GetGrace() const { return m_nGrace; }
    void SetGraceRaw(std::uint8_t grace) { m_nGrace = grace; }

    // ---- Voices ------------------------------------------------------------------------------
    CChunk* GetVoice(int slot) const;
    // Takes the item into the slot (-1: the lowest free one, written back).
    // A taken slot or a full event refuses it and gives it back.
    std::unique_ptr<CChunk> RegisterVoice(std::unique_ptr<CChunk> chunk, int& slot);
    // Takes the item out of its slot; null when it is none of the event's.
    std::unique_ptr<CChunk> UnregisterVoice(CChunk& chunk);
    int FindFreeVoice() const;
    bool IsVoiceFree(int slot) const;
    int CountVoices() const;
    // Takes from read objects the items that the voice ids of the record
    // name into their slots; measure items are never taken.
    void AdoptVoices(CReadObjects& objects);
    // Slot i receives the item of old slot order[i].
    void ReorderVoices(const std::array<int, kEventVoiceSlots>& order);

    // The event before (after) this one in its measure; unless inMeasure
    // the walk goes on through the staff's measures of the previous (next)
    // systems. Null at the end.
    CVerticalEventChunk* GetAdjacentEvent(bool inMeasure, bool next) const;

    // ---- Lyrics --------------------------------------------------------------------------------
    std::size_t GetLyricLineCount() const { return m_lyrics.size(); }
    // A copy of line k; the default line past the end.
    CLyricLine GetLyric(std::size_t k) const;
    int CountLyrics() const;
    // Without undo: line k becomes the line (the vector grows for a
    // non-empty one); an empty line trims the empty lines at the end.
    void SetLyric(const CLyricLine& line, std::size_t k);
    // Cuts the vector after its last non-empty line.
    void TrimLyrics();
    // The line an in-place editor shows instead of the drawn one; -1 none.
    std::int32_t GetEditedLyric() const { return m_nEditedLyric; }
    void SetEditedLyric(std::int32_t line) { m_nEditedLyric = line; }
    // A new event with a new id: an atom in the open step, directly without one.
    static CVerticalEventChunk* Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position);
    // Steps "Set lyric", joining the caller's open step.
    void SetLyricStep(CEditTransaction& transaction, std::size_t k, const CLyricLine& line);
    // Lines k and on move one down (verse + 1); line k becomes empty.
    void InsertLyricLine(CEditTransaction& transaction, std::size_t k);
    // Lines after k move one up (verse - 1); nothing for k past the end.
    void DeleteLyricLine(CEditTransaction& transaction, std::size_t k);

    // ---- Layout and editing -------------------------------------------------------------------
    // One box over the three staves' height, at least 9/8 staff space wide
    // (9/16 for a grace event), then the boxes of the voice items.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    // Two linked position handles above and below the staff.
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    // Keeps the event a gap away from the events and clefs around it.
    bool AdjustPosition(std::int32_t position, std::int32_t* out, std::int32_t flags) override;
    // The event and its visiting events move together.
    bool SetPosition(CEditTransaction* transaction, std::int32_t position) override;
    bool SetPositionAll(CEditTransaction* transaction, std::int32_t position);
    // The visiting events take the position too.
    void SetPositionRaw(std::int32_t position) override;
    // One step "Delete vertical event": the voice items, then (with
    // history) the grace kind and lyric lines recorded, then the event.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    // A new event at the position plus the offset, carried on into the
    // next systems' measures for every 0x8000; dropped past the last system.
    void PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                   const PasteOptions* options, std::int32_t offset) override;
    // An atom in the open step, directly without one.
    void SetGrace(CEditTransaction& transaction, std::uint8_t grace);
    // The visiting events leave their measures with the event.
    bool DetachFromMeasure(CMeasure* measure) override;

    // ---- Visiting events ------------------------------------------------------------------------
    // The event's stand-in on the staff above or below, made on demand;
    // null for other anchors or without such a staff in the system.
    CVisitingVe* GetVisitingEvent(std::int32_t anchor);
    // The existing one only.
    CVisitingVe* FindVisitingEvent(std::int32_t anchor) const;
    // The stand-ins on every staff that a note of its chords is drawn on;
    // they are never stored, so a loaded score makes them again.
    void MakeVisitingEvents();
    void ForgetVisitingEvent(const CVisitingVe& visiting);
    // The after-table of the event itself or of its visiting event for the
    // anchor (the event's own when it has none).
    using CVeBaseChunk::GetAccidentalsAfter;
    const AccidentalTable& GetAccidentalsAfter(std::int32_t anchor) const;

    // ---- Timing and voice moves -------------------------------------------------------------
    // Time shift 0 on the event and on its duration chunks.
    void ResetTimes();
    void SetTimeOffsetRaw(std::int32_t offset) { m_nTimeOffset = offset; }
    // The duration chunk in the slot; null for an empty slot or another item.
    CDurationChunk* GetDurationVoice(int slot) const;
    // The largest duration of the voice chunks (less their offsets unless
    // withoutOffsets); 0 when none.
    std::int32_t GetDuration(bool withoutOffsets) const;
    // The item goes from fromSlot to slot; an item in slot moves to fromSlot.
    // Both learn their voice and the system recomputes its times.
    void PutInVoice(CChunk& chunk, int slot, int fromSlot);
    // The chunk in the slot keeps that voice permanently; every other chunk
    // whose permanent voice differs from its slot loses it.
    void SetPermanentVoices(CEditTransaction& transaction, int voice);
    // Tells the duration chunk in the slot that it stands there.
    void VoicePlaced(int slot);

    // ---- Merging, selection and display voices ---------------------------------------------------
    // The largest room left of the event that its voice chunks need; 0 without any.
    std::int32_t GetMaxLeftExtent() const;
    // Both events' voices fit in four slots and no chunk of this one shares
    // a beam with the other.
    bool CanMergeWith(const CVerticalEventChunk& other) const;
    // The voice chunks move, in slot order, into the target's free slots; a
    // target chunk showing the same display voice shows it 4 higher. A chunk
    // beamed with the target stays.
    void MergeVoicesInto(CEditTransaction& transaction, CVerticalEventChunk& target);
    // The same for the selected chunks, each deselected and shown 4 higher.
    void TakeSelectedFrom(CEditTransaction& transaction, CVerticalEventChunk& target);
    // The average velocity its chords' notes play with (dynamics and accents
    // applied); -1 without notes.
    int GetPlayedVelocity() const;
    // Every note of its chords gets the stored velocity that plays as value.
    void SetPlayedVelocity(CEditTransaction& transaction, int value);
    // Deletes the selected voice chunks; the first slot still used, or -1
    // with the event deleted when none is left.
    int DeleteSelected(CEditTransaction& transaction);
    // Every selected chord or rest moves by the steps (and a chord by the
    // staff delta).
    void ShiftSelectedPitches(CEditTransaction& transaction, int steps, int staffDelta);
    // Without undo: the voice chunks show 10, 11, 12, 13 from the leftmost
    // recognized one on.
    void AssignDisplayVoicesByRecognition();
    // Two selected chunks exchange their display voices; with equal ones the
    // chunk with the smaller offset keeps it and the other shows it 4 higher.
    void SwapDisplayVoices(CEditTransaction& transaction);
    // The selected chunks leave for new events spread between the
    // neighbouring events, in the order of their display voices.
    void SpreadSelectedVoices(CEditTransaction& transaction);

    // ---- Spacing ------------------------------------------------------------------------------------
    // The largest room right of the event that its voice chunks need; 0 without any.
    std::int32_t GetMaxRightExtent() const;

    // ---- Dynamics in force ---------------------------------------------------------------
    // The dynamic mark whose volume the event's notes take; the link keeps
    // the mark's event list in step.
    CDynaSymbolChunk* GetDynamics() const { return m_pDynamics; }
    void SetDynamics(CDynaSymbolChunk* mark);
    // The velocity a note of the event plays with under the mark in force.
    // Chords scale each note's stored velocity through it.
    int ScaleVelocityByDynamics(int velocity) const;
    // ---- Accidentals of the chords ----------------------------------------------------------
    // The chords' written accidentals enter the running state under the
    // clef in force at the event; then the chords spell their notes from it.
    void UpdateAccidentals(AccidentalTable& running) override;
    // ---- Notes and their keys --------------------------------------------------------------
    // The notes of every voice chunk with the keys they sound.
    void CollectNotes(NoteKeyList& list) const override;
    // ---- Tempo lines covering the event ------------------------------------------------------
    // The event lists the line and tells it (OnMemberAdded / OnMemberRemoved);
    // a destroyed event makes its lines forget it.
    void AddTempoLine(IMemberSpanData& line);
    void RemoveTempoLine(IMemberSpanData& line);
    const std::vector<IMemberSpanData*>& GetTempoLines() const { return m_tempoLines; }
    // Only the two calls above change it.
    std::vector<IMemberSpanData*> m_tempoLines;
    // ---- Voice order ----------------------------------------------------------------------------
    // The voices move to the slots that continue the voices around the
    // event (one undo step when the order changes). With withSpans the
    // tuplets, beams and ties starting at its chords take their voice; the
    // other chords of a beam follow a chord that changed voice.
    void MakeVoicesContinuous(CEditTransaction& transaction, bool withSpans);
    // ---- Arpeggio -------------------------------------------------------------------------------
    // The arpeggio before the chords; the event owns it and writes it after
    // its voice items.
    class CArpeggioChunk* GetArpeggio() const;
    // Takes the arpeggio and links it (one it had is deleted); it then plays
    // the event's notes. Null clears it.
    void SetArpeggio(std::unique_ptr<CArpeggioChunk> arpeggio);
    // Gives the arpeggio up, unlinked; null without one.
    std::unique_ptr<CArpeggioChunk> TakeArpeggio();
    // The arpeggio's MIDI group follows the event's notes.
    void RefreshArpeggio();
    // Only the calls above change it.
    std::unique_ptr<CChunk> m_pArpeggioChunk;
    // ---- Lyric drawing on a strip -----------------------------------------------------------
    // Role of the handle that moves a strip's lyric lines.
    static constexpr std::int32_t kLyricHandleRole = 8;
    // Every line's syllable measured in the lyric style.
    void MeasureLyrics(IScoreDrawContext& context);
    // The syllables, hyphens and extenders of every line but the one being
    // edited, each line hanging from the pitch word; previous and next are
    // the lyric boxes of the neighbouring events in the same strip, null at
    // the strip's ends, whose right end is stripEnd.
    void DrawLyrics(IScoreDrawContext& context, const CChunkBox& own, const CChunkBox* previous,
                    const CChunkBox* next, std::int32_t pitch, std::int32_t stripEnd);
    // The handle at x 0 on the strip's lyric position, owned by this event.
    void BuildLyricHandle(CChunkHandlePool& pool, std::vector<int>& handles, std::int32_t lyricPosition);
    // ---- Placement of the heads' accidentals ------------------------------------------------------
    // The accidentals of the event's chords, per staff, highest first,
    // each in the column nearest the heads where it clears those already
    // there; every chord calls it after placing its heads.
    void LayoutEventPitches();
    // ---- Recognized geometry -------------------------------------------------------------------
    // The smallest left (largest right) side of the areas its chords and
    // rests were recognized from; INT32_MAX (INT32_MIN) without any.
    std::int32_t GetLeftEdge() const;
    std::int32_t GetRightEdge() const;
    // CanMergeWith, with the arpeggio taking one of the four slots.
    bool CanMerge(const CVerticalEventChunk& other) const;
    // True when the two events read as two voices of one moment: both hold
    // chords only, no chord of one points its stem the way a chord of the
    // other does (a whole note has none), and, when the other stands beside
    // it rather than over it, a head of each shares rows with one of the
    // other's, the collision for which an engraver sets voices aside. One
    // voice's next note points its stem the same way, and a rest is set
    // above or below the other voice, never aside.
    bool StandsAsOtherVoice(const CVerticalEventChunk& other, bool beside) const;
    // Adds the recognized width of every notehead of its chords to the sum
    // and one per head to the count.
    void AccumulateNoteheadWidths(double& sum, int& count) const;
    // The note of its chords nearest to that end of the recognized arc
    // (squared distance), or null.
    class CNoteChunk* FindNearestNote(const struct ArcEndPoints& arc, int end, std::int64_t& distance) const;
    bool HoldsTablatureChord() const;
    // Appends, in slot order, each of its chords and tablature chords with
    // its notes' MIDI keys; rests have no pitch to match and are left out.
    void DescribeChord(ChordDescriptionList& out) const;
    // ---- Pitches after a change of the event's notes ------------------------------------------
    // The measure spells its notes again, the arpeggio plays the new notes,
    // and the measures holding the event's visiting events are spelt again.
    void UpdateAllPitches();

    // ---- Span markers and empty slots --------------------------------------------------------
    // After the event moved: the markers in its measure of the spans that
    // start at it (at one of its chords) go to its position - 1, those of
    // the spans that end there to its position + 1.
    void PlaceSpanMarkers(CEditTransaction& transaction);
    // The voice items without content are deleted.
    void DeleteEmptySlots(CEditTransaction& transaction);
    // ---- Pending references of a converted file ------------------------------------------
    // Slots 0 to 3 the voices, slot 4 (kEventVoiceSlots) the arpeggio.
    void SetVoiceReferenceId(int slot, ScoreId id)
    {
        if (m_referenceRows.size() != 3 || m_referenceRows[2].size() <= kEventVoiceSlots)
            InitReferenceRows();
        if (slot >= 0 && slot <= kEventVoiceSlots)
            m_referenceRows[2][static_cast<std::size_t>(slot)] = id;
    }
    // ---- Tablature strings ----------------------------------------------------------------------
    // The notes of the event's tablature chords placed on strings and frets
    // again, the cheapest way, then the pitches updated. Run after a tuning
    // change or after several keys changed at once; a single new key keeps
    // the string it was given.
    void RefreshTablature(CEditTransaction& transaction);
    // ---- Layers -------------------------------------------------------------------------------
    // The first two selected chords or rests exchange their display voices
    // as SwapDisplayVoices does, and the voices are spaced again; false,
    // nothing changed, with fewer than two selected.
    bool SwapLayers(CEditTransaction& transaction);
private:
    CDynaSymbolChunk* m_pDynamics = nullptr;
    std::array<std::unique_ptr<CChunk>, kEventVoiceSlots> m_voices;
    CVisitingVe* m_pVisitingAbove = nullptr;
    CVisitingVe* m_pVisitingBelow = nullptr;
    std::int32_t m_nTime = 0;
    std::int32_t m_nTimeOffset = 0;
    std::uint8_t m_nGrace = graceNone;
    std::int32_t m_nEditedLyric = -1;
    std::vector<CLyricLine> m_lyrics;
};

} // namespace jx
