// One part of a score: a separately printable set of staves and systems.
// It owns its system manager, which owns the staves, systems and measures.
#pragma once

#include "CString.h"
#include "Core/CScoreObject.h"
#include "Tables/CPageFormat.h"
#include "Tables/CPageImageList.h"

#include <functional>
#include <memory>
#include <utility>

namespace jx {

class CEditTransaction;

class CBarlineChunk;
class CLnfWriter;
class CLongChunkData;
class CScore;
class CSystemManager;

// The numbered parameters of GetParam and SetParam.
enum PartParam {
    partParamTitleShown = 0,
    partParamComposerShown = 1,
    partParamTitleOffset = 2,
    partParamComposerOffset = 3,
};

class CPart : public CScoreObject {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("part");

    explicit CPart(ScoreId id);
    ~CPart() override;

    // One new staff and one new system of width 100, all ids new.
    void CreateEmpty(CScore* score);
    // One staff, one system 10668 wide with one measure, and its two
    // barlines, all of the given ids.
    void CreateWithIds(CScore* score, ScoreId staffId, ScoreId systemId, ScoreId measureId, ScoreId startBarlineId,
                       ScoreId endBarlineId);

    CScore* GetScore() const { return m_pScore; }
    void SetScore(CScore* score) { m_pScore = score; }
    CSystemManager* GetSystemManager() const { return m_pManager.get(); }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }

    CPageFormatList& PageFormats() { return m_pageFormats; }
    const CPageFormatList& PageFormats() const { return m_pageFormats; }
    CPageImageList& PageImages() { return m_pageImages; }
    const CPageImageList& PageImages() const { return m_pageImages; }

    // ---- Record ----------------------------------------------------------------
    // Row 0 the staff ids, row 1 the system ids.
    void Read(CLnfReader& reader) override;
    // The record, then every staff's, then the systems with their measures
    // and barlines.
    void Write(CLnfWriter& writer, bool selectedOnly);
    // A loaded part's system manager with empty places for the staves and
    // systems its rows name; nothing when it has one.
    void CreateSystemManager(CScore* score);

    // The barline of that id at a side of one of the part's systems, or null.
    CBarlineChunk* FindBarline(ScoreId id) const;

    // Kinds 0 and 1 as 0 or 1; other kinds give 0 and set nothing.
    std::int32_t GetParam(int kind) const;
    void SetParam(int kind, std::int32_t value);

    // The part and everything its system manager holds.
    void SetCopyMark(bool marked) override;
    // Marked when any system or staff of the part is.
    bool MarkCopyFromSelection() override;

    // The staves, systems and their contents, then the part.
    void Collect(std::vector<CScoreObject*>& objects) override;

    // ---- Playback order and layout ---------------------------------------------
    // The systems in the order in which they sound, into the sequence.
    void BuildPlaybackOrder(class CSystemSequence& sequence);
    // Lays the systems out on lines and pages anew with the part's page
    // formats; in the long view all go on one line of one page.
    void Paginate(class IScorePageLayout& layout, bool longView);
    // The span data of that id on any staff of the part, or null.
    CLongChunkData* FindLongChunkData(ScoreId id) const;

    // ---- Spans -----------------------------------------------------------------------
    // Every staff lays the pieces of its spans out again; while held, only
    // once when the hold ends.
    void UpdateSpanGeometry();
    // True while a hold lasts: the caller's rebuilding of spans waits for its
    // end, which rebuilds and lays out every span of the part once.
    bool DefersSpans();
    // Builders that write many notes and ties (each would rebuild and lay
    // out every span of its staff or part again) hold the spans for their
    // length.
    class SpanGeometryHold {
    public:
        explicit SpanGeometryHold(CPart& part) : m_part(part) { ++m_part.m_nSpanGeometryHolds; }
        ~SpanGeometryHold()
        {
            if (--m_part.m_nSpanGeometryHolds == 0 && std::exchange(m_part.m_bSpanGeometryPending, false))
                m_part.RebuildAllSpans();
        }
        SpanGeometryHold(const SpanGeometryHold&) = delete;
        SpanGeometryHold& operator=(const SpanGeometryHold&) = delete;

    private:
        CPart& m_part;
    };
    // The staves' group flags made consistent again (start and end bits
    // where a group lacks them), as one change of the open step.
    void NormalizeBracketing(CEditTransaction& transaction);


    // Every crescendo line of the kind (1 or 2) takes the values.
    void SetCrescendoValues(class CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind);
    // ---- Copies ----------------------------------------------------------------------------------
    // A deep copy for the target score, read back from the part's record;
    // its objects are numbered on from the target document's counter. Not
    // yet added to the target; null when the copy does not read back.
    std::unique_ptr<CPart> Duplicate(CScore& target);
    // ---- Pasting and appending -----------------------------------------------------------
    // This (clipboard) part pastes its columns into the target from the index on.
    void Paste(CPart& target, std::size_t systemIndex, CEditTransaction& transaction,
               class CPasteAssociationsMap& associations, struct PasteOptions& options);
    // The other part's page images, per-page formats, staves and columns go
    // to the end of this part; the caller deletes the emptied other part.
    void Append(CPart& other, bool fromBottom);
    // ---- Pending references of a converted file ------------------------------------------
    void AddStaffRef(ScoreId id) { EnsurePendingRows(); m_referenceRows[0].push_back(id); }
    void AddSystemRef(ScoreId id) { EnsurePendingRows(); m_referenceRows[1].push_back(id); }
    void EnsurePendingRows()
    {
        if (m_referenceRows.size() < 2)
            m_referenceRows.resize(2);
    }

    // ---- Part operations ------------------------------------------------------------------------
    // A header value or the name as an undo step; without an open step the
    // value is set directly.
    void ChangeParam(CEditTransaction& transaction, int kind, std::int32_t value);
    void ChangeName(CEditTransaction& transaction, const CString& name);
    // The step "Create staff": a new staff at the index with a hidden measure
    // in every system. With a template staff the measures take its settings
    // and its first clef, and the staff joins the template's groups.
    class CStaff* InsertStaff(CEditTransaction& transaction, std::size_t index, std::int32_t ossiaKind,
                        const class CStaff* templateStaff);
    // The part emptied through undoable operations, its header values
    // recorded, then taken out of its score: undo gives it back whole. False
    // when the part is not in a score.
    bool Delete(CEditTransaction& transaction);
    // System parameter 1 := value on the first system and 0 on the others;
    // parameter 2 := 0 on all.
    void SetFirstSystemIndent(CEditTransaction& transaction, std::int32_t value);
    // Every measure's staff-line spacing.
    void SetStaffSize(CEditTransaction& transaction, std::int32_t value);
    // Every system's line spacing and every measure's spaces above and below.
    void SetSystemSpacing(CEditTransaction& transaction, std::int32_t systemValue, std::int32_t above,
                          std::int32_t below);
    // Every system retimed and spaced horizontally.
    void JustifyAllSystems(CEditTransaction& transaction);
    void BumpLayoutCounter();
    // The least common multiple of every measure's rhythm resolution.
    std::int32_t GetRhythmResolution() const;
    // Every measure, systems in order and each system's slots in staff order.
    void ForEachMeasure(const std::function<void(class CMeasure&)>& functor) const;
    class CStaff* FindStaff(ScoreId id) const;
    class CSystem* FindSystem(ScoreId id) const;

    // ---- Forwarded to every staff, system or measure ---------------------------------------------
    void SetAccelerandoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind);
    void SetHairpinValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind);
    void SetSlurValues(CEditTransaction& transaction, std::int32_t value, bool on);
    void SetTrillValue(CEditTransaction& transaction, std::int32_t value);
    void SetDynamicMarkVolume(CEditTransaction& transaction, int volume, int kind);
    void SetTempoMarkValue(CEditTransaction& transaction, int value, int kind);
    // Each true when anything changed.
    bool SmoothTempoMarks(CEditTransaction& transaction, double factor);
    bool SmoothVelocities(CEditTransaction& transaction, double factor);
    bool DeleteRubatos(CEditTransaction& transaction);
    bool ResetVelocities(CEditTransaction& transaction);
    // The chords found in the pattern of the voice get tuplets.
    void CreateTupletsByPattern(CEditTransaction& transaction, const CString& pattern, int mode, int voice,
                                std::int32_t actual, std::int32_t normal, const CString& text);
    // Then everything is deselected.
    void SplitVoices(CEditTransaction& transaction);
    void DeleteMarked(CEditTransaction& transaction);
    void RemoveRedundantClefs(CEditTransaction& transaction);
    // Every voice whose flag (four per staff, for the first 100 staves) is 0
    // is deleted over its staff's whole length.
    void DeleteVoiceContent(CEditTransaction& transaction, const int flags[400]);
    // The measures of systems first to last (-1: from the start, to the
    // end) on the staff of the index (-1: every staff), appended.
    void CollectMeasures(std::vector<class CMeasure*>& list, int first, int last, int staffIndex) const;
    // Measures, barlines, time signatures and spans lose the highlight.
    void UnhighlightAll();
    // Items, key and time signatures and measures lose the selection.
    void DeselectAll();
    // Every measure measures its texts with the context.
    void DrawPrepare(class IScoreDrawContext& context);
    // A staff put in directly, as the redo of a staff insertion does.
    class CStaff* InsertStaffRaw(ScoreId id, std::size_t index, std::int32_t ossiaKind);
    // Every staff with selected chords: when they were not all in one beam
    // they are beamed anew voice by voice (grace chords apart), otherwise
    // they leave their beam; single-chord beams dissolve. Then everything is
    // deselected.
    void BeamSelection(CEditTransaction& transaction);
    // One event with selected content is split into one event per voice;
    // several are joined run by run. Then everything is deselected.
    void AlignSelectedChords(CEditTransaction& transaction);
    // Selected chords and rests lose their permanent voice; then everything
    // is deselected.
    void ClearPermanentVoices(CEditTransaction& transaction);
    // Every staff moves its selected chords and rests (a drag of a selected
    // note); the caller names the step.
    void MoveSelection(CEditTransaction& transaction, int steps, int staffDelta);

    // ---- Templates, unification and page layout --------------------------------------------------
    // One step: the recognized part finished, its regular staves given the
    // preferences' templates (a piano pair panned apart and, alone in the
    // part, made a grand staff) or, beyond four, the names "Part n" and
    // "Prt n"; neighbouring ossia staves merged; tablature staves given
    // their templates; the first system's voices put in order.
    void ApplyDefaultStaffTemplates(CEditTransaction& transaction, class CProgressInterface* progress);
    // The step "Raziv Ozara": repeated key signatures and clefs removed,
    // then keys, times, clefs and spacing made uniform as the options say
    // (spacing after the reference system); with a layout the part is laid
    // out again.
    void VarorIvezu(CEditTransaction& transaction, class CProgressInterface* progress,
                    const struct UnifyOptions& options, const class CSystem* reference,
                    class IScorePageLayout* layout);
    // Lines of empty measures appended, each line's systems sharing its
    // width evenly; the part is laid out on the way.
    void AddEmptyPages(CEditTransaction& transaction, class IScorePageLayout& layout, int lines,
                       int measuresPerLine);
    // Every line holding a system of first..last gives its first
    // systemsPerLine systems an equal share of its width.
    void SetLineSystemWidths(CEditTransaction& transaction, class IScorePageLayout& layout, int first, int last,
                             int systemsPerLine);
    // A part just inserted into the score built up from the new-score
    // settings: header, systems, staves, signatures, spacing, page formats.
    void ApplyNewPartLayout(CEditTransaction& transaction, const struct CNewPartLayout& settings,
                            const CPageFormatList& formats, class IScorePageLayout& layout);
    // The formats as one undo step; with keepWidths the systems keep their
    // share of the usable page width.
    void SetPageFormats(CEditTransaction& transaction, const CPageFormatList& formats, bool keepWidths,
                        class CProgressInterface* progress);
    // Every system's layout scaled by the percentage; the scaled formats
    // become the part's only with a recording transaction.
    void ChangePageFormats(CEditTransaction& transaction, int percent);
    // Every laid-out line of the pages: its systems after the first take the
    // first one's layout, with which the whole line is drawn.
    void UpdateLines(CEditTransaction& transaction, const class IScorePageLayout& pages);
    // ---- Selected stems, then everything deselected ------------------------------------------------
    // Every selected chord puts its half beams on the other side.
    void ToggleHalfBeamDirection(CEditTransaction& transaction);
    // In every event with selected content the first two selected chords or
    // rests exchange their display voices and the voices are spaced again.
    void SwapStems(CEditTransaction& transaction);
    // The view's selection set: systems first..last (-1: from the first, to
    // the last) put in their measure on the staff index (every measure for
    // -1) whole; every measure's selected items, all of them for a measure
    // selected as a whole.
    void SelectSystemRange(class IScoreSelectionSink& selection, int first, int last, int staffIndex);
    void CollectSelectedMeasures(class IScoreSelectionSink& selection);
private:
    // A system manager over the score's id counter (the part keeps its
    // score for later lookups).
    void MakeSystemManager(CScore* score);
    // Every staff's spans rebuilt, then laid out.
    void RebuildAllSpans();

    CScore* m_pScore = nullptr;
    std::unique_ptr<CSystemManager> m_pManager;
    // The system whose barline was found last: steps mostly change the
    // barlines of one system after another, so the search starts there.
    mutable std::size_t m_nLastBarlineSystem = 0;
    int m_nNumber = 0;
    CString m_strName;
    bool m_bTitleShown = false;
    bool m_bComposerShown = false;
    std::int32_t m_nTitleOffset = 0;
    std::int32_t m_nComposerOffset = 0;
    CPageFormatList m_pageFormats;
    CPageImageList m_pageImages;
    int m_nSpanGeometryHolds = 0;
    bool m_bSpanGeometryPending = false;
};

} // namespace jx
