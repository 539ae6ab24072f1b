// One measure column of a part: it owns one measure for every staff of its
// system manager (slot s for staff s) and carries what belongs to the column
// as a whole: its width, the layout parameters, a multi-measure rest count
// and the barlines on its left and right, which it shares with its
// neighbours. Systems are created, inserted and removed only through the
// system manager.
#pragma once

#include "Core/CScoreObject.h"
#include "Items/CBarlineChunk.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace jx {

class CEditTransaction;
class CLnfWriter;
class CMeasure;
class CMeasureChunk;
class CPart;
class CStaff;
class CSystemManager;
class CTimeSignatureChunk;

// The document option that makes every system play as written.
constexpr UINT kOptionPlayAsWritten = 8321;

// The numbered layout parameters of GetParam and SetParam.
enum SystemParam {
    systemParamLineSpacing = 0,
    systemParamLeftIndent = 1,
    systemParamRightIndent = 2,
    systemParamLabelPosition = 3,
    systemParamTopOffset = 4,
    systemParamMeterPlayback = 5,
};

class CSystem : public CScoreObject {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("syst");
    static constexpr int kNotFound = 2147483647;
    static constexpr std::int32_t kDefaultWidth = 10668;

    // staffCount empty measure slots.
    CSystem(ScoreId id, std::size_t staffCount, CSystemManager* manager, int index);
    // Lets both barlines go (deleting one no column holds any more) and
    // deletes every measure.
    ~CSystem() override;

    // Manager, width, index, and one new visible measure per staff of the
    // manager, each entered in its staff's list at this index.
    void InitWithMeasures(CSystemManager* manager, int index, std::int32_t width);
    // Manager, width, index 0 and one visible measure of the given id for the
    // manager's first staff.
    void InitWithFirstMeasure(CSystemManager* manager, ScoreId measureId, std::int32_t width);

    CSystemManager* GetSystemManager() const { return m_pManager; }
    void SetSystemManager(CSystemManager* manager) { m_pManager = manager; }
    CPart* GetPart() const;
    // Position in the manager's list by search; kNotFound when absent.
    int GetIndex() const;
    int GetStoredIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    bool IsFirst() const;
    CSystem* GetNextSystem() const;
    CSystem* GetPreviousSystem() const;
    // The number at the start barline: that of the column's first measure.
    std::int32_t GetNumber() const;

    std::int32_t GetMultiRestCount() const { return m_nMultiRestCount; }
    void SetMultiRestCount(std::int32_t count) { m_nMultiRestCount = count; }
    // Quarter notes per minute at the column's start.
    std::int32_t GetTempo() const { return m_nTempo; }
    void SetTempo(std::int32_t tempo) { m_nTempo = tempo; }
    std::int32_t GetWidth() const { return m_nWidth; }
    std::int32_t GetDisplayWidth() const { return m_nDisplayWidth; }
    // At least 1; the display width follows.
    void SetWidth(std::int32_t width);
    // Parameter 5 as 0 or 1; other numbers give 0.
    std::int32_t GetParam(int number) const;
    // Parameter 5 (playing by the meter) reaches the linked MIDI system too.
    void SetParam(int number, std::int32_t value);
    // The width, plus the chain width of the next column while the end
    // barline keeps them together.
    std::int32_t GetChainWidth() const;
    bool StartsNewPage() const;
    bool KeepsWithPrevious() const;

    // ---- Record ----------------------------------------------------------------
    // Row 0 the measure ids by staff, row 1 the part id, row 2 the start and
    // end barline ids, row 3 the time signature id.
    void Read(CLnfReader& reader) override;
    // The record and then the measures' in staff order (not the barlines):
    // both barlines and every slot must be present.
    void Write(CLnfWriter& writer, bool selectedOnly);

    // Recorded deletion: the layout parameters, every measure with its
    // contents, the width and both barlines (the start barline, which goes,
    // with its endings and jump signs) are recorded, then the system goes
    // with its start barline. False when the system is not in a part of a
    // score.
    bool DeleteWithContents(CEditTransaction& transaction) { return DeleteWithContents(transaction, true); }
    // The same; without dropStartBarline the end barline goes and the start
    // barline stays with the neighbours (a last system's start barline
    // becomes the part's final barline).
    bool DeleteWithContents(CEditTransaction& transaction, bool dropStartBarline);
    // Every present measure is empty and no time signature starts here.
    bool IsEmpty() const;
    // An empty system goes, recorded in the transaction's open step (directly
    // without one), the end barline with it. With edgeOnly only when it lies
    // in a run of empty systems, without a starting time signature, that
    // reaches the part's last or first system. True when it went.
    bool DeleteIfEmptyAtEdge(CEditTransaction& transaction, bool edgeOnly);
    // Recorded: the width and both barline kinds recorded, every measure
    // emptied (not hidden); the system stays.
    void ClearForDeletion(CEditTransaction& transaction);

    // ---- Barlines -----------------------------------------------------------
    CBarlineChunk* GetStartBarline() const { return m_pStartBarline; }
    CBarlineChunk* GetEndBarline() const { return m_pEndBarline; }
    // The slot lets its old barline go (see ClearBarline), then takes the new
    // one, which takes this column as its right (start) or left (end) column.
    void SetBarline(bool start, CBarlineChunk* barline, CScoreRemovedList* removed);
    // The slot becomes empty; its barline forgets this column on that side
    // and is deleted when no column holds it any more.
    void ClearBarline(bool start, CScoreRemovedList* removed);
    // Empties the slot without touching the barline (a barline being deleted
    // under a column).
    void ForgetBarline(bool start);

    // ---- Measures -------------------------------------------------------------
    std::size_t GetSlotCount() const { return m_measures.size(); }
    CMeasure* GetMeasure(std::size_t staffIndex) const;
    // The staff of the measure in the slot; null for an empty slot.
    CStaff* GetStaffOfSlot(std::size_t index) const;
    int GetSlotOf(const CMeasure& measure) const;
    CMeasure* FindMeasureById(ScoreId id) const;
    CMeasure* FindFirstVisibleMeasure() const;
    CMeasure* FindLastVisibleMeasure() const;
    bool NoMeasureVisible() const;
    // The n-th measure of a regular staff.
    CMeasure* GetRegularMeasure(int n) const;

    // Puts a new measure into the slot of the staff's index and the staff's
    // entry of this column, hidden. Null, the measure being discarded, when
    // either place already holds a measure: a cell has one measure.
    CMeasure* AttachMeasure(std::unique_ptr<CMeasure> measure, CStaff& staff);
    // The measure leaves its slot and its staff's entry and is deleted;
    // with a list, its items' identities and its own are appended.
    void RemoveMeasure(CMeasure& measure, CScoreRemovedList* removed);
    // Takes the measure out of the slot (the slot stays, empty).
    std::unique_ptr<CMeasure> TakeMeasure(std::size_t index);
    // Puts a measure into the slot, growing the slots to reach it; a measure
    // already there is deleted. The measure is told its system.
    void PutMeasure(std::size_t index, std::unique_ptr<CMeasure> measure);
    // New slots, one per staff of the manager, each measure in the slot of
    // its staff; measures of staves the manager no longer has are deleted.
    void RemapMeasuresToStaves();
    // A new measure for every empty slot; returns the staff count.
    std::size_t CreateMissingMeasures();

    // The column and every measure.
    void SetCopyMark(bool marked) override;
    // Marked when any measure is (every measure is asked).
    bool MarkCopyFromSelection() override;

    // Each measure after what it collects, then the column itself.
    void Collect(std::vector<CScoreObject*>& objects) override;
    // The column's identity after its measures' and their items'.
    void AppendWithMeasures(CScoreRemovedList& removed) const;

    // ---- Timing and the time signature in force -------------------------------------------------
    CTimeSignatureChunk* GetTimeSignature() const { return m_pTimeSignature; }
    // Called by the time signature that gains or loses the column, which
    // then times its measures: the column leaves its former run untimed.
    void SetTimeSignature(CTimeSignatureChunk* timeSignature);
    bool TimeSignatureStartsHere() const;
    // Parameter 5, unless the document makes every system play as written.
    bool UsesMeterForPlayback() const;
    // The largest content length of the measures; 0 without measures.
    std::int32_t GetWrittenLength() const { return m_nWrittenLength; }
    void UpdateWrittenLength();
    // Every measure recomputes its times.
    void RecalcTimes();
    void SetMismatchOnAll();
    // Whether one of the first count slots holds a measure that does not fit.
    bool AnyMismatchAbove(std::size_t count) const;
    // The time signature in force with exactly these values: unchanged when
    // it has them, otherwise one starting here (inserted when none starts
    // here) set to them, each as an atom.
    CTimeSignatureChunk* SetTimeSignatureValues(CEditTransaction& transaction, std::int32_t numerator,
                                                std::int32_t denominator);
    // The time signature starting here is set again to its own values.
    void ReapplyTimeSignature(CEditTransaction& transaction);

    // ---- Layout values and multi-measure rests, recorded ------------------------------
    // Each is one undo step per value while the transaction's step is open,
    // else the same change made directly. Resize also takes no transaction.
    void Resize(CEditTransaction* transaction, std::int32_t width);
    void SetFavSysParam(CEditTransaction& transaction, int number, std::int32_t value);
    void SetLineSpacing(CEditTransaction& transaction, std::int32_t value);
    void SetLeftIndent(CEditTransaction& transaction, std::int32_t value);
    void SetRightIndent(CEditTransaction& transaction, std::int32_t value);
    void SetLabelPosition(CEditTransaction& transaction, std::int32_t value);
    void SetTopOffset(CEditTransaction& transaction, std::int32_t value);
    // Parameters 0 to 4, the width and every measure's geometry times percent / 100.
    void ScaleLayout(CEditTransaction& transaction, int percent);
    // Every measure's settings go to the target's measure of the same slot,
    // then parameters 0 to 3 (and 4 unless withoutTopOffset).
    void CopyLayoutTo(CSystem& target, CEditTransaction& transaction, bool withoutTopOffset, bool geometryOnly);
    // The step "Insert multi-measure rest symbol"; a count other than 0
    // first deletes every vertical event.
    void SetMultiRest(CEditTransaction& transaction, std::int32_t count);
    // As SetMultiRest inside the caller's open step; without one, the change
    // is made directly and leaves no step.
    void SetMultiRestWithin(CEditTransaction& transaction, std::int32_t count);
    // Every measure takes over the content of the other's measure of its
    // slot; the larger rest count stays when no event is left.
    void MergeContentFrom(CSystem& other, CEditTransaction& transaction, bool keepPositions);
    // The time signature starting here moves to the target unless one starts
    // there; every measure hands its key signature and clef on.
    void HandOverTo(CEditTransaction& transaction, CSystem& target);
    // Every key signature starting here is set again to its own values.
    void ReapplyKeySignatures(CEditTransaction& transaction);
    // The items of every visible measure by tag, and a time signature
    // starting here.
    void CountItemKinds(std::map<std::uint32_t, int>& counts) const;
    // Every measure of a regular staff shown.
    void ShowRegularMeasures(CEditTransaction& transaction);

    // ---- Splitting, merging and reordering columns ----------------------------------------
    // A new column after this one takes everything from x on; the new column.
    CSystem* Split(std::int32_t x, CEditTransaction& transaction);
    // The visible measures of this column go under the target's visible
    // ones and this column is deleted. False, changing nothing, when they
    // do not fit.
    bool MergeInto(CSystem& target, CEditTransaction& transaction);
    static bool MergeFrom(CSystem& target, CSystem& source, CEditTransaction& transaction);
    // After the two cells' measures changed places: their ossia staves'
    // measures change places level by level (missing ossia staves created).
    static void SwapOssiaMeasures(CEditTransaction& transaction, CStaff& first, CSystem& firstSystem,
                                  CStaff& second, CSystem& secondSystem);
    // The visible regular staves' measures reordered by the permutation
    // (entry i: the regular staff the i-th visible one goes to); with mode
    // kReorderRestOfPart every later column follows.
    static constexpr int kReorderRestOfPart = 8;
    void ReorderStaves(const std::vector<int>& permutation, CEditTransaction& transaction, int mode);

    // ---- Pending references of a converted file ------------------------------------------
    void AddPendingMeasure(ScoreId id) { EnsurePendingRows(); m_referenceRows[0].push_back(id); }
    void SetPendingPartId(ScoreId id) { EnsurePendingRows(); m_referenceRows[1].assign(1, id); }
    void SetPendingStartBarlineId(ScoreId id) { EnsurePendingRows(); m_referenceRows[2][0] = id; }
    void SetPendingEndBarlineId(ScoreId id) { EnsurePendingRows(); m_referenceRows[2][1] = id; }
    void SetPendingTimeSignatureId(ScoreId id) { EnsurePendingRows(); m_referenceRows[3].assign(1, id); }
    ScoreId GetPendingTimeSignatureId() const
    {
        return m_referenceRows.size() > 3 && !m_referenceRows[3].empty() ? m_referenceRows[3][0] : kNoScoreId;
    }
    void EnsurePendingRows()
    {
        if (m_referenceRows.size() < 4)
            m_referenceRows.resize(4);
        if (m_referenceRows[2].size() < 2)
            m_referenceRows[2].resize(2, kNoScoreId);
    }
private:
    std::int32_t m_nMultiRestCount = 0;
    int m_nIndex = -1;
    std::int32_t m_nTempo = 120;
    CSystemManager* m_pManager = nullptr;
    std::vector<std::unique_ptr<CMeasure>> m_measures;
    std::int32_t m_nWidth = kDefaultWidth;
    std::int32_t m_nDisplayWidth = kDefaultWidth;
    std::int32_t m_params[5] = {};
    bool m_bMeterPlayback = true;
    CBarlineChunk* m_pStartBarline = nullptr;
    CBarlineChunk* m_pEndBarline = nullptr;
    CTimeSignatureChunk* m_pTimeSignature = nullptr;
    std::int32_t m_nWrittenLength = 0;

public:
    // ---- Spacing and line layout -----------------------------------------------
    // The document option that keeps spacing from widening a column.
    static constexpr UINT kOptionConstrainMeasureWidths = 8352;
    // Every measure recomputes its times, then the column is spaced
    // horizontally (widened when the room does not suffice, unless the
    // document constrains measure widths).
    void RetimeAndLayout(CEditTransaction* transaction);
    // Display width := width × factor, truncated (a line scales its systems
    // to fill its width).
    void ApplyLineScale(double factor);
    // Sets bit i (bit i % 32 of word i / 32, the mask growing as needed) for
    // every slot i whose measure is shown; set bits stay set.
    void AddToLineMask(std::vector<std::uint32_t>& mask) const;
    // Where the line layout starts and ends the column's inner width, from
    // its left and right edges.
    std::int32_t GetStartInset() const { return m_nStartInset; }
    std::int32_t GetEndInset() const { return m_nEndInset; }
    void SetInsets(std::int32_t start, std::int32_t end)
    {
        m_nStartInset = start;
        m_nEndInset = end;
    }

    // ---- Pasting a clipboard column ---------------------------------------------------
    // This (clipboard) column pastes itself into the target part at the
    // running index, which moves on by one: into a new column with insert
    // bars (or past the target's last column), else into the existing one;
    // each measure finds its target staff by voice-table index, a new staff
    // at the bottom when the target lacks one. The target column.
    CSystem* Paste(CSystemManager& target, std::size_t& index, CEditTransaction& transaction,
                   class CPasteAssociationsMap& associations, struct PasteOptions& options);
    // ---- Passes over the column's measures ---------------------------------------------------------
    // Every measure, then the time signature, lose their selection.
    void DeselectAll();
    // Every measure, the end barline (the first column's start barline
    // too) with its jump signs and the time signature lose their highlight.
    void UnhighlightAll();
    // A measure is selected as a whole.
    bool HasSelectedMeasure() const;
    // A measure of the column repeats the measure before it.
    bool HasRepeatLastMeasure() const;
    // The vertical events with selected chords or rests.
    int CountSelectedEvents() const;
    // Every measure of a regular staff selected as a whole is auto-beamed;
    // whether any was.
    bool AutoBeamSelected(CEditTransaction& transaction);
    // Every measure takes the key signature of the first shown measure
    // (the first measure when none is shown), or loses its own without one.
    void AlignKeySignatures(CEditTransaction& transaction);
    // Before an empty column (no time signature starting there) goes: each
    // clef in force at a measure's end that the measure before did not end
    // with starts the next column's measure, with an id from the counter.
    void PreserveClefChanges(ScoreId& idCounter);
    // Hands the items of the tag in the measures of grand-staff staves (flag
    // 0x100), in measure order, to the predicate until it answers true: that
    // item, or null. Finds the hidden twin a grand staff keeps of a dynamic.
    CMeasureChunk* ForEachLinkedChunk(std::uint32_t tag, const std::function<bool(CMeasureChunk&)>& predicate) const;
    // ---- The MIDI system's meter flag -------------------------------------------------------------
    // The linked MIDI system, when there is one, is told UsesMeterForPlayback
    // again (after the document's play-as-written option changed).
    void UpdateMidiMeterFlag();
private:
    std::int32_t m_nStartInset = 0;
    std::int32_t m_nEndInset = 0;
};

} // namespace jx
