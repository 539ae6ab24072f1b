// The staves and systems of one part. The manager owns the part's staves
// (regular and ossia in one list, top to bottom) and its systems (measure
// columns, in the order of the piece), hands out ids from the document's
// counter for everything it creates, numbers the measures, and is where
// systems and staves are created and removed, so that the part stays
// consistent:
//   - every system has one measure slot per staff, every staff one measure
//     entry per system, and both name the same measure;
//   - every staff and system knows its index;
//   - every system has a start and an end barline; the end barline of
//     system k is the start barline of system k+1;
//   - each barline carries the number of the measure that follows it.
#pragma once

#include "Core/ScoreIds.h"
#include "Items/CBarlineChunk.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace jx {

class CEditTransaction;
class CLnfWriter;
class CMeasure;
class CPart;
class CScoreDocumentCore;
class CStaff;
class CSystem;
class CVerticalEventChunk;

class CSystemManager {
public:
    static constexpr int kNotFound = 2147483647;
    static constexpr std::int32_t kNewPartSystemWidth = 10668;

    // Without a counter the manager keeps one of its own, from 0.
    explicit CSystemManager(ScoreId* idCounter);
    // Deletes the staves, then the systems (which delete their measures).
    virtual ~CSystemManager();
    CSystemManager(const CSystemManager&) = delete;
    CSystemManager& operator=(const CSystemManager&) = delete;

    // Increments the counter and returns the new value.
    ScoreId NextId();
    CPart* GetPart() const { return m_pPart; }
    // The document of the part's score, or null.
    CScoreDocumentCore* GetDocument() const;

    // ---- Setting up ------------------------------------------------------------
    // Part set; both lists sized for loading (new entries empty, surplus
    // entries cut off).
    void Init(CPart* part, std::size_t staffCount, std::size_t systemCount);
    // Store a loaded object at its index, growing the list to reach it.
    void SetStaffAt(std::size_t index, std::unique_ptr<CStaff> staff);
    void SetSystemAt(std::size_t index, std::unique_ptr<CSystem> system);
    // A new part's first staff and system, all ids new.
    void InitEmpty(CPart* part);
    // A new part's first staff and system with the given ids.
    void InitWithIds(CPart* part, ScoreId staffId, ScoreId systemId, ScoreId measureId, ScoreId startBarlineId,
                     ScoreId endBarlineId);
    // For a manager of one staff and no system; null otherwise.
    CSystem* AddFirstSystem(ScoreId systemId, ScoreId measureId, ScoreId startBarlineId, ScoreId endBarlineId);

    // ---- Clef chaining --------------------------------------------------------------
    // While off, the staves' clef chains are left as they are (around batch edits).
    bool IsClefChainingEnabled() const { return m_bClefChaining; }
    void EnableClefChaining(bool enable) { m_bClefChaining = enable; }

    // ---- Lookups ------------------------------------------------------------------
    std::size_t GetStaffCount() const { return m_staves.size(); }
    std::size_t GetSystemCount() const { return m_systems.size(); }
    CStaff* GetStaff(int index) const;
    CSystem* GetSystem(std::size_t index) const;
    CSystem* GetFirstSystem() const;
    CSystem* GetLastSystem() const;
    int GetStaffIndex(const CStaff* staff) const;
    int GetSystemIndex(const CSystem* system) const;
    int GetRegularStaffCount() const;
    CStaff* GetRegularStaff(int n) const;
    int GetRegularStaffIndex(const CStaff* staff) const;
    bool HasSingleStaff() const { return m_staves.size() < 2; }
    bool HasSeveralStaves() const { return m_staves.size() >= 2; }
    CStaff* FindStaffById(ScoreId id) const;
    CSystem* FindSystemById(ScoreId id) const;
    // The first staff's measure in the first system.
    CMeasure* GetFirstMeasure() const;
    // The numbers at the first and last systems' start barlines; 0 without
    // systems.
    std::int32_t GetFirstMeasureNumber() const;
    std::int32_t GetLastSystemNumber() const;
    // The system holding the measure of that number (multi-measure rests
    // spanning their count), or null.
    CSystem* FindSystemByMeasureNumber(std::int32_t number) const;

    // Numbers the barlines from the document's first measure number, each
    // system counting one measure or its multi-measure rest count, and sets
    // every system's index; from a system on, the systems before it keep
    // their numbers and that system's start barline gives the first one.
    void Renumber(std::size_t from = 0);

    // ---- Systems --------------------------------------------------------------------
    // Inserts a system of the given id with empty measure slots at the index
    // (appended past the end), with one new barline: before the system
    // (barlineBefore, and always at index 0) or after it. Null, changing
    // nothing, when the manager has no system yet or the neighbours lack
    // the barlines to hand on.
    CSystem* InsertSystem(ScoreId systemId, ScoreId barlineId, std::size_t index, bool barlineBefore);
    // Inserts a system with new ids and a new measure for every staff; the
    // start barline is the previous system's end barline or new, the end
    // barline is new (and starts the next system).
    CSystem* InsertNewSystem(std::size_t index, std::int32_t width, std::int32_t barlineKind);
    // Takes the system out of the part and hands it to the caller; the
    // staves lose its entries. With dropStartBarline its start barline goes
    // and its end barline joins its neighbours; otherwise the other way
    // round. Its MIDI partner leaves the rendition. Null when the system is
    // not in this part.
    std::unique_ptr<CSystem> RemoveSystem(CSystem& system, bool dropStartBarline, CScoreRemovedList* removed);
    // RemoveSystem, then the system and its measures are deleted, their
    // identities (items, measures, system) appended to the list.
    void DeleteSystem(CSystem& system, bool dropStartBarline, CScoreRemovedList* removed);

    // Recorded forms: a new system (a system id, then a barline id, from the
    // transaction's counter) with a new measure for every staff.
    CSystem* CreateSystem(CEditTransaction& transaction, std::size_t index, bool barlineBefore);

    // ---- Staves ------------------------------------------------------------------------
    // Inserts a staff (a new id for 0) at the index (appended past the end);
    // every system gets an empty slot for it. It creates no measures.
    CStaff* InsertStaff(ScoreId id, std::int32_t ossiaKind, std::size_t index);
    // Deletes the staff (its MIDI partner leaving the rendition); every
    // system's slots follow the remaining staves. A measure of the staff
    // still in a system goes with it.
    void RemoveStaff(CStaff& staff);
    // Recorded form: a new staff at the index (clamped to the staff count)
    // with a new measure in every system.
    CStaff* CreateStaff(CEditTransaction& transaction, std::int32_t ossiaKind, std::size_t index);

    // ---- Measures, recorded ------------------------------------------------------------
    // The measures of two cells exchange places (cells of one system or of
    // two). False, changing nothing, when a cell is outside the part or empty.
    bool SwapMeasures(CStaff& staff, int systemIndex, CStaff& otherStaff, int otherSystemIndex);
    // A new measure (id: the given counter incremented) in the cell, as an
    // undo step; the measure of that id, or null.
    CMeasure* CreateMeasure(std::size_t systemIndex, std::size_t staffIndex, CEditTransaction& transaction,
                            ScoreId& idCounter);
    // A new measure (ids from the given counter) in every empty cell of the
    // staff; directly when the transaction records no history.
    void FillStaffMeasures(std::size_t staffIndex, CEditTransaction& transaction, ScoreId& idCounter);
    // A new measure (ids from the transaction) for the staff of that id in
    // every system; with a model staff, each takes the settings of the model's
    // measure in its system. Null when no staff has the id.
    CStaff* CreateStaffMeasures(CEditTransaction& transaction, ScoreId staffId, const CStaff* model);
    // Recorded: every system emptied, every staff but the first and every
    // system but the first deleted; the part keeps one staff and one system.
    void Clear(CEditTransaction& transaction);

    // ---- Writing ---------------------------------------------------------------------
    std::vector<ScoreId> GetStaffIds() const;
    std::vector<ScoreId> GetSystemIds() const;
    void WriteStaves(CLnfWriter& writer, bool selectedOnly);
    // The first system's start barline, then every system with its measures
    // followed by its end barline.
    void WriteSystems(CLnfWriter& writer, bool selectedOnly);

    // Every system after the first comes under one time signature: those
    // starting there are deleted, and where none is in force 4/4 starts at
    // the first system. Each change an atom.
    void ResetTimeSignatures(CEditTransaction& transaction);

    // ---- Part-wide layout ------------------------------------------------------------
    // Every width times percent / 100, directly.
    void ScaleWidths(int percent);
    void SetLineSpacingForAll(CEditTransaction& transaction, std::int32_t value);
    // Every other column takes the model's line spacing, and the measures
    // beside the model's laid-out ones its spaces, line spacing and lyrics
    // position.
    void ApplySpacingToAll(CEditTransaction& transaction, const CSystem& model);

    // Every system, then every staff.
    virtual void SetMarked(bool marked);
    // Every system, then every staff, each asked; true when any is marked.
    virtual bool MarkFromSelection();

    // Every system (its measures' contents, measures, the system) and its
    // end barline, then every staff, then the first start barline.
    virtual void Collect(std::vector<CScoreObject*>& objects);

    // ---- Pagination --------------------------------------------------------------
    // Title and composer header space on a part's first page.
    static constexpr std::int32_t kTitleReserve = 4572;
    static constexpr std::int32_t kComposerReserve = 3048;
    // Rebuilds the layout's pages: systems side by side on lines while they
    // fit the usable width (a start barline in mode 2 keeps its system on
    // the line, one in mode 1 starts a new page outside the long view),
    // lines on pages while the page takes them, each new page with the next
    // format of the list.
    void Paginate(class IScorePageLayout& layout, class CPageFormatList& formats, bool longView);

    // ---- Deleting the selection --------------------------------------------------------
    // Every measure deletes its selected content; a system left without a
    // shown measure is deleted, and a part that would lose its last system
    // is cleared instead.
    void DeleteSelection(CEditTransaction& transaction);

    // ---- Passes over every staff or system ------------------------------------------------
    // Each system hands the next the tempo of its latest tempo item (the
    // first met among equal positions), or its own tempo without one.
    void PropagateTempo();
    // One flag per voice of each of the first staves: 1 when the voice is used.
    static constexpr std::size_t kVoiceUsageStaves = 100;
    void GetVoiceUsage(int table[kVoiceUsageStaves * 4]) const;
    // Every voice flagged 0 is deleted over its staff's whole length.
    void ClearUnusedVoices(CEditTransaction& transaction, const int table[kVoiceUsageStaves * 4]);
    void RetimeAll(CEditTransaction& transaction);
    void ResetClefs(CEditTransaction& transaction, bool subOption);
    void ResetKeySignatures(CEditTransaction& transaction);
    void RemoveRepeatedKeySignatures(CEditTransaction& transaction);
    void RemoveRedundantClefs(CEditTransaction& transaction);
    void SplitVoices(CEditTransaction& transaction);
    void PropagateKeySignatures();
    // A staff whose voice-table index i differs from table[i] takes table[i].
    void RemapVoiceIndices(CEditTransaction& transaction, const std::vector<int>& table);
    // Ossia staves left without ossia ranges are deleted.
    void RemoveEmptyOssiaStaves(CEditTransaction& transaction);
    // The lowest pitch word of the tag's items over all staves; 2147483647
    // when there is none.
    std::int32_t MinPitchOfTag(std::uint32_t tag, bool selectedOnly) const;
    // Every item of the tag (the selected ones only) moves to the lowest
    // pitch word among them; false, changing nothing, when there is none.
    bool ApplyCommonMinimum(CEditTransaction& transaction, std::uint32_t tag, bool selectedOnly);
    // The lowest pitch word among the selected items, given to every item.
    bool ApplyCommonMinimum(CEditTransaction& transaction, std::uint32_t tag);


    // ---- Kind-wide span passes: every staff in turn ------------------------------------------
    void SetAccelerandoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind);
    void SetCrescendoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind);
    void SetHairpinValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind);
    void SetSlurValues(CEditTransaction& transaction, std::int32_t value, bool on);
    void SetTrillValue(CEditTransaction& transaction, std::int32_t value);
    void SetTupletText(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal, const CString& text);
    // ---- Finishing a recognized part ------------------------------------------------------
    // Option: a staff of four-line measures is percussion, not a four-string tablature.
    static constexpr UINT kOptionFourLinesArePercussion = 547;
    // Staff kinds from the measures' line counts and clefs, items tidied,
    // clef and signature columns merged, repeat counts derived, signatures
    // and clef chains cleaned up, tablature staves aligned with the staff
    // above. The transaction has no history; progress may be null.
    void FinishRecognition(CEditTransaction& transaction, class CProgressInterface* progress);
    // Columns that recognition split off for a clef or signatures alone join
    // their neighbour.
    void MergeSignatureColumns(CEditTransaction& transaction);
    // Along the end barlines: a count of 255 (still to be derived) becomes
    // twice the count of the repeat before it.
    void DeriveRepeatCounts(CEditTransaction& transaction);
    // With exactly two regular staves the two and the ossia staves between
    // or below them form the grand-staff group.
    void MakeGrandStaff(CEditTransaction& transaction);
    // The upper staff sounds right of the middle, the lower one left.
    void PanGrandStaff(CEditTransaction& transaction, CStaff& upper, CStaff& lower);
    // Every dynamic mark on a staff of the grand-staff group gets a visible
    // copy on the group's neighbouring staff; the dynamics chains follow.
    void CopyDynamicsToBraceStaves(CEditTransaction& transaction);
    class CDynaSymbolChunk* CopyDynamicToBraceStaff(CEditTransaction& transaction, class CDynaSymbolChunk& mark);
    // Every tablature staff below a notation staff takes that staff's rhythm
    // where their chords agree.
    void AlignTablatureStaves(CEditTransaction& transaction);

    // ---- Forwarding passes ------------------------------------------------------------------
    // Each staff (or system, or measure) runs the operation of the same name.
    void CreateTupletsByPattern(CEditTransaction& transaction, const CString& pattern, int mode, int voice,
                                std::int32_t actual, std::int32_t normal, const CString& text);
    void RehomeSpanners(CEditTransaction& transaction);
    void UpdateSpans();
    // The first staff's object of the id, or null.
    class CLongChunkData* FindLongChunkData(ScoreId id) const;
    void SetDynamicSymbolVolume(CEditTransaction& transaction, int volume, int kind);
    void SetTempoMarkValue(CEditTransaction& transaction, int tempo, int kind);
    void RecalcTimes();
    void RetimeSystems(CEditTransaction& transaction);
    void RefreshPedals();
    // True when any staff changed something.
    bool SmoothTempoMarks(CEditTransaction& transaction, double factor);
    bool SmoothVelocities(CEditTransaction& transaction, double factor);
    bool ResetVelocities(CEditTransaction& transaction);
    bool DeleteRubatos(CEditTransaction& transaction);
    // The first shown measure of the first column and the shown ones after
    // it continue their voices.
    void NormalizeFirstSystem(CEditTransaction& transaction);

    // New objects take their ids from this counter from now on (a part
    // joined into another document's score).
    void SetIdCounter(ScoreId* idCounter) { m_pIdCounter = idCounter ? idCounter : &m_nOwnCounter; }
    // ---- Pasting and appending ----------------------------------------------------------
    // Every (clipboard) column pastes itself into the target from the index
    // on; with insert bars the clefs around the new columns are mended;
    // then every staff the paste met hands its spans to its target staff.
    void Paste(CSystemManager& target, std::size_t index, CEditTransaction& transaction,
               class CPasteAssociationsMap& associations, struct PasteOptions& options);
    // After columns first..last were inserted: the first drops a start clef
    // that repeats the clef in force before it, and the music after the
    // range gets back the clef it had before (a new clef at its start).
    void RestoreClefsAfterInsert(CEditTransaction& transaction, CSystem& first, CSystem& last);
    // The other part's staves paired with these (the missing ones created
    // on either side), its columns moved to the end of this part, the two
    // barlines at the seam joined, every staff taking over its partner's
    // measures and spans. fromBottom pairs the staves from the bottom up.
    // Both managers need a column.
    void Append(CSystemManager& other, bool fromBottom);
    // Every measure's page-image index other than -1 grows by n.
    void ShiftPageImageIndices(int n);
    // ---- Finishing recognized parts and part-wide passes, continued ------------------------------
    // A column without a time signature of its own comes under the one in
    // force at the column before it.
    void PropagateTimeSignatures();
    // A time signature whose measures agree on another length, none of
    // them filling its own, takes the values of that length: its digits
    // were misread (a 9 for a 3, a 7 for a 1) or it was missed and 4/4
    // assumed. Measure rests and multi-measure rests do not count.
    void ConfirmTimeSignaturesByRhythm(CEditTransaction& transaction);
    // Each measure under a time signature whose voices do not fill it (a
    // pickup or a column played as written aside) takes the one change of
    // its weakest readings that fills them: a tuplet over a beamed group
    // added (or over every such group), a tuplet dropped or kept over the
    // members its number counts, then a tuplet over unbeamed notes added.
    // Two changes of one kind that both fill it change nothing.
    void ReconsiderMeasureRhythms(CEditTransaction& transaction);
    // The same for one measure; a voice whose one change would be a tuplet
    // of a count above largestTuplet (0: none wanted) stays as read. True
    // when it changed.
    bool ReconsiderMeasureRhythm(CEditTransaction& transaction, CMeasure& measure, int largestTuplet);
    // The recognizer's options: tuplets read at all, and triplets only.
    static constexpr UINT kOptionRecognizeTuplets = 517;
    static constexpr UINT kOptionLimitToTriplets = 533;
    // A crescendo line or hairpin starting at the marker gets a visible copy
    // on the neighbouring staff of its grand-staff group (the staff above,
    // else the one below), at the same places; the copy or null.
    class CDynamicCommonChunkData* CopyLineToBraceStaff(CEditTransaction& transaction, class CLongChunkEnd& start);
    // Column passes: each column over its measures.
    void DeselectAll();
    // The columns, then every staff's spanners.
    void UnhighlightAll();
    // True when any column auto-beamed (retimed) a measure.
    bool AutoBeamSelected(CEditTransaction& transaction);
    bool RetimeSelected(CEditTransaction& transaction);
    void DrawPrepare(class IScoreDrawContext& context);
    void ResetTextStyle(CEditTransaction& transaction, int style);
    void SetSelectedTextStyle(CEditTransaction& transaction, int style);
    void RemapTextStyles(CEditTransaction& transaction, const std::vector<std::pair<int, int>>& styles);
    // The columns first to last (-1: from the first, to the last) of the
    // staff index (-1: every staff): each measure selected whole, or listed.
    void SelectRange(int first, int last, int staffIndex);
    void CollectMeasures(std::vector<CMeasure*>& measures, int first, int last, int staffIndex) const;
    // Every event of every measure, column by column: a walk of the measures'
    // items that fetches no chord or note.
    void CollectEvents(std::vector<CVerticalEventChunk*>& events) const;
    void AlignKeySignatures(CEditTransaction& transaction);
    // Items without content, then the spanners that lost an end.
    void DeleteEmptyItems(CEditTransaction& transaction);
    // Staff passes.
    void SetArpeggios(CEditTransaction& transaction, int value);
    void SetStemParamAll(CEditTransaction& transaction, int number, std::int32_t value, bool chords, bool rests);
    void ClearPermanentVoices(CEditTransaction& transaction);
    bool FlipSelectedStems(CEditTransaction& transaction);
    void ToggleHalfBeams(CEditTransaction& transaction);
    void SetArticulation(CEditTransaction& transaction, int kind, int value);
    void SetSelectedStemsValue(CEditTransaction& transaction, std::int32_t value);
    void DeleteSelectedArticulations(CEditTransaction& transaction);
    void SpaceVoices();
    // With a progress: a range of the staff count, one step per staff.
    void RemoveRepeatedKeySignatures(CEditTransaction& transaction, class CProgressInterface* progress);
    void RemoveRedundantClefs(CEditTransaction& transaction, class CProgressInterface* progress);
    // On every staff with a selected chord: the selected chords leave their
    // beam when they share one, else each voice's selected chords (grace
    // and main apart) get one; beams of one chord dissolve.
    void BeamSelection(CEditTransaction& transaction);
    // One event with selected content is split, several are joined; false
    // when no event has selected content.
    bool AlignSelectedChords(CEditTransaction& transaction);
    // Without undo: an ossia staff directly above another hands it its
    // spans and measure contents.
    void MergeAdjacentOssiaStaves();
    // Every staff swaps the layers of its events' first two selected chords
    // or rests.
    void SwapStems(CEditTransaction& transaction);
    // Every system's MIDI partner is told again whether it plays by the meter.
    void UpdateMidiMeterFlags();
    // The view's selection set: the measures of columns first to last (-1:
    // from the first, to the last) of the staff index (-1: every staff) put
    // in whole; every measure's selected items, all of them for a measure
    // selected as a whole.
    void SelectRange(class IScoreSelectionSink& selection, int first, int last, int staffIndex);
    void CollectSelectedMeasures(class IScoreSelectionSink& selection);

    // Every staff's measures before its first shown one take that one's spacing.
    void SpreadFirstVisibleSpacing(CEditTransaction& transaction);
private:
    void ReindexStaves();
    void RemapAllSystems();
    std::size_t InsertionPoint(std::size_t index) const;

    CPart* m_pPart = nullptr;
    std::vector<std::unique_ptr<CSystem>> m_systems;
    std::vector<std::unique_ptr<CStaff>> m_staves;
    // The systems by id: every recorded step finds its system by id, and a
    // new system's step first makes sure that its id is not taken. Kept up
    // as systems are inserted and removed one by one, made again after any
    // other change of the list or of an object's id.
    mutable std::unordered_map<ScoreId, CSystem*> m_systemsById;
    mutable bool m_bSystemIdsValid = false;
    mutable std::uint64_t m_nSystemIdsEpoch = 0;
    void ForgetSystemIds() { m_bSystemIdsValid = false; }
    void IndexSystemId(CSystem& system);
    ScoreId* m_pIdCounter;
    ScoreId m_nOwnCounter = kNoScoreId;
    bool m_bClefChaining = true;
};

} // namespace jx
