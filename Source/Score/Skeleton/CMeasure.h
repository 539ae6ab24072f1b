// One staff's cell in one system: the system owns it, the staff refers to
// it by system index. It owns the score items of the cell in one list and
// carries the cell's staff geometry and show state.
#pragma once

#include "Core/CScoreObject.h"
#include "Items/CBarlineChunk.h"
#include "Items/CMeasureChunk.h"
#include "Items/NoteKeyList.h"
#include "Tables/CImageArea.h"

#include <atomic>
#include <memory>
#include <vector>

namespace jx {

class CChunk;
class CClefChunk;
class CDurationChunk;
class CDynaSymbolChunk;
class CKeySignatureChunk;
class CMidiChunk;
class CEditTransaction;
class CNoteChunk;
class CRestChunk;
class CTabulatureNoteChunk;
class CLnfWriter;
class CScore;
class CStaff;
class CSystem;
class CTimeSignatureChunk;
class CVerticalEventChunk;
class CPasteAssociationsMap;
struct PasteOptions;

// The numbered geometry parameters of GetParam and SetParamDirect.
enum MeasureParam {
    measureParamSpaceAbove = 0,
    measureParamSpaceBelow = 1,
    measureParamLineSpacing = 2,
    measureParamLyricsPosition = 3,
    measureParamLineCount = 4,
    measureParamFirstLineStep = 5,
    measureParamHiddenLines = 6,
};

class CMeasure : public CScoreObject {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("meas");

    explicit CMeasure(ScoreId id);
    // Deletes its items; a staff that still refers to it forgets it.
    ~CMeasure() override;

    CSystem* GetSystem() const { return m_pSystem; }
    CStaff* GetStaff() const { return m_pStaff; }
    // Store the pointer only (the slot setters of system and staff).
    void SetSystem(CSystem* system) { m_pSystem = system; }
    void SetStaff(CStaff* staff) { m_pStaff = staff; }
    void SetSystemAndShown(CSystem* system, bool shown);
    // The start (or end) barline of the measure's system.
    CBarlineChunk* GetBarline(bool start) const;

    bool IsShown() const { return m_bShown; }
    void SetShown(bool shown) { m_bShown = shown; }
    bool IsLaidOut() const { return m_bLaidOut; }
    void SetLaidOut(bool laidOut) { m_bLaidOut = laidOut; }
    bool IsRepeatLast() const { return m_bRepeatLast; }
    void SetRepeatLast(bool repeat) { m_bRepeatLast = repeat; }
    bool IsMeasureSelected() const { return m_bMeasureSelected; }
    void SelectMeasure() { m_bMeasureSelected = true; }
    void DeselectMeasure() { m_bMeasureSelected = false; }
    bool IsMeasureHighlighted() const { return m_bMeasureHighlighted; }
    void HighlightMeasure() { m_bMeasureHighlighted = true; }
    void UnhighlightMeasure() { m_bMeasureHighlighted = false; }

    // ---- Geometry -------------------------------------------------------------
    // The parameter's value; 0 for any other number.
    std::int32_t GetParam(int number) const;
    // How near (position units) an item must be to an event to snap to it:
    // 9/8 of the line spacing, across the system's width.
    std::int32_t GetSnapDistance() const;
    // Without an undo step; other numbers are ignored.
    void SetParamDirect(int number, std::int32_t value);
    // n lines centred on the middle line of a five-line staff; two lines are
    // three with the middle one hidden.
    void SetStaffLineCount(int lines);
    int GetVisibleLineCount() const;

    const CImageArea& GetImageArea() const { return m_imageArea; }
    void SetImageArea(const CImageArea& area) { m_imageArea = area; }

    // ---- Recorded edits ----------------------------------------------------------
    // Each as undo steps of the transaction, whose step must be open.
    // The region, the seven parameters and the repeat flag recorded with
    // their current values, so that undo of what follows gives them back.
    void RecordSettings(CEditTransaction& transaction);
    // Every item deleted (each through its own delete), the repeat flag
    // cleared and, with hide, the measure hidden.
    void DeleteContents(CEditTransaction& transaction, bool hide);
    // The contents and then the measure itself; undo re-creates the measure
    // under its id with its settings and items. False when the measure is
    // in no score.
    bool DeleteWithContents(CEditTransaction& transaction);
    // The target takes this measure's spaces and line spacing (scaled
    // between a regular and an ossia staff) and lyrics position; unless
    // geometryOnly also its line count and top line step and, with
    // withVisibility, its shown flag and a set repeat flag.
    void CopySettingsTo(CMeasure& target, CEditTransaction& transaction, bool withVisibility, bool geometryOnly);

    // ---- Record ----------------------------------------------------------------
    // Row 0 the system id, row 1 the staff id, row 2 the item ids, row 3 the
    // key signature id.
    void Read(CLnfReader& reader) override;
    // The record, then every item's chunks; the system and staff must be set.
    void Write(CLnfWriter& writer, bool selectedOnly);

    // ---- Items ----------------------------------------------------------------
    // The list is kept in ascending position; items of equal position keep
    // the order in which they came.
    std::size_t GetChunkCount() const { return m_chunks.size(); }
    CMeasureChunk* GetChunk(std::size_t index) const;
    // Takes the item into the list, links it to this measure and sorts the
    // list; the list being its only owner, no item stands in it twice.
    CMeasureChunk& InsertChunk(std::unique_ptr<CMeasureChunk> chunk);
    // Takes the item out of the list and unlinks it. The item
    // goes to the caller, or is deleted with dispose (then null comes back);
    // removed, when given, receives its identity. Null for an item not here.
    std::unique_ptr<CMeasureChunk> RemoveChunk(CMeasureChunk& chunk, bool dispose, CScoreRemovedList* removed);
    // The pieces of the staff's spans leave the list in one pass, unlinked;
    // each goes to its span, which deletes it. A staff that goes takes its
    // spans with it so, without a search of the list for every piece.
    void ReleaseSpanPieces(const CStaff& owner);
    // Stable, ascending by position.
    void SortChunks();
    // An item of the list has a new position: the list may be out of order
    // until it is sorted again.
    void OnChunkMoved();
    // How many items of the same position stand before the item in the list;
    // and the item moved to stand behind that many of them (undo puts a
    // deleted or moved item back where it stood among the others of its
    // moment).
    std::size_t GetRankAtPosition(const CMeasureChunk& item) const;
    void SetRankAtPosition(CMeasureChunk& item, std::size_t rank);
    // Every item moves to the other measure's list, in list order.
    void HandOverChunks(CMeasure& measure);

    // ---- Lookups: null when nothing matches; tag 0 means any tag ----------------
    CMeasureChunk* FindChunkById(ScoreId id) const;
    CMeasureChunk* FindChunkByTag(std::uint32_t tag) const;
    CMeasureChunk* FindFirstSelectedChunk(std::uint32_t tag) const;
    CMeasureChunk* FindLastChunk(std::uint32_t tag) const;
    // With null as FindChunkByTag (FindLastChunk); null when the given item
    // is not in the list.
    CMeasureChunk* FindNextChunk(const CMeasureChunk* after, std::uint32_t tag) const;
    CMeasureChunk* FindPrevChunk(const CMeasureChunk* before, std::uint32_t tag) const;
    CMeasureChunk* FindNextEvent(const CMeasureChunk* after) const;
    // Events of grace kind 0 only.
    CVerticalEventChunk* FindNextMainEvent(const CMeasureChunk* after) const;
    CVerticalEventChunk* FindPrevMainEvent(const CMeasureChunk* before) const;
    // The slot's chord or rest in the first event after (before) that of
    // the given chord or rest that fills the slot; with null from the first
    // (last) event; null when the given one's event is not in the list.
    CDurationChunk* FindNextInVoice(const CDurationChunk* from, int slot) const;
    CDurationChunk* FindPrevInVoice(const CDurationChunk* from, int slot) const;
    // The first (last) event at exactly the position; with skipGrace grace
    // events do not match.
    CVerticalEventChunk* FindEventAtPosition(std::int32_t position, bool skipGrace, bool fromEnd) const;
    // 1 when some event fills the slot.
    int VoiceUsed(int slot) const;
    int CountUsedVoices() const;
    // Exactly this tag: tag 0 matches nothing.
    bool HasChunkWithTag(std::uint32_t tag) const;
    // The smallest pitch word among the items of exactly this tag;
    // 2147483647 when there is none.
    std::int32_t MinPitchOfTag(std::uint32_t tag, bool selectedOnly) const;
    int CountEvents() const;
    // Adds one to the count of every item's tag.
    void CountTags(std::map<std::uint32_t, int>& counts) const;
    // The vertical event nearest to x; direction < 0 only those at or before
    // x, > 0 only those at or after, 0 all. The first of equally near wins.
    CMeasureChunk* FindVerticalEventNear(std::int32_t x, int direction) const;
    CMeasureChunk* FindEventByTime(std::int32_t time, bool fromEnd) const;
    // The event at the time ceil(measure length x fraction): 0 the start, 1 the end.
    CMeasureChunk* FindEventAtFraction(double fraction, bool fromEnd) const;
    // The first clef standing at position 0.
    CClefChunk* FindOwnStartClef() const;
    // The first MIDI item with the tag after the given item (null: from the
    // start) whose event type (a meta item's meta type) is the given one;
    // type -1 takes any.
    CMidiChunk* FindNextMidiChunk(const CMeasureChunk* after, std::uint32_t tag, std::int32_t type) const;
    CMidiChunk* FindMidiChunk(std::uint32_t tag, std::int32_t type) const { return FindNextMidiChunk(nullptr, tag, type); }
    // The next filled voice slot of the same event (slot order), else the
    // first filled slot of the next event; with null the first of the first
    // event.
    CDurationChunk* FindNextDurationChunk(const CDurationChunk* chunk) const;
    int CountEventsWithSelection() const;
    // The rest when the measure holds one event with one filled slot and
    // that slot holds a whole-measure rest; null otherwise.
    CRestChunk* GetWholeMeasureRest() const;
    // The length of the measure in time units: that of the time signature
    // in force, a whole note without one.
    std::int32_t GetMeasureLength() const;

    // ---- Navigation ---------------------------------------------------------------
    // The index of the measure's system along its staff; without staff its
    // slot in the system; -1 when found in neither.
    int GetSystemIndex() const;
    // The measure of the next (previous) slot of the system; with laidOutOnly
    // the first one whose laid-out flag is set.
    CMeasure* GetNextInSystem(bool laidOutOnly) const;
    CMeasure* GetPrevInSystem(bool laidOutOnly) const;
    CMeasure* GetNextSystemMeasure() const;
    CMeasure* GetPrevSystemMeasure() const;
    bool IsOssia() const;
    // The staff's ossia staves directly above (below) it; -1 on an ossia
    // staff, 0 without a staff.
    int CountOssiaAbove() const;
    int CountOssiaBelow() const;
    // The score of the measure's system; null while it stands in none.
    CScore* GetScore() const;

    // ---- Content and spacing of vertical events ----------------------------------------
    // True when the list holds nothing but clefs, MIDI meta items, span
    // markers and pedal steps, and run-time pieces of spanning items.
    bool IsEmpty() const;
    // 9/8 of the staff space in position units, truncated: the least
    // distance kept between neighbouring events and clefs.
    std::int32_t GetNoteheadWidth() const;
    // The system's laid-out width less its start and end insets (at least
    // 1); a system's default width while the measure stands in none.
    std::int32_t GetSystemInnerWidth() const;

    // ---- Clefs in force ------------------------------------------------------------------
    // The clef in force at the start and at the end of the measure, set by
    // the staff's clef chain; each link keeps the clef's back list in step.
    CClefChunk* GetStartClef() const { return m_pStartClef; }
    CClefChunk* GetEndClef() const { return m_pEndClef; }
    void SetStartClefLink(CClefChunk* clef);
    void SetEndClefLink(CClefChunk* clef);
    // The start clef, replaced by each clef met walking the list; the walk
    // ends after the first item past the position.
    CClefChunk* ClefAt(std::int32_t position) const;
    // Links the clef handed on from the measure before (clefs of its own at
    // 0 take over) and returns the clef it hands on; with respell the notes
    // are spelled again under the clefs now in force.
    CClefChunk* SetStartClefAndRecompute(CClefChunk* clef, bool respell = true);
    // Without undo: a clef of the given clef's kind with the id at the
    // start, which becomes the start clef; the new clef.
    CClefChunk* InsertStartClefLike(const CClefChunk& clef, ScoreId id);
    // Gives the range (-1: from 0, to the end) the clef kind, putting back
    // the kind in force after it; the clef inserted at the range's start,
    // or null when none was needed.
    CClefChunk* SetClef(CEditTransaction& transaction, int kind, std::int32_t from, std::int32_t to);
    // The clef that now starts the measure with that kind.
    CClefChunk* SetStartClefKind(CEditTransaction& transaction, int kind);
    // Deletes the clefs at the start that repeat the clef in force there;
    // true when one went.
    bool RemoveRedundantClefs(CEditTransaction& transaction);
    // The room of the start clef; 0 when it is not shown there.
    std::int32_t GetStartClefWidth(std::int32_t staffSpace) const;
    // The open-string pitch of the string plus the offset.
    std::int32_t GetStringPitch(int string, std::int32_t offset) const;

    // ---- Key signature in force ------------------------------------------------------------
    CKeySignatureChunk* GetKeySignature() const { return m_pKeySignature; }
    // The link only: the key signature keeps its list of measures.
    void SetKeySignatureLink(CKeySignatureChunk* keySignature) { m_pKeySignature = keySignature; }
    // True when the key signature in force starts in this measure.
    bool OwnsKeySignature() const;
    // Gives the measure the key; with keepFollowing the next measure keeps
    // the key it had.
    CKeySignatureChunk* SetKeySignature(CEditTransaction& transaction, int count, int kind, bool keepFollowing);
    // The own key signature and starting clef move to the target.
    void MoveKeyAndClefTo(CEditTransaction& transaction, CMeasure& target);
    // The two measures have exchanged places: each takes the key in force
    // at its new place, so that every staff keeps its run of keys.
    void ExchangeKeySignatureWith(CMeasure& other);
    // The room of the key signature at the measure's start.
    std::int32_t GetKeySignatureWidth(std::int32_t staffSpace, bool lineStart) const;
    // The measure is going away: it leaves every clef list and its key
    // signature's run (which goes when left without measures).
    void LeaveClefAndKeyChains();

    // The mark reaches every item; MIDI meta items are never copied.
    void SetCopyMark(bool marked) override;
    // Marked when selected as a whole (every item then marked too) or when
    // any item is marked from its own selection.
    bool MarkCopyFromSelection() override;

    // Every item (what it collects), not the measure itself: its system
    // appends it.
    void Collect(std::vector<CScoreObject*>& objects) override;
    // Every item's identity, then the measure's, without asking the items.
    void AppendWithChunks(CScoreRemovedList& removed) const;

    // ---- Timing: 43008 a quarter; positions 0 to 32768 across the measure -------------------------
    std::int32_t GetContentLength() const { return m_nContentLength; }
    bool HasDurationMismatch() const { return m_bDurationMismatch; }
    void SetDurationMismatch(bool mismatch) { m_bDurationMismatch = mismatch; }
    // The times of the vertical events from the durations of their voices
    // (long rests capped at the measure length, grace events placed unless
    // skipGrace), the content length and the mismatch flag.
    void RecalcTimes(bool skipGrace);
    // True when the content does not fit the expected length (50 units of
    // tolerance); allAffected comes back set when every measure of the
    // system is to be flagged.
    bool CheckDuration(bool& allAffected) const;
    // Places the grace event (with the other events of its beam) at the
    // next main event's time and moves that event on by their durations.
    void SpreadGraceEvents(CVerticalEventChunk& grace);
    CTimeSignatureChunk* GetSystemTimeSignature() const;
    std::int32_t PositionToLinearTime(std::int32_t position) const;
    std::int32_t TimeToLinearPosition(std::int32_t time) const;
    // Interpolated between the events around the time.
    std::int32_t TimeToEventPosition(std::int32_t time) const;
    // Where an item of that time is put between the events around it.
    std::int32_t TimeToInsertPosition(std::int32_t time) const;
    // The least common multiple of the voice chunks' resolutions.
    std::int32_t GetRhythmResolution() const;

    // ---- Measure edits ----------------------------------------------------------------
    // Each is made of undo steps of the transaction; a transaction without an
    // open step (loading, import, recognition) makes the same change directly.
    // The step "Show / hide measure".
    void SetVisible(CEditTransaction& transaction, bool show);
    // The step "Insert 'Repeat last measure' symbol": emptied, shown, flagged.
    void MakeRepeatLast(CEditTransaction& transaction);
    void SetRepeatLast(CEditTransaction& transaction, bool repeat);
    // The flag here and on the MIDI measure.
    void SetRepeatLastDirect(bool repeat);
    // Without undo: every item goes (removed, when given, receives their
    // identities), the repeat flag is cleared and, with hide, the measure hidden.
    void DeleteContentsDirect(CScoreRemovedList* removed, bool hide);
    // The items of the tag (0: any) between from and to (clamped to the
    // measure); with onlyAtStart only those at 0. Without withSpans the
    // markers of spanning items and line spanners stay.
    void DeleteChunks(CEditTransaction& transaction, std::uint32_t tag, std::int32_t from, std::int32_t to,
                      bool withSpans, bool onlyAtStart);
    void DeleteChunksByTag(CEditTransaction& transaction, std::uint32_t tag, bool withSpans);
    // Every item whose tag is not listed, then the repeat flag.
    void DeleteChunksExcept(CEditTransaction& transaction, const std::vector<std::uint32_t>& keptTags);
    void DeleteAllEvents(CEditTransaction& transaction);
    // A measure selected as a whole is emptied and hidden; otherwise the
    // selected time signature and items go.
    void DeleteSelection(CEditTransaction& transaction);
    // With a null transaction (or none open) directly.
    void SetParam(CEditTransaction* transaction, int number, std::int32_t value);
    void SetGeometry(CEditTransaction* transaction, std::int32_t spaceAbove, std::int32_t spaceBelow,
                     std::int32_t lineSpacing);
    // Spaces and line spacing times percent / 100.
    void ScaleGeometry(CEditTransaction& transaction, int percent);
    // A multi-measure rest of the measure's system is cleared.
    void ClearSystemMultiRest(CEditTransaction& transaction);

    // ---- Splitting and merging -----------------------------------------------------------
    // The items at and after x (system coordinates) move into the target;
    // both parts are spread over the full width and the image region is cut.
    void SplitAt(std::int32_t x, CMeasure& target, CEditTransaction& transaction);
    // This measure takes over every item of the other, which is left empty.
    void MergeContentFrom(CMeasure& other, CEditTransaction& transaction, bool keepPositions);
    // Positions 0..32768 mapped onto from..to; span markers follow their events.
    void RescalePositions(std::int32_t from, std::int32_t to, CEditTransaction& transaction);
    bool SetImageRegion(CEditTransaction& transaction, const CImageArea& area);
    // Tempo marks and texts move to the target, keeping their positions.
    void MoveTempoAndTextTo(CEditTransaction& transaction, CMeasure& target);
    // When the clef changes inside this measure and the change runs on into
    // the next system's measure, that measure gets a clef of the end clef's
    // kind at its start (before this measure goes).
    void HandOnClefChange(CEditTransaction& transaction);

    // ---- Dynamics in force -------------------------------------------------------------------
    // The dynamic mark in force at the start and at the end of the measure,
    // set by the staff's dynamics chain; each link keeps the mark's entering
    // (leaving) list in step.
    CDynaSymbolChunk* GetStartDynamics() const { return m_pStartDynamics; }
    CDynaSymbolChunk* GetEndDynamics() const { return m_pEndDynamics; }
    void SetStartDynamicsLink(CDynaSymbolChunk* mark);
    void SetEndDynamicsLink(CDynaSymbolChunk* mark);
    // Takes the mark handed on from the measure before, gives every
    // vertical event the mark in force at it and returns the mark it hands
    // on (its last own mark, or the given one).
    CDynaSymbolChunk* SetStartDynamicsAndRecompute(CDynaSymbolChunk* mark);
    // Each vertical event takes the mark in force at it; the MIDI measure is
    // rendered again.
    void ApplyDynamics();
    // A dynamic mark came or went or moved: the staff chains its dynamics
    // again (not while the measure is still being linked after reading).
    void OnDynamicsChanged();
    // Every mark of the kind takes the volume (an undo step each).
    void SetDynamicSymbolVolume(CEditTransaction& transaction, int volume, int kind);
    // Every tempo word of the kind takes the tempo.
    void SetTempoMarkValue(CEditTransaction& transaction, int tempo, int kind);
    // ---- Pitches of the notes -----------------------------------------------------------
    // The accidental state starts from the key signature and passes through
    // the events in list order, each spelling its notes with the clef in
    // force there; the MIDI measure is rendered again.
    void UpdatePitches();
    // While held (holds nest), the measure's notes are spelled once at the
    // outermost release, and only if something asked for it meanwhile: a
    // reader that adds a measure's notes one by one would otherwise run the
    // whole measure again for each. Nothing may read the spelling meanwhile.
    void HoldPitches() { ++m_nPitchHolds; }
    void ReleasePitches();
    // ---- Notes joined by ties across systems ----------------------------------------------
    // The first and last measure of the staff that ties reach from this one:
    // back while a tie arrives from an earlier system, on while one leaves
    // for a later system; both this measure when no tie crosses a system.
    void GetTieSpan(CMeasure*& first, CMeasure*& last);
    // Every note of its events and visiting events with the key it sounds,
    // in list order.
    void CollectNotes(NoteKeyList& list) const;

    // ---- Beaming and voices ------------------------------------------------------------------
    // The measure's own beams (not grace beams, not beams running on into
    // another measure) go, and every voice is beamed anew by beat groups.
    void AutoBeam(CEditTransaction& transaction);
    // Beams by beat groups only the chords that belong to no beam.
    void BeamUnbeamedChords(CEditTransaction& transaction);
    // The chords of one voice, in time order, beamed by beat groups: runs of
    // chords shorter than a quarter in one group, grace and ordinary chords apart.
    void BeamVoice(CEditTransaction& transaction, const std::vector<CDurationChunk*>& chords);
    // Beams the chords of this measure over the times the source's beams cover.
    void CopyBeamingFrom(CEditTransaction& transaction, CMeasure& source);
    // The length of one beam group, time units; never 0.
    std::int32_t GetBeamGroupLength() const;
    // Flips the stems of voices 2 and 4.
    void FlipSecondaryStems(CEditTransaction& transaction);
    // Deletes what stands in the voice slot; events left empty go too.
    void DeleteVoice(CEditTransaction& transaction, int slot);
    void SetStemParamOfAll(CEditTransaction& transaction, int number, std::int32_t value, bool chords, bool rests);
    // Copy-marks the content of the listed voices (kinds: bit 0 events, bit 1
    // and 2 span markers).
    void MarkVoices(const int* voices, int count, bool clearOthers, unsigned kinds);

    // ---- Pedals ---------------------------------------------------------------------------
    // Every pedal step and pedal mark of the measure brings its visiting
    // copies up to date and makes its controller events again.
    void RefreshPedals();

    // The time position, in 1/0x8000 of the measure, of a page x given from
    // the measure's left edge (CMeasureStrip::MeasureOffset): the width is
    // the system's laid-out width, which layout keeps positive.
    std::int32_t PositionFromX(std::int32_t x) const;
    // ---- Measure-wide item passes -------------------------------------------------------------
    // Each visits the items of its kind in list order and lets them change
    // themselves, as undo steps when the transaction records them; the
    // booleans tell whether anything changed.
    // Tempo marks and the events' played velocities move towards the middle
    // of their range by the factor (0 < factor < 1).
    bool SmoothTempoMarks(CEditTransaction& transaction, double factor);
    bool SmoothVelocities(CEditTransaction& transaction, double factor);
    // Every note of an event whose notes do not average 85 gets 85.
    bool ResetVelocities(CEditTransaction& transaction);
    // Runs of events with selected content gather into the first of each run
    // (up to four voices); events left empty go.
    void JoinSelectedEvents(CEditTransaction& transaction);
    // Each selected chord or rest of an event with several voices gets an
    // event of its own; events left empty go.
    void SplitSelectedEvents(CEditTransaction& transaction);
    // The selected chords and rests of every event move by the steps, the
    // chords also by the staff delta: how a dragged note takes the
    // selection with it.
    void MoveSelection(CEditTransaction& transaction, int steps, int staffDelta);
    // Every chord's notes like the reference note (pitch, accidental and key,
    // in a chord of the same value) take the head kind.
    void ApplyStemStep(CEditTransaction& transaction, const CNoteChunk& reference, int headKind);
    // No event has text in the lyric line.
    bool IsLyricLineEmpty(std::size_t line) const;
    // Lyric lines from the end go until at most count remain.
    void TruncateLyrics(CEditTransaction& transaction, std::size_t count);
    void DeleteLyricLine(CEditTransaction& transaction, std::size_t line);
    bool DeleteRubatos(CEditTransaction& transaction);
    void DeleteEmptyEvents(CEditTransaction& transaction);
    void DeleteAllDurationChunks(CEditTransaction& transaction);
    void CollectEvents(std::vector<CVerticalEventChunk*>& list) const;
    // Entry [key] := 1 for the MIDI key of every note of every chord.
    void MarkUsedKeys(std::uint8_t* table, std::size_t size) const;
    // The chords or rests in the voice slot of the nearest earlier and the
    // nearest later vertical event of this measure that fill it; null where
    // none (both null when the chunk has no event here).
    void FindVoiceNeighbours(const CDurationChunk& chunk, int voice, CDurationChunk*& previous,
                             CDurationChunk*& next) const;

    // ---- Span markers at the edges of a fragment ----------------------------------------
    // From the first (last) item up to the first (last) event: every span
    // marker passed there is fixed; items in the handled list are passed over.
    void FixLeadingSpanMarkers(CEditTransaction& transaction, CScoreRemovedList* handled);
    void FixTrailingSpanMarkers(CEditTransaction& transaction, CScoreRemovedList* handled);
    // A begin (end) marker moves next to the first (last) event that still
    // lies before (after) its partner, or into the next (previous) system's
    // measure when this one has no event; otherwise the span is removed and
    // its members, data and markers join the handled list.
    void FixSpanMarker(CEditTransaction& transaction, CMeasureChunk& marker, CScoreRemovedList* handled);
    // ---- Selecting and tidying the whole measure ---------------------------------------------
    // The system's time signature, every filled voice item and every other
    // item are selected, then the measure itself.
    void SelectAll();
    // Voice items without content, then every item without content.
    void DeleteEmptyChunks(CEditTransaction& transaction);
    // ---- Text styles of the measure's texts ----------------------------------------------------
    // Each change is a step "Change text"; without a transaction directly.
    // Texts of the style fall back to style 0.
    void ResetTextStyle(CEditTransaction* transaction, int style);
    // Selected texts take the style.
    void SetSelectedTextStyle(CEditTransaction* transaction, int style);
    // Texts whose style is the first of a pair take the second (old to new
    // style index; the first pair of a style counts).
    void RemapTextStyles(CEditTransaction* transaction, const std::vector<std::pair<int, int>>& styles);
    // Every arpeggio of the measure's events takes the playback value.
    void SetArpeggios(CEditTransaction& transaction, int value);
    // ---- Pending references of a converted file ------------------------------------------
    // The rows a record read would fill, for the loader's common passes.
    void SetPendingOwnerIds(ScoreId staffId, ScoreId systemId)
    {
        EnsurePendingRows();
        m_referenceRows[0].assign(1, systemId);
        m_referenceRows[1].assign(1, staffId);
    }
    void AddPendingChunkId(ScoreId id) { EnsurePendingRows(); m_referenceRows[2].push_back(id); }
    void SetPendingKeySignatureId(ScoreId id) { EnsurePendingRows(); m_referenceRows[3].assign(1, id); }
    void EnsurePendingRows()
    {
        if (m_referenceRows.size() < 4)
            m_referenceRows.resize(4);
    }
    // ---- The view's selection set ------------------------------------------------------------
    // The system's time signature, every filled voice item and every other
    // item go into the set, then the measure itself as selected whole.
    void SelectAll(class IScoreSelectionSink& selection);
    // A measure selected as a whole as SelectAll; otherwise only its
    // selected items, without the measure.
    void CollectSelection(class IScoreSelectionSink& selection);
private:
    CDynaSymbolChunk* m_pStartDynamics = nullptr;
    CDynaSymbolChunk* m_pEndDynamics = nullptr;
    CSystem* m_pSystem = nullptr;
    CStaff* m_pStaff = nullptr;
    // Where GetSystemIndex last found the measure along its staff: tried
    // first, so that walks over a long staff do not search it from the start
    // for every measure. Atomic, as readers on several threads may set it.
    mutable std::atomic<std::size_t> m_nStaffIndexHint{0};
    std::int32_t m_nSpaceAbove = 2286;
    std::int32_t m_nSpaceBelow = 2286;
    std::int32_t m_nLineSpacing = 609;
    // Own staff, step 0x7FF9 (below the bottom line).
    std::int32_t m_nLyricsPosition = 0x087FF900;
    std::int32_t m_nLineCount = 5;
    // Step of line 0, the bottom line; line k lies at this step + 2k.
    std::int32_t m_nFirstLineStep = 0x8000;
    std::int32_t m_nHiddenLines = 0;
    bool m_bShown = true;
    bool m_bLaidOut = true;
    bool m_bRepeatLast = false;
    bool m_bMeasureSelected = false;
    bool m_bMeasureHighlighted = false;
    CImageArea m_imageArea;
    std::vector<std::unique_ptr<CMeasureChunk>> m_chunks;
    // False once an item moved since the list was last sorted.
    bool m_bChunksInOrder = true;
    std::int32_t m_nContentLength = 0;
    bool m_bDurationMismatch = false;
    CClefChunk* m_pStartClef = nullptr;
    CClefChunk* m_pEndClef = nullptr;
    CKeySignatureChunk* m_pKeySignature = nullptr;

    // ---- Layout steps of a strip ------------------------------------------------------------
public:
    // Flag words of barline boxes.
    static constexpr std::int32_t kBarlineBoxAtLineStart = 0x04;
    static constexpr std::int32_t kBarlineBoxAtLineEnd = 0x08;
    static constexpr std::int32_t kBarlineBox = 0x20;
    static constexpr std::int32_t kBarlineBoxRepeatSign = 0x40;
    // The box of the system's start (or end) barline at x, and at a line
    // start the box of a start repeat's sign, appended to the barline
    // boxes; with place, the barline lays itself out into the item boxes.
    // Nothing for a hidden barline unless hidden items are shown.
    void LayoutBarline(CChunkBoxPool& pool, bool start, std::int32_t x, std::int32_t space, std::vector<int>& items,
                       std::vector<int>& barlineBoxes, bool place, bool atLineStart, bool atLineEnd,
                       const struct CMeasurePrefixOffsets& offsets, bool showHidden);
    // Printing: no highlight and no rhythm-error mark.
    static constexpr unsigned kDrawForPrinting = 0x80;
    static constexpr UINT kOptionDisplayRhythmicErrors = 8252;
    // The staff lines across the system's display width, and a
    // multi-measure rest's count in the middle of the inner width.
    void DrawStaff(IScoreDrawContext& context, unsigned flags, int value);
    // The largest lyric line count of the measure's events (0 without any).
    void CountLyricLines();
    std::size_t GetLyricLineCount() const { return m_nLyricLineCount; }
    // ---- Items of a strip: prefix, courtesy signatures, events, texts ----------------------
    // Option 8254: 1 shows a clef at a line start only where the clef is set.
    static constexpr UINT kOptionClefsWhereSet = 8254;
    // Layout flag of a line-start clef carried over from an earlier measure
    // or standing inside the measure.
    static constexpr std::int32_t kCarriedClef = 0x80;
    // The measure's x in its strip, set by LayoutItems.
    std::int32_t GetLayoutX() const { return m_nLayoutX; }
    // At a line start the start clef, the key signature in force and the
    // system's new time signature at their prefix offsets; then every item
    // at its own position; at a line end the next line's changed time and
    // key signatures that ask for a courtesy copy.
    void LayoutItems(CChunkBoxPool& pool, std::int32_t x, std::int32_t space, std::vector<int>& items,
                     bool atLineStart, bool atLineEnd, const struct CMeasurePrefixOffsets& offsets, bool showHidden);
    // The second drawing pass of the vertical and visiting events, in list order.
    void DrawEvents(IScoreDrawContext& context);
    // The lyric line count, then the measured sizes of the text and rehearsal
    // items and of the events' lyrics.
    void MeasureTexts(IScoreDrawContext& context);

    // ---- Notes and rests by time ----------------------------------------------------------------
    // The start x is a fraction of the measure (0 its start, 1 its end); the
    // duration mask's highest set bit of bits 10 to 2 gives the code (bit 7 a
    // quarter), the set bits right below it the dots. An item joins the
    // event of its start time or a new event there; each answers null,
    // changing nothing more, when the voice slot (0 to 3) is taken by
    // another item, lies outside 0 to 3, or an insertion brings nothing.
    // A note joins a chord of the same value in the slot (the last event of
    // that time), with a note of the MIDI key.
    CNoteChunk* AddNoteAt(CEditTransaction& transaction, std::int32_t key, double x, std::uint32_t mask, int voice);
    // Notes added by time between BeginAddingNotes and EndAddingNotes are
    // spelled together at the end, in one walk over the measure, each against
    // the accidentals the notes before it show. Until then the chords leave
    // their heads unsorted and the accidental state is not run again, so that
    // a measure of many notes is built in time linear in its notes.
    void BeginAddingNotes() { ++m_nAddingNotes; }
    void EndAddingNotes(CEditTransaction& transaction);
    bool IsAddingNotes() const { return m_nAddingNotes > 0; }
    // A rest in the slot of the first event of that time.
    CRestChunk* AddRestAt(CEditTransaction& transaction, double x, std::uint32_t mask, int voice);
    CTabulatureNoteChunk* AddTabNoteAt(CEditTransaction& transaction, std::int32_t key, double x,
                                       std::uint32_t mask, int voice);
    // A whole-measure rest in voice slot 0 at the middle of the measure.
    CRestChunk* AddWholeRest(CEditTransaction& transaction);
    // Every vertical event moves to where the template places its time;
    // all places are taken from the template before any event moves.
    void AlignEventsTo(CEditTransaction& transaction, const CMeasure& model);

    // ---- Voice order ----------------------------------------------------------------------------
    // Every vertical event (only the grace events with graceOnly) puts its
    // voices in the order that continues the voices before it, the grace
    // events last and from the end. Unless noNeighbours the pass goes on
    // along the staff and to the grace events of the measure before.
    // Nothing on a tablature staff.
    void NormalizeVoices(CEditTransaction& transaction, bool graceOnly, bool noNeighbours);
    // This measure only.
    void NormalizeVoicesHere(CEditTransaction& transaction) { NormalizeVoices(transaction, false, true); }

    // Every vertical event's voices get their offsets and accidental columns.
    void SpaceVoices();
    // ---- Tidying recognized content ---------------------------------------------------------------
    // Program option, set in the Begin Recognition dialog: how close
    // recognized events merge, as a share of the average notehead width (0
    // none, 1 an eighth, 2 a quarter, 3 a half, 4 three quarters, other
    // values the whole width); unset merges nothing.
    static constexpr UINT kOptionEventMergeTolerance = 525;
    // Events closer than that tolerance merged, lyric lines empty
    // everywhere removed, times recomputed. The moves of chords and lyrics
    // are direct: recognized content is tidied outside the history.
    void TidyRecognized(CEditTransaction& transaction);
    // Each main event standing at most tolerance (page units) right of the
    // current target joins it when their voices fit; events left empty go.
    // Nothing on a tablature staff.
    void MergeCloseEvents(std::int32_t tolerance, CEditTransaction& transaction);
    // Lines with no text in any event go; when no event keeps more than one
    // line of text, a lone text stands in line 0.
    void RemoveEmptyLyricLines();
    // The note nearest to that end of the recognized arc; with neighbours
    // the measures of the next and previous system count too. When another
    // of the competing arcs ends nearest to the same note, the two share
    // out the notes of its chord (ResolveSharedNote).
    class CNoteChunk* FindNearestNote(const struct ArcEndPoints& arc, int end, bool withNeighbours,
                                      std::int64_t& distance, const std::vector<ArcEndPoints>* competing) const;
    class CNoteChunk* ResolveSharedNote(const ArcEndPoints& arc, int end, class CNoteChunk* note,
                                        std::int64_t& distance, const std::vector<ArcEndPoints>* competing) const;
    // ---- Pasting ---------------------------------------------------------------------------------
    // This clipboard measure's content goes to the target from its offset on
    // (offsets of 0x8000 and more land in following measures of the staff);
    // options null pastes everything a whole copy would.
    void Paste(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset);
    // A staff's first measure without a clef of its own takes the clef first
    // met after it, which then goes from where it stood.
    void TakeLeadingClef(CEditTransaction& transaction);
    // With no key signature in force up to this measure, it gets a copy of
    // the first one met further along the staff.
    void TakeFollowingKeySignature(CEditTransaction& transaction, CPasteAssociationsMap& associations);

    // ---- Selection and highlight of the whole measure ---------------------------------------------
    // Every item and the key signature lose their selection (highlight),
    // then the measure itself.
    void DeselectAll();
    void UnhighlightAll();
    // An item of the tag is selected (for a vertical event: one of its
    // chords or rests of the tag), or the key signature is.
    bool AnySelected(std::uint32_t tag) const;
    // ---- Passes over the selected chords and rests ----------------------------------------------------
    // Every selected chord puts its half beams on the other side.
    void ToggleHalfBeams(CEditTransaction& transaction);
    // In every event with selected content the first two selected chords or
    // rests change layers (CVerticalEventChunk::SwapLayers).
    void SwapStems(CEditTransaction& transaction);
private:
    // Every event is read under the clef change standing before it; the
    // measures whose notes visiting events of this one draw are collected.
    void LinkEventClefs(std::vector<CMeasure*>* visitedMeasures);
    void SpellAddedNotes(CEditTransaction& transaction);

    std::size_t m_nLyricLineCount = 0;
    std::int32_t m_nLayoutX = 0;
    int m_nAddingNotes = 0;
    int m_nPitchHolds = 0;
    bool m_bPitchesAsked = false;
    // The notes added while adding, with the keys they are to sound.
    std::vector<std::pair<CNoteChunk*, std::int32_t>> m_addedKeys;
};

} // namespace jx
