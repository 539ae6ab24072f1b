// The chord of the score: one stem in one voice of a vertical event with its
// duration, the note heads that hang on it (kept sorted by pitch, lowest
// first), its articulation marks, its stem height, and its links to the
// spanning items it belongs to (beam, two-chord tremolo, slurs, crescendo
// lines, ottavas, trills). Its vertical event owns it; it owns its notes.
#pragma once

#include "Items/CDurationChunk.h"
#include "Items/CStemArticulations.h"
#include "Items/CVeBaseChunk.h"
#include "Tables/CImageArea.h"

#include <array>
#include <memory>
#include <vector>

namespace jx {

class CBeamChunkData;
class CClefChunk;
class CStaff;
class CNoteChunk;
class IMemberSpanData;
struct ArcEndPoints;

// Stem heights in pitch-word units (256 a step): positive up from the top
// note, zero or negative down from the bottom note.
constexpr std::int32_t kDefaultStemHeight = 1792;
constexpr std::int32_t kNoBeamStemHeight = 0x7FFFFFFF;
// Extents of the heads on each side: "none".
constexpr std::int32_t kNoHighStep = 0;
constexpr std::int32_t kNoLowStep = 0x7FFFFFFF;
// The stem-end handle.
constexpr std::int32_t kStemEndHandleRole = 5;
// Boxes of the marks above and below the chord.
constexpr std::int32_t kMarksAboveBox = 0x200;
constexpr std::int32_t kMarksBelowBox = 0x400;

constexpr UINT kIdsChangeArticulation = 44041;
constexpr UINT kIdsDeleteNote = 44048;
constexpr UINT kIdsInsertMultipleTie = 44051;
constexpr UINT kIdsDeleteMultipleTie = 44053;

enum StemParam {
    stemParamHalfBeamSide = 5,
    stemParamStaccatoLength = 6,
    stemParamTenutoLength = 7,
    stemParamAccentVelocity = 8,
};

// The staves a head extent is kept for.
enum HeadStaff {
    headStaffAbove = 0,
    headStaffOwn = 1,
    headStaffBelow = 2,
    kHeadStaves = 3,
};

// Format version from which a chord's record holds its half-beam side.
constexpr std::uint16_t kLnfVersionHalfBeamSide = 519;

class CStemChunk : public CDurationChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("stem");

    CStemChunk(ScoreId id, int code, int dots);
    // For the chunk factory: a quarter chord to be read.
    explicit CStemChunk(ScoreId id) : CStemChunk(id, 4, 0) {}
    // Leaves every span that lists it, then deletes its notes.
    ~CStemChunk() override;

    // The chunk that stands in the voice afterwards: an occupant that is not
    // a rest stays and comes back; a rest is deleted first. Voice -1 lets
    // the event choose.
    static CDurationChunk* Insert(CEditTransaction& transaction, CVerticalEventChunk& event, int voice, int code);

    // ---- Record --------------------------------------------------------------------------
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    void WriteChildren(CLnfWriter& writer, bool selectedOnly) override;
    // Takes from read objects the notes its record names.
    void AdoptChildren(CReadObjects& objects) override;
    void AfterLoad() override;

    // ---- State -----------------------------------------------------------------------------
    bool HasContent() const override { return !m_notes.empty(); }
    CChunk* FindChild(ScoreId id) override;
    void Collect(std::vector<CScoreObject*>& objects) override;
    void Select() override;
    void Deselect() override;
    void SetCopyMark(bool marked) override;
    bool MarkCopyFromSelection() override;
    int GetGraceKind() const override;
    bool IsInTremolo() const override { return m_pTremolo != nullptr; }
    // The next chord of the voice when the two could form a two-chord
    // tremolo: ordinary chords of one value and dots, neither in a tremolo,
    // and beamed only when longer than an eighth; null otherwise.
    CStemChunk* FindTremoloPartner() const;
    // The first note sounding the MIDI key; null for none.
    CNoteChunk* FindNoteByMidiKey(std::int32_t key) const;

    // ---- Notes ------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<CNoteChunk>>& GetNotes() const { return m_notes; }
    std::size_t GetNoteCount() const { return m_notes.size(); }
    // A new note with the id, pitch 0 and no accidental, with its MIDI
    // partner; null when the id is taken.
    CNoteChunk* CreateNote(ScoreId id);
    // Takes the note in (it learns its chord) and re-sorts.
    CNoteChunk* AddNote(std::unique_ptr<CNoteChunk> note);
    // Lets the note go to the caller; null when it is not one of the chord's.
    std::unique_ptr<CNoteChunk> RemoveNote(CNoteChunk& note);
    CNoteChunk* GetFirstNote() const;
    CNoteChunk* GetLastNote() const;
    // The first note for null; null after the last or for a stranger.
    CNoteChunk* GetNextNote(const CNoteChunk* note) const;
    CNoteChunk* FindNoteByPitch(std::int32_t pitch) const;
    std::int32_t GetTopNotePitch() const { return m_nTopNotePitch; }
    std::int32_t GetBottomNotePitch() const { return m_nBottomNotePitch; }
    // Re-sorts (equal pitches keep their order), refreshes the range while
    // notes remain and places the heads again; withEvent false leaves the
    // event's accidentals to a caller that places them once for all its chords.
    void UpdateNoteRange(bool withEvent = true);
    // A note's pitch or accidental changed.
    void OnNotesChanged();
    // The head the recognized arc's end matches best, or null.
    CNoteChunk* FindNearestNote(const ArcEndPoints& arc, int end, std::int64_t& distance) const;

    // ---- Spelling ----------------------------------------------------------------------------
    // The written accidentals of the notes on the anchor's staff set their
    // cells of the state; nothing without a clef or under a percussion or
    // tablature clef. Accidentals in parentheses change nothing.
    void ApplyAccidentals(AccidentalTable& state, std::int32_t anchor, const CClefChunk* clef) const;
    // The notes on the anchor's staff take their diatonic index from the
    // clef and their alteration from the state.
    void UpdateSpelling(const AccidentalTable& state, std::int32_t anchor, const CClefChunk* clef);

    // ---- Head placement -------------------------------------------------------------------------
    // Which heads stand left and right of the stem, the displaced heads of
    // seconds, and the extents of each side per staff; then, unless withEvent
    // is false, the event places its accidentals again.
    void LayoutNoteHeads(bool withEvent = true);
    bool HasDisplacedHead() const { return m_bHasDisplacedHead != 0; }
    std::int32_t GetLeftHigh(int staff) const { return m_leftHigh.at(static_cast<std::size_t>(staff)); }
    std::int32_t GetLeftLow(int staff) const { return m_leftLow.at(static_cast<std::size_t>(staff)); }
    std::int32_t GetRightHigh(int staff) const { return m_rightHigh.at(static_cast<std::size_t>(staff)); }
    std::int32_t GetRightLow(int staff) const { return m_rightLow.at(static_cast<std::size_t>(staff)); }
    // Room left of the event for the accidentals, quarter head widths.
    std::int32_t GetLeftExtent() const override;

    // ---- Stem ---------------------------------------------------------------------------------------
    // 0 without a stem; the beam's height while beamed; else the own one.
    std::int32_t GetEffectiveStemHeight() const;
    bool IsStemDown() const;
    // The own height, 0 without a stem.
    std::int32_t GetStemHeight() const;
    std::int32_t GetOwnStemHeight() const { return m_nStemHeight; }
    std::int32_t GetBeamStemHeight() const { return m_nBeamStemHeight; }
    // Without undo: the own height, heads placed again.
    void SetStemHeightRaw(std::int32_t height);
    // An atom in the open step, directly without one.
    static void SetStemHeight(CStemChunk& chord, CEditTransaction& transaction, std::int32_t height);
    void FlipStem(CEditTransaction& transaction, bool force);
    // For a chord whose score gives no direction: above the middle line the
    // stem goes down, below it up, the outer note farther from the line
    // deciding; the chords of a beam all follow its note farthest from the
    // line, and the beam is placed again.
    void TakeAutomaticStemDirection(CEditTransaction& transaction);
    // The beam asks for the stem to end at the pitch word.
    void SetStemEnd(std::int32_t pitchWord);
    // The stem-end handle dragged to pitch word y.
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;

    // ---- Numbered parameters ------------------------------------------------------------------------
    // 5 half-beam side, 6 to 8 the articulation percentages.
    std::int32_t GetParam(int index) const override;
    bool SetParamRaw(int index, std::int32_t value) override;

    // ---- Articulations ------------------------------------------------------------------------------
    const CStemArticulations& GetArticulations() const { return m_articulations; }
    // Without undo: the record, and the MIDI groups made anew.
    void SetArticulations(const CStemArticulations& articulations);
    // An atom in the open step, directly without one.
    static void ChangeArticulations(CStemChunk& chord, CEditTransaction& transaction,
                                    const CStemArticulations& articulations);
    // Step "Change articulation".
    void ApplyArticulationTool(CEditTransaction& transaction, int type, bool above);
    void RefreshArticulationGroups();

    // ---- Spans ------------------------------------------------------------------------------------------
    IMemberSpanData* GetBeamData() const { return m_pBeam; }
    bool IsBeamed() const { return m_pBeam != nullptr; }
    bool IsFirstInBeam() const;
    // False when it is the beam already; heads placed again otherwise.
    bool SetBeamData(IMemberSpanData* beam);
    IMemberSpanData* GetTremoloData() const { return m_pTremolo; }
    void SetTremoloData(IMemberSpanData* tremolo) { m_pTremolo = tremolo; }
    bool IsTremoloStart() const;
    void AddSlur(IMemberSpanData& data) { AddSpan(m_slurs, data); }
    void RemoveSlur(IMemberSpanData& data) { RemoveSpan(m_slurs, data); }
    void AddDynamicLine(IMemberSpanData& data) { AddSpan(m_dynamicLines, data); }
    void RemoveDynamicLine(IMemberSpanData& data) { RemoveSpan(m_dynamicLines, data); }
    void AddOttava(IMemberSpanData& data) { AddSpan(m_ottavas, data); }
    void RemoveOttava(IMemberSpanData& data) { RemoveSpan(m_ottavas, data); }
    void AddTrill(IMemberSpanData& data) { AddSpan(m_trills, data); }
    void RemoveTrill(IMemberSpanData& data) { RemoveSpan(m_trills, data); }
    const std::vector<IMemberSpanData*>& GetSlurs() const { return m_slurs; }
    const std::vector<IMemberSpanData*>& GetDynamicLines() const { return m_dynamicLines; }
    const std::vector<IMemberSpanData*>& GetOttavas() const { return m_ottavas; }
    const std::vector<IMemberSpanData*>& GetTrills() const { return m_trills; }

    // ---- Editing, drawing and tools -------------------------------------------------------------------
    // A box of the marks above or below takes those marks away; otherwise
    // the chord and its notes go in one step, their values first brought
    // back to a new chord's.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    CDurationChunk* PasteInto(CVerticalEventChunk& target, int voice, CEditTransaction& transaction,
                              CPasteAssociationsMap& associations) override;
    // The chord is drawn by the layout of chords.
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;

    // ---- Sounding pitch ------------------------------------------------------------------------------
    // Octaves its ottavas move it by: +1 for each ottava alta, -1 for each other.
    int GetOttavaShift() const;
    // Each note with the key it sounds (a tied note its chain's first key).
    void CollectNotesWithKeys(NoteKeyList& list) const override;
    // ---- Beam neighbours -----------------------------------------------------------------------------
    // The chords before and after it in its beam.
    bool GetBeamNeighbours(const CDurationChunk*& previous, const CDurationChunk*& next) const override;
    bool GetBeamEvents(std::vector<CVerticalEventChunk*>& events) const override;
    // ---- Geometry and drawing of the chord ----------------------------------------------------------------
    // The head width for staff space s: 9s/8, half that for a grace chord.
    std::int32_t GetHeadWidth(std::int32_t s) const;
    bool HasLeftHead() const;
    bool HasRightHead() const;
    // Unbeamed and shorter than a quarter.
    bool ShowsFlag() const;
    // x of the stem line; s negative takes the measure's staff space.
    std::int32_t GetX(std::int32_t s) const;
    std::int32_t GetRightExtent() const override;
    // Stem-end values as pitch words; own uses the chord's own height.
    std::int32_t GetTopPitchWord(bool own) const;
    std::int32_t GetBottomPitchWord(bool own) const;
    std::int32_t GetStemEndPitch() const;
    // The pitch words the flags cover; 0 above a quarter.
    std::int32_t GetFlagAreaBottom() const;
    std::int32_t GetFlagAreaTop() const;
    std::int32_t GetHighestPitch() const { return m_nTopNotePitch; }
    std::int32_t GetHighNotePitch() const { return m_nTopNotePitch; }
    std::int32_t GetLowestPitch() const { return m_nBottomNotePitch; }
    std::int32_t GetLowNotePitch() const { return m_nBottomNotePitch; }
    std::int32_t GetMiddlePitch() const { return (m_nBottomNotePitch + m_nTopNotePitch) / 2; }
    bool IsOnStaffAbove() const;
    bool IsOnStaffBelow() const;
    bool IsOnOwnStaff() const;
    // The chord's box, its notes' boxes and the boxes of the marks above
    // and below; the event's box grows to hold the chord's.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    // The stem-end handle of an unbeamed chord with a stem.
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    // The recognition rectangles of the chord and its notes united.
    CImageArea GetRecogRect() const;
    std::int32_t GetRecogLeft() const override;
    std::int32_t GetRecogTop() const;
    std::int32_t GetRecogRight() const;
    std::int32_t GetRecogBottom() const;
    void SumHeadHeights(double& sum, int& count) const;
    // Whether a chord of another voice may stand in the same column.
    bool CanShareHeadsWith(const CStemChunk& other) const;
    // The ledger lines of the heads on the staff of the delta (-1 above,
    // 0 own, +1 below).
    void DrawLedgerLines(IScoreDrawContext& context, int staffDelta);
    // Heads in the chord's ledger routine: 1 grace, 2 breve and whole, 0 else.
    int GetLedgerHeadKind() const;
    // The length of each ledger line for a head of the width and kind.
    static std::int32_t LedgerLineWidth(std::int32_t headWidth, int headKind);

    // ---- Chord editing ----------------------------------------------------------------------------------
    // Every note moves by the steps and, with a staff delta, to the staff
    // above or below its own; notes carried by a selected tied note are left
    // to it. When the top note crosses the middle line the stem flips.
    void ShiftPitch(CEditTransaction& transaction, int steps, int staffDelta) override;
    // Every slur moves to the side away from the stem.
    void UpdateSlurSides(CEditTransaction& transaction);
    // The lower half of an even number of notes goes to a new chord of
    // another voice with its stem down; nothing when the event is full.
    void SplitChord(CEditTransaction& transaction);
    // The palette's beam tools: the chord joins the beam of its next
    // (previous) chord of the voice, or a new one, and starts (ends) it;
    // both sides join the two neighbouring beams into one.
    void BeamToNext(CEditTransaction& transaction);
    void BeamToPrevious(CEditTransaction& transaction);
    void BeamBothSides(CEditTransaction& transaction);
    // Step "Insert multiple tie": every note that can be tied on is; flip
    // turns each new tie's curve to the other side.
    void TieAllNotes(CEditTransaction& transaction, bool flip);
    // Step "Delete multiple tie": every outgoing tie goes.
    void DeleteAllTies(CEditTransaction& transaction);
    // Ties that lost a note find another one or go; chords whose notes
    // keep ties then tie their other notes on too.
    void RelinkTies(CEditTransaction& transaction);
    // The head kind of every note, or with a reference note of those alike
    // in pitch, accidental and key on a chord of the same value.
    void SetHeadKindOfSimilarNotes(CEditTransaction& transaction, const CNoteChunk* reference, int kind);
    // Every chord of the staff that is alone in its beam leaves it; the
    // spans are made again and those no longer valid removed.
    static void CleanUpStaffBeams(CStaff& staff, CEditTransaction& transaction);
    int GetExtraToolId1(CChunkBox* box) override;
    int GetExtraToolId2(CChunkBox* box) override;
    int GetExtraToolId3(CChunkBox* box) override;
    int GetExtraToolId4(CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;

private:
    // The beam of the neighbouring chord of the voice in the measure when
    // it is a beamed chord of the same grace state.
    CBeamChunkData* UsableNeighbourBeam(bool next) const;
    // Leaves a former beam and joins this one (a new one for null).
    CBeamChunkData* JoinBeam(CEditTransaction& transaction, CBeamChunkData* beam);
    void FinishBeamTool(CEditTransaction& transaction, CBeamChunkData* beam);
    void RemoveBeamMembership(CEditTransaction& transaction);
    void AddSpan(std::vector<IMemberSpanData*>& list, IMemberSpanData& data);
    void RemoveSpan(std::vector<IMemberSpanData*>& list, IMemberSpanData& data);
    // After a change of the notes: beam, MIDI groups and the measure's rendition.
    void OnNoteListChanged();
    void InvalidateMidiMeasure();
    // The articulation groups and the notes' partners leave the rendition.
    void LeaveRendition(IScoreMidiLink& link) override;

    std::vector<std::unique_ptr<CNoteChunk>> m_notes;
    std::int32_t m_nTopNotePitch = 0;
    std::int32_t m_nBottomNotePitch = 0;
    std::array<std::int32_t, kHeadStaves> m_leftHigh{};
    std::array<std::int32_t, kHeadStaves> m_leftLow{};
    std::array<std::int32_t, kHeadStaves> m_rightHigh{};
    std::array<std::int32_t, kHeadStaves> m_rightLow{};
    CStemArticulations m_articulations;
    std::uint8_t m_bHasDisplacedHead = 0;
    std::int32_t m_nStemHeight;
    std::int32_t m_nBeamStemHeight = kNoBeamStemHeight;
    IMemberSpanData* m_pBeam = nullptr;
    IMemberSpanData* m_pTremolo = nullptr;
    std::vector<IMemberSpanData*> m_slurs;
    std::vector<IMemberSpanData*> m_dynamicLines;
    std::vector<IMemberSpanData*> m_ottavas;
    std::vector<IMemberSpanData*> m_trills;
};

} // namespace jx
