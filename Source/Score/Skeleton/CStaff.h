// One staff of a part, running through all its systems. The system manager
// owns the staves in order, ossia staves included; the staff refers to its
// measure in each system by system index without owning it.
#pragma once

#include "CString.h"
#include "Core/CScoreObject.h"
#include "Tables/CMidiInstrument.h"
#include "Tables/CPercussionMap.h"

#include <list>
#include <unordered_map>
#include <vector>

namespace jx {

class CDurationChunk;
class CDynaSymbolChunk;
class CEditTransaction;
class CLongChunkData;
class CLnfWriter;
class CMeasure;
class CMeasureChunk;
class CNoteChunk;
class CPart;
class CSystemManager;

enum StaffOssiaKind : std::int32_t {
    ossiaNone = 0,
    ossiaAbove = 1,
    ossiaBelow = 2,
};

class CStaff : public CScoreObject {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("staf");
    static constexpr int kNotFound = 2147483647;

    explicit CStaff(ScoreId id);
    // Clears the staff link of every measure it refers to; the systems own
    // the measures.
    ~CStaff() override;

    // Binds a staff being inserted: its manager, index and one empty measure
    // entry per system.
    void Init(CSystemManager* manager, int index, std::size_t systemCount);

    CSystemManager* GetSystemManager() const { return m_pManager; }
    CPart* GetPart() const;
    // The position in the manager's list by search; kNotFound when absent.
    int GetIndex() const;
    int GetStoredIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    // -1 for an ossia staff, else the position among the regular staves.
    int GetNumber() const;

    std::int32_t GetOssiaKind() const { return m_nOssiaKind; }
    void SetOssiaKind(std::int32_t kind) { m_nOssiaKind = kind; }
    bool IsRegular() const { return m_nOssiaKind == ossiaNone; }
    std::uint32_t GetBracketing() const { return m_nBracketing; }
    void SetBracketingDirect(std::uint32_t flags) { m_nBracketing = flags; }
    const CString& GetOwnName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    const CString& GetOwnShortName() const { return m_strShortName; }
    void SetShortName(const CString& name) { m_strShortName = name; }
    std::int32_t GetVoiceTableIndex() const { return m_nVoiceTableIndex; }
    void SetVoiceTableIndexDirect(std::int32_t index) { m_nVoiceTableIndex = index; }
    static constexpr int kVoiceCount = 4;
    CMidiInstrument& VoiceInstrument(int voice) { return m_instruments[voice]; }
    const CMidiInstrument& VoiceInstrument(int voice) const { return m_instruments[voice]; }
    // The voice's program; one left to the staff (255) is the voice-table
    // entry's, 0 without an entry.
    int GetVoiceProgram(int voice) const;
    bool UsesDefaultProgram(int voice) const;
    // The General MIDI name of the program the voice plays.
    CString GetVoiceInstrumentName(int voice) const;
    // Directly, without undo.
    CMidiInstrument& SetVoiceProgram(int voice, int program);
    CPercussionMap& PercussionMap() { return m_percussionMap; }
    const CPercussionMap& PercussionMap() const { return m_percussionMap; }

    // Recorded deletion: every measure of the staff, then the staff.
    bool Delete(CEditTransaction& transaction);

    // ---- Record ----------------------------------------------------------------
    // Row 0 the part id, row 1 the measure ids by system index, row 2 the
    // ids of the spanning items' data.
    void Read(CLnfReader& reader) override;
    void Write(CLnfWriter& writer, bool selectedOnly);

    // ---- Measures by system index --------------------------------------------
    std::size_t GetMeasureCount() const { return m_measures.size(); }
    CMeasure* GetMeasure(std::size_t systemIndex) const;
    // Stores the measure (or null) at the entry, growing the list to reach it.
    void PutMeasure(std::size_t systemIndex, CMeasure* measure);
    // Opens an entry at the system index (the end when past it).
    void InsertMeasure(std::size_t systemIndex, CMeasure* measure);
    // The measure at the entry. With keepSlot the entry stays, empty;
    // without, the entry goes and the later ones move down one.
    CMeasure* TakeMeasure(std::size_t systemIndex, bool keepSlot);
    // Empties every entry that holds the measure.
    void ForgetMeasure(const CMeasure& measure);
    // After loading: an empty entry takes its system's measure of this
    // staff, or a new hidden one when the system has none; an empty entry
    // past the last system goes.
    void FillMissingMeasures();
    // One entry per system, each empty one given a new hidden measure.
    void CreateMissingMeasures();

    // ---- Walking the measures and chaining clefs --------------------------------
    // The measure's entry: its system index when the entry there holds it,
    // else found by search; -1 when absent or null.
    int IndexOfMeasure(const CMeasure* measure) const;
    // The measure of the next system; the first for null and for a measure
    // not in the list; null after the last.
    CMeasure* GetNextMeasure(const CMeasure* measure) const;
    // The measure of the previous system; the first for null; null for the
    // first and for a measure not in the list.
    CMeasure* GetPreviousMeasure(const CMeasure* measure) const;
    CMeasure* GetFirstShownMeasure() const;
    // The neighbouring staff of the manager's list, ossia staves included.
    CStaff* GetNextStaff() const;
    CStaff* GetPreviousStaff() const;
    // Searches from the item (the first measure without one) on through the
    // following (preceding) measures; null at the staff's end or at a
    // missing measure. Tag 0 matches any item.
    CMeasureChunk* FindNextChunk(const CMeasureChunk* item, std::uint32_t tag) const;
    CMeasureChunk* FindPrevChunk(const CMeasureChunk* item, std::uint32_t tag) const;
    CMeasureChunk* FindNextEvent(const CMeasureChunk* item) const;
    CMeasureChunk* FindPrevEvent(const CMeasureChunk* item) const;
    CMeasureChunk* FindNextMainEvent(const CMeasureChunk* item) const;
    CMeasureChunk* FindPrevMainEvent(const CMeasureChunk* item) const;
    // The next (previous) chord or rest in the voice slot, from the given
    // one's event on (the first measure without one).
    CDurationChunk* FindNextInVoice(const CDurationChunk* from, int slot) const;
    CDurationChunk* FindPrevInVoice(const CDurationChunk* from, int slot) const;
    // While clef chaining is enabled: every measure's clef links rebuilt,
    // each measure taking the clef the one before hands on (with respell
    // its notes spelled again); false when chaining is off.
    bool UpdateClefChain(bool respell = true);
    // The chaining pass alone, without clearing the links first.
    void ChainClefs(bool respell = true);
    // What every clef change calls: the whole chain anew.
    void PropagateClefs() { UpdateClefChain(); }
    // Each measure that owns its key signature links it after the one
    // before; every other measure joins the run of the key before it. Does
    // nothing while a batch of key deletions holds it. Without respell the
    // notes keep their spelling, for a caller that chains the clefs next,
    // which spells them all again.
    void PropagateKeySignatures(bool respell = true);
    // Both chains built anew with one spelling of the notes: the clef chain
    // spells them, or the key chain where the staff chains no clefs.
    void ChainKeysAndClefs();
    // A measure just made in the staff takes the clef and key in force
    // before it; a measure that is not empty has the chain built again.
    void ChainNewMeasure(CMeasure& measure);
    // Clefs and keys handed on along many measures, one edit after another,
    // would chain and spell the whole staff at each edit. While held, clef
    // and key edits leave the chains alone; the last release builds them
    // again and spells anew only the measures that now read another clef or
    // key, or that hold a clef change of their own. SetChainsHeld is the
    // undoable form: undo releases where the edit held and holds where it
    // released, so the undo of the hand-over is held as well.
    void HoldChains();
    void ReleaseChains();
    bool ChainsHeld() const { return m_nChainHolds > 0; }
    void SetChainsHeld(CEditTransaction& transaction, bool held);

    // The staff and the measures it refers to.
    void SetCopyMark(bool marked) override;
    // Marked when any of its measures is (their systems mark them first).
    bool MarkCopyFromSelection() override;

    // ---- Recorded measures and bracketing -----------------------------------------------
    // The system manager's recorded forms for this staff: a new measure in
    // every empty cell, or in the cell of the system index.
    void FillMeasures(CEditTransaction& transaction, ScoreId& idCounter);
    CMeasure* CreateMeasure(std::size_t systemIndex, CEditTransaction& transaction, ScoreId& idCounter);
    // An atom in the open step, or directly without one.
    void SetBracketing(CEditTransaction& transaction, std::uint32_t flags);

    // The staff itself: its measures belong to the systems.
    void Collect(std::vector<CScoreObject*>& objects) override;

    // ---- Dynamics along the staff ---------------------------------------------------------
    // Every measure's dynamics links rebuilt, each measure taking the mark
    // the one before hands on.
    void UpdateDynamicsChain();
    void PropagateDynamics() { UpdateDynamicsChain(); }
    // While held, the chain is not rebuilt: for many marks inserted at once,
    // each insertion would chain the whole staff again; whoever holds it
    // chains once at the end.
    void HoldDynamicsChain(bool hold) { m_bDynamicsHeld = hold; }
    // A mark on a staff of a staff group gets a hidden copy in the group's
    // neighbouring staff (below for a mark under the middle line, else
    // above), so that both staves play at its volume; the copy or null.
    CDynaSymbolChunk* CopyDynamicToGroup(CEditTransaction& transaction, CDynaSymbolChunk& mark);
    // Every dynamic mark of the kind takes the volume.
    void SetDynamicSymbolVolume(CEditTransaction& transaction, int volume, int kind);
    // Every tempo word of the kind takes the tempo.
    void SetTempoMarkValue(CEditTransaction& transaction, int tempo, int kind);
    // ---- Spanning items' data: owned here, in insertion order ----------------------
    // Appends the data, or hands it to SetOwner when another staff owns it.
    bool AddLongChunkData(CLongChunkData* data);
    // Every entry of the data goes; the data itself is left as it is.
    void RemoveLongChunkData(CLongChunkData* data);
    // Where the listed data stands in the list (its first entry), or -1; and
    // the data moved to that place, so that an undo puts a span back where it was.
    int GetLongChunkDataIndex(const CLongChunkData* data) const;
    void MoveLongChunkData(CLongChunkData* data, int index);
    CLongChunkData* FindLongChunkData(ScoreId id) const;
    const std::list<CLongChunkData*>& GetLongChunkData() const { return m_spanData; }
    // The other staff's measures follow this staff's and its spans join this
    // staff's list in their order; the other keeps empty entries and no span.
    void TakeOver(CStaff& other);
    // Every span goes to the target, then each measure hands its items to
    // the target's measure of the same system.
    void MoveContentTo(CStaff& target);
    // Every span makes its pieces again (and lays them out).
    void UpdateLongChunks();
    // Every span lays its pieces out again.
    void UpdateSpans();
    // Every span removes itself (the first of the list until none is left).
    void DeleteSpanners(CEditTransaction& transaction);
    // The spans that lost what they hang on remove themselves.
    void DeleteIncompleteSpanners(CEditTransaction& transaction);
    // Without undo: every trill snaps to the event its begin marker stands
    // by and every tuplet fits its bracket to its beams.
    void RefitTrillsAndTuplets();
    // The spans that answer they may not stay remove themselves.
    void RemoveInvalidSpans(CEditTransaction& transaction);
    // Every span moves to the staff of its markers.
    void RehomeSpanners(CEditTransaction& transaction);
    void UnhighlightSpanners();
    // The spans' pieces once every reference is resolved.
    void AfterLoad() override;

    // ---- Kind of staff -----------------------------------------------------------------
    // The first measure starts with a percussion clef.
    bool IsPercussion() const;

    // ---- Staff edits -----------------------------------------------------------------
    // The top ossias are the run of ossia staves directly above a regular
    // staff (0 the topmost), the bottom ones the run directly below it (0
    // the nearest). -1 for an ossia staff.
    int CountTopOssias() const;
    int CountBottomOssias() const;
    // Null for an ossia staff or a number outside the run.
    CStaff* GetTopOssia(int n) const;
    CStaff* GetBottomOssia(int n) const;
    // The ossia of the number, or a new one when n is the run's length
    // (its measures spaced like the model's first measure); null for an
    // ossia staff, a number beyond that, or a new ossia without a model.
    CStaff* GetOrCreateTopOssia(CEditTransaction& transaction, int n, const CStaff* model);
    CStaff* GetOrCreateBottomOssia(CEditTransaction& transaction, int n, const CStaff* model);
    // The content goes, the measures stay (hidden); a regular staff clears
    // its ossias first.
    void ClearContent(CEditTransaction& transaction);
    void ChangeDrumSet(CEditTransaction& transaction, const CPercussionMap& map);
    // A pan controller at the start of the first measure in every voice.
    void SetPan(CEditTransaction& transaction, int value);
    // The first measure starts with a tablature clef.
    bool IsTablature() const;
    // Conversions between the staff kinds; the chords keep their sounding
    // keys. A tablature needs at least two strings; the open-string
    // pitches, when given, run from the lowest string up.
    void ConvertToStandard(CEditTransaction& transaction);
    void ConvertToPercussion(CEditTransaction& transaction);
    void ConvertToTablature(CEditTransaction& transaction, int strings, const std::int32_t* pitches, bool reconvert);

    // ---- Clefs and key signatures of the whole staff ------------------------------------
    // One clef of the kind the first shown measure starts with, at the start.
    void ResetClefs(CEditTransaction& transaction, bool subOption);
    // One key signature like the one in force at the first shown measure.
    void ResetKeySignatures(CEditTransaction& transaction);
    void RemoveRepeatedKeySignatures(CEditTransaction& transaction, bool respell = true);
    void RemoveRedundantClefs(CEditTransaction& transaction);
    // Every clef (key signature) of every measure.
    void DeleteAllClefs(CEditTransaction& transaction, bool withSpans);
    void DeleteAllKeySignatures(CEditTransaction& transaction);
    // Batch edits of many clefs run between the two; enabling rebuilds the
    // chain (without respell the notes keep their spelling) and says whether
    // it was built, as UpdateClefChain.
    void DisableClefChaining() { m_bClefChaining = false; }
    bool EnableClefChaining(bool respell = true);
    bool IsClefChainingEnabled() const { return m_bClefChaining; }
    // Chaining on for this staff and for its manager, if it has one.
    bool ChainsClefs() const;
    // A hidden first measure gets the clef and key that the first shown
    // measure (or one before it) starts with.
    void MoveSignaturesToStart(CEditTransaction& transaction);

    // ---- Names, voice table and voice programs ---------------------------------------------
    // The shown name: the own one, else the voice-table entry's; ossia
    // staves have fixed names and no short name.
    CString GetName() const;
    CString GetShortName() const;
    // Names equal to the voice-table entry's are stored empty.
    void SetNames(CEditTransaction& transaction, const CString& name, const CString& shortName);
    // Only an index inside the voice table is stored.
    void SetVoiceTableIndex(std::int32_t index);
    void SetTemplate(CEditTransaction& transaction, std::int32_t index);
    // The track-name event of the staff kept to its name (none on an ossia
    // staff); null with a transaction, the id comes from it, else from the
    // document's counter.
    class CMetaEvChunk* UpdateTrackName(CEditTransaction* transaction);
    // A program equal to the voice-table entry's is stored as 255.
    void SetVoiceInstrument(CEditTransaction& transaction, int voice, int program);
    bool IsInGrandStaffWith(const CStaff& other) const;

    // ---- Passes over the staff's measures ---------------------------------------------------
    // Every selected chord of an even number of notes (two or more) in an
    // event with a free voice is split: the lower half goes to a new chord
    // of the same length, stem down, the upper half stays, stem up.
    void SplitVoices(CEditTransaction& transaction);
    // An ossia staff shows the measures of its ossia ranges and empties and
    // hides the others (clefs stay); whether any range is left. Always true
    // for a regular staff.
    bool TidyOssiaMeasures(CEditTransaction& transaction);
    bool UsesVoice(int slot) const;
    // The measures from first (null: the first) to last (null: the last)
    // each delete the voice; nothing when either is not on the staff.
    void DeleteVoiceRange(CEditTransaction& transaction, const CMeasure* first, const CMeasure* last, int slot);
    // 2147483647 when no measure has such an item.
    std::int32_t MinPitchOfTag(std::uint32_t tag, bool selectedOnly) const;
    // Every simply placed item of the tag (the selected ones only) takes
    // the pitch word.
    void SetPitchOfTag(CEditTransaction& transaction, std::uint32_t tag, bool selectedOnly, std::int32_t pitch);
    // Every selected beamed chord leaves its beam; true when every selected
    // chord was beamed and all in one beam (or none is selected).
    bool UnbeamSelected(CEditTransaction& transaction);
    // One new beam of the selected chords shorter than a quarter in the
    // voice slot whose grace state matches, in staff order.
    void BeamSelectedInVoice(CEditTransaction& transaction, int slot, bool grace);
    // Chords whose beam has fewer than two members leave it.
    void DissolveSingleBeams(CEditTransaction& transaction);


    // ---- Kind-wide span passes ------------------------------------------------------------
    // Each changed span is an undo step of its own under its kind's name;
    // the crescendo and hairpin passes take only kinds 1 and 2.
    void SetAccelerandoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind);
    void SetCrescendoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind);
    void SetHairpinValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind);
    void SetSlurValues(CEditTransaction& transaction, std::int32_t value, bool on);
    void SetTrillValue(CEditTransaction& transaction, std::int32_t value);
    // Every tuplet of the two numbers takes the text, in the caller's step.
    void SetTupletText(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal, const CString& text);
    // The tuplets of the two numbers that follow the given one along the
    // staff, while each lies in the measure of the last one changed or the
    // next, are hidden or shown (a step "Change chunk visibility" each);
    // the given tuplet is left as it is.
    void HideTupletRun(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal,
                       const class CTupletChunkData& tuplet, bool hide);
    // Every span makes its pieces again; those that may not stay remove
    // themselves; then the MIDI track plays the changes.
    void RebuildSpanners(CEditTransaction& transaction);
    // The staff's MIDI track processes its pending updates.
    void FlushMidiTrack();
    // ---- Dropping a surplus staff ---------------------------------------------------------
    // Without undo: every measure's content and the measure, every spanner
    // and then the staff itself go; their identities are appended to the
    // list. The staff is deleted: the caller must not use it afterwards.
    void DetachForRemoval(std::vector<const CScoreObject*>& removed);
    // The same, only when no measure holds content; false, changing
    // nothing, otherwise.
    bool DetachIfEmpty(std::vector<const CScoreObject*>& removed);

    // ---- Tuplets by pattern ----------------------------------------------------------------
    // In every measure the chords and rests of the voice read as two
    // characters each (64 + code for a chord, 96 + code for a rest, then
    // '0' + dots); each run matching the pattern whose beaming fits the mode
    // (0 one whole beam, 1 inside one beam, 2 touching beams, 3 unbeamed,
    // other values any) and whose first member is in no tuplet yet gets a
    // tuplet of the ratio and text in that voice.
    void CreateTupletsByPattern(CEditTransaction& transaction, const CString& pattern, int mode, int voice,
                                std::int32_t actual, std::int32_t normal, const CString& text);

    // ---- Measure passes along the staff ------------------------------------------------------
    // Every measure runs the pass; true when any changed something.
    bool SmoothTempoMarks(CEditTransaction& transaction, double factor);
    bool SmoothVelocities(CEditTransaction& transaction, double factor);
    bool ResetVelocities(CEditTransaction& transaction);
    bool DeleteRubatos(CEditTransaction& transaction);

    // ---- Pending references of a converted file ------------------------------------------
    void SetPartRef(ScoreId id) { EnsurePendingRows(); m_referenceRows[0].assign(1, id); }
    void AddMeasureRef(ScoreId id) { EnsurePendingRows(); m_referenceRows[1].push_back(id); }
    void AddLongChunkDataRef(ScoreId id) { EnsurePendingRows(); m_referenceRows[2].push_back(id); }
    void EnsurePendingRows()
    {
        if (m_referenceRows.size() < 3)
            m_referenceRows.resize(3);
    }
    // ---- Conversions with progress; pasting a clipboard staff ---------------------------------
    // The conversions above, reporting two steps (the settings, then the
    // measures one by one) to the progress when one is given.
    void ConvertToStandard(CEditTransaction& transaction, class CProgressInterface* progress);
    void ConvertToPercussion(CEditTransaction& transaction, class CProgressInterface* progress);
    void ConvertToTablature(CEditTransaction& transaction, int strings, const std::int32_t* pitches, bool reconvert,
                            class CProgressInterface* progress);
    // This (clipboard) staff into the target from its column systemIndex
    // on (a new column first when the target has no measure there; -1
    // appends one): the barlines, measures, time signatures and column
    // layout column by column, then the spans and the voices' instruments;
    // unless structureOnly, the bracketing, voice-table entry and names.
    // The association map notes the target under this staff's id.
    void Paste(CStaff* target, CEditTransaction& transaction, class CPasteAssociationsMap& associations,
               const struct PasteOptions* options, class CProgressInterface* progress, int systemIndex,
               std::int32_t offset, bool structureOnly);
    // ---- Passes over the selected chords and every measure ---------------------------------------
    // A measure has a selected item of the tag.
    bool HasSelectedItem(std::uint32_t tag) const;
    void ClearPermanentVoices(CEditTransaction& transaction);
    // Every selected chord flips its stem; the voices are then put in order
    // along the staff. Whether any flipped.
    bool FlipSelectedStems(CEditTransaction& transaction);
    // Every selected chord turns its half beams to the other side.
    void ToggleHalfBeams(CEditTransaction& transaction);
    // Every selected chord whose articulation entry of the kind differs
    // takes the value, a step "Change articulation" each; kinds outside the
    // record change nothing.
    void SetArticulation(CEditTransaction& transaction, int kind, int value);
    // Every note of every selected chord takes the head kind.
    void SetSelectedStemsValue(CEditTransaction& transaction, std::int32_t value);
    // Every selected chord gets the plain articulation record and every
    // slur over it goes.
    void DeleteSelectedArticulations(CEditTransaction& transaction);
    // Every measure moves its selected chords and rests.
    void MoveSelection(CEditTransaction& transaction, int steps, int staffDelta);

    // ---- Measure settings along the staff ---------------------------------------------------------
    bool IsAnyMeasureShown() const;
    bool IsAnyMeasureLaidOut() const;
    // Every measure hidden (shown); measures already so record nothing.
    void HideAll(CEditTransaction& transaction);
    void ShowAll(CEditTransaction& transaction);
    // The hidden measures first to last are shown, with a whole rest each
    // when asked.
    void ShowRange(CEditTransaction& transaction, std::size_t first, std::size_t last, bool addRest);
    void SetGeometryAll(CEditTransaction& transaction, std::int32_t spaceAbove, std::int32_t spaceBelow,
                        std::int32_t lineSpacing);
    // Measures first to last (past the end: to the last one).
    void SetLineSpacingRange(CEditTransaction& transaction, std::int32_t value, std::size_t first, std::size_t last);
    void SetLinesRange(CEditTransaction& transaction, std::size_t first, std::size_t last, std::int32_t lineCount,
                       std::int32_t topLineStep, std::int32_t hiddenLines);
    // Without undo, for a staff being built.
    void SetSpaceAboveDirect(std::int32_t value);
    void SetSpaceBelowDirect(std::int32_t value);
    void SetLineSpacingDirect(std::int32_t value);
    // Notes like the reference note take the head kind, staff-wide.
    void ApplyStemStep(CEditTransaction& transaction, const CNoteChunk& reference, int headKind);
    // Span markers outside the music: before the first event of the staff
    // and after its last, measure by measure from either end.
    void FixOuterSpanMarkers(CEditTransaction& transaction, std::vector<const CScoreObject*>* handled);
    void SetArpeggios(CEditTransaction& transaction, int value);
    void SetStemParamAll(CEditTransaction& transaction, int number, std::int32_t value, bool chords, bool rests);
    void SpaceVoices();
    // Every measure joins (splits) its selected events; then the voices are
    // put in order along the staff.
    void JoinSelectedEvents(CEditTransaction& transaction);
    void SplitSelectedEvents(CEditTransaction& transaction);
    // Every measure swaps the layers of its events' first two selected
    // chords or rests (CMeasure::SwapStems).
    void SwapStems(CEditTransaction& transaction);

    // ---- Spacing of the measures before the first shown one ------------------------------
    // They take its spaces above and below and its line spacing; nothing
    // without a shown measure or when its line spacing is unset (-1).
    void SpreadFirstShownGeometry(CEditTransaction& transaction);
private:
    CSystemManager* m_pManager = nullptr;
    int m_nIndex = 0;
    std::vector<CMeasure*> m_measures;
    std::int32_t m_nOssiaKind = ossiaNone;
    CString m_strName;
    CString m_strShortName;
    std::int32_t m_nVoiceTableIndex = 0;
    CMidiInstrument m_instruments[kVoiceCount];
    CPercussionMap m_percussionMap;
    // Every new staff is a barline group of its own.
    std::uint32_t m_nBracketing = 7;
    std::list<CLongChunkData*> m_spanData;
    // The spans by id, for the lookups of recorded steps: kept along with
    // the list, and built again when ids were renumbered since.
    mutable std::unordered_map<ScoreId, CLongChunkData*> m_spanIndex;
    mutable std::uint64_t m_nSpanIndexEpoch = 0;
    mutable bool m_bSpanIndexValid = false;
    bool m_bClefChaining = true;
    // Set while RemoveRepeatedKeySignatures deletes: each deletion would
    // otherwise chain the whole staff again, which is quadratic in a long
    // part; it chains once at its end.
    bool m_bKeysHeld = false;
    // What each measure read when the chains were first held, by measure id.
    struct HeldReading {
        int clefKind = -1;
        int keyCount = 0;
        int keyKind = 0;
        bool clefChange = false;   // a clef of its own after its start
        bool operator==(const HeldReading&) const = default;
    };
    int m_nChainHolds = 0;
    std::unordered_map<ScoreId, HeldReading> m_heldReadings;
    HeldReading ReadingOf(const CMeasure& measure) const;
    // Set while the finishing pass copies dynamics to the brace staves: the
    // copies read no dynamics in force, and the staff chains once after them.
    bool m_bDynamicsHeld = false;

    bool SpanIndexCurrent() const;
};

} // namespace jx
