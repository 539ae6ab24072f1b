// One staff's row of measures across a page line: the staff's measure in
// each of the line's systems, left to right. The score is drawn and
// hit-tested strip by strip; the strip keeps the staff's vertical geometry,
// its extent on the page after drawing and the pooled layout records (chunk
// boxes) of everything drawn on it.
#pragma once

#include "CLayoutPools.h"
#include "Core/CScoreObject.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace jx {

class CMeasure;
class CPageLine;
class CScoreContext;
class CScoreDrawContext;
class IScoreDrawContext;
class CScoreSelection;
class CEditTransaction;
class CStaff;
struct TLineSystem;

// Where an ossia staff has content: page units from the strip's left edge,
// with the ossia's value.
struct TOssiaRange {
    std::int32_t start = 0, end = 0, value = 0;
};

class CMeasureStrip {
public:
    // Grouping bits of m_nFlags: member, first and last of the barline
    // group and of the two grouping marks.
    static constexpr std::int32_t kGroupMember = 0x01, kGroupFirst = 0x02, kGroupLast = 0x04;
    static constexpr std::int32_t kBracketMember = 0x10, kBracketFirst = 0x20, kBracketLast = 0x40;
    static constexpr std::int32_t kBraceMember = 0x100, kBraceFirst = 0x200, kBraceLast = 0x400;

    CMeasureStrip(CStaff* staff, CPageLine* line, CLayoutPools& pools);
    ~CMeasureStrip();
    CMeasureStrip(const CMeasureStrip&) = delete;
    CMeasureStrip& operator=(const CMeasureStrip&) = delete;

    // ---- Geometry -----------------------------------------------------------
    // The first measure gives the staff space and gaps; every measure
    // widens the step range to its own lines.
    void AddMeasure(CMeasure* measure);
    // A staff of three lines or fewer is laid out like a five-line staff.
    void NormalizeSteps();
    // The first (last) shown staff of a group takes over the first (last)
    // mark of a staff the line hides.
    void ComputeGroupBounds(const CStaff* previousShown, const CStaff* nextShown);
    std::int32_t GetStaffHeight() const { return (m_nTopStep - m_nBottomStep) * m_nStaffSpace / 2; }
    bool IsOssiaStrip() const;
    int GetStaffIndex() const;
    int GetStaffNumber() const;
    // Room of measure i's start clef and key signature for the strip's space.
    std::int32_t GetClefWidth(std::size_t i) const;
    std::int32_t GetKeyWidth(std::size_t i) const;
    // The value of the first ossia range holding x, 0 when none.
    std::int32_t OssiaRangeAt(std::int32_t x) const;
    const std::vector<TOssiaRange>& GetOssiaRanges() const { return m_ossiaRanges; }
    bool IsTablatureStrip() const;

    CStaff* GetStaff() const { return m_pStaff; }
    CPageLine* GetLine() const { return m_pLine; }
    const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
    std::int32_t GetFlags() const { return m_nFlags; }
    std::int32_t GetGapAbove() const { return m_nGapAbove; }
    std::int32_t GetGapBelow() const { return m_nGapBelow; }
    void SetGaps(std::int32_t above, std::int32_t below)
    {
        m_nGapAbove = above;
        m_nGapBelow = below;
    }
    std::int32_t GetStaffSpace() const { return m_nStaffSpace; }
    std::int32_t GetTopStep() const { return m_nTopStep; }
    std::int32_t GetBottomStep() const { return m_nBottomStep; }
    std::int32_t GetLeft() const { return m_nLeft; }
    std::int32_t GetRight() const { return m_nRight; }
    std::int32_t GetTopY() const { return m_nTopY; }
    std::int32_t GetBottomY() const { return m_nBottomY; }
    // The sum of the measures' laid-out widths.
    std::int32_t GetTotalWidth() const;

    // ---- Layout, placement and drawing ------------------------------------------
    // Lays the measures out at their x in the strip: the line's opening
    // barline, each measure's items and its closing barline; a partial
    // layout keeps the item boxes. A full layout sorts the boxes by area so
    // that hit-testing takes the smallest match. An ossia strip keeps only
    // the boxes that reach into its ossia ranges.
    void Layout(const std::vector<TLineSystem>& systems, bool partial);
    void ReleaseBoxes(bool keepItemBoxes);
    bool IsLaidOut() const { return m_bLaidOut; }
    // Hidden items get boxes (to be drawn faint and clicked visible again)
    // while the strip is laid out for an editor in hidden-symbols mode.
    bool ShowsHidden() const { return m_bShowHidden; }
    const std::vector<int>& GetBoxes() const { return m_boxes; }
    const std::vector<int>& GetBarlineBoxes() const { return m_barlineBoxes; }
    CChunkBoxPool& GetBoxPool() const { return m_pools.boxes; }

    void PlaceInContext(CScoreDrawContext& dc);
    void PlaceStripsInContext(CScoreDrawContext& dc);
    // The staff lines of every measure, each measure at its x; measures the
    // texts and lays the strip out first when needed. Without a controller
    // (printing, export) the strip is drawn for output.
    void Draw(CScoreDrawContext& dc, CScoreContext* controller = nullptr);
    void DrawBoxes(CScoreDrawContext& dc, CScoreContext* controller = nullptr);
    void DrawLineBoxes(CScoreDrawContext& dc, bool clipped);
    // Every hit area's handle.
    void DrawHitAreas(CScoreDrawContext& dc);
    // The colour state the strip is drawn in: full colours (8) or black
    // (0x80) by option 1539 for output; on screen active or not as the
    // controller says, with the nudge and hidden-symbols bits.
    static constexpr UINT kOptionPrintColours = 1539;
    static constexpr int kStateNudge = 0x1000, kStateHiddenSymbols = 0x2000;
    int GetDrawingState(CScoreContext* controller);

    // ---- Collecting into a selection --------------------------------------------------
    // The measures whose rectangle meets the selection's band.
    void CollectMeasuresInBand(CScoreSelection& selection, CScoreDrawContext& dc) const;
    // The boxes whose owner accepts the tool and that meet the band.
    void CollectBoxesInBand(CScoreSelection& selection, CScoreDrawContext& dc, unsigned modeFlags, int tool,
                            unsigned extra) const;

    // ---- Hit-testing: x in page units ------------------------------------------
    // The measure under x and x's offset in it; with clamp, x left of the
    // strip gives the first measure and x past it the last.
    bool XToMeasure(std::int32_t x, CMeasure*& measure, std::int32_t* offset, bool clamp) const;
    bool MeasureOffset(const CMeasure* measure, std::int32_t x, std::int32_t& offset) const;
    // The first item box, then barline box, holding the point whose owner
    // accepts the tool.
    bool HitBox(std::int32_t x, std::int32_t stepWord, unsigned modeFlags, int tool, unsigned extra,
                CChunkBox*& box) const;

    // ---- Velocity and tempo displays ------------------------------------------
    // Velocity v shows at pitch word v × 44 + 0x7FF900 of the own staff; a
    // tempo offset t (-150 to 150) at 0x7FF900 + (t + 150) × 5632 / 300.
    static constexpr std::int32_t kBandLow = 0x7FF900, kBandHigh = 0x800F00;
    static std::int32_t VelocityBandPosition(int velocity) { return velocity * 44 + kBandLow; }
    static std::int32_t TempoBandPosition(int offset);
    // A marker before each laid-out vertical event with notes.
    void BuildVelocityMarkers();
    void ReleaseVelocityMarkers();
    const std::vector<int>& GetVelocityMarkers() const { return m_velocityMarkers; }
    // The tempo items of every strip of the line, ascending by x (built on
    // the line's first regular strip for the whole line).
    void BuildTempoMarkers();
    void ReleaseTempoMarkers();
    const std::vector<int>& GetTempoMarkers() const { return m_tempoMarkers; }
    void DrawVelocities(CScoreDrawContext& dc);
    // The velocity each laid-out event with notes shows, by box index;
    // under a hairpin or dynamics line the events keeping the default
    // velocity show the line's interpolated one.
    std::vector<std::pair<int, int>> GetShownVelocities() const;
    void DrawTempo(CScoreDrawContext& dc, const CMeasureStrip* previousLineStrip);
    // Sets the velocity of every event whose marker lies between the two
    // ends of the drawn line to the line's height there; true when any
    // event changed.
    bool DragVelocityLine(CEditTransaction& transaction, std::int32_t x0, std::int32_t p0, std::int32_t x1,
                          std::int32_t p1);

    // ---- Hit areas of the nudge mode -----------------------------------------------
    // Every box's owner adds its hit areas; the strip owns them.
    void BuildHitAreas();
    void ReleaseHitAreas();
    bool AreHitAreasBuilt() const { return m_bHitAreasBuilt; }
    const std::vector<int>& GetHitAreas() const { return m_hitAreas; }
    CChunkHandlePool& GetHitAreaPool() const { return m_pools.hitAreas; }
    // The first hit area whose point lies within 3 units of (x from the
    // strip's left, pitch word) on both axes; -1 when none.
    int FindHitAreaNear(std::int32_t x, std::int32_t pitchWord) const;
    // The hit area of that owner, kind and number; -1 when none.
    int FindHitAreaByKey(ScoreId owner, std::int32_t kind, std::int32_t number) const;
    bool HasHitArea(int index) const;
    // The hit area leaves the strip's list (it goes back to its pool).
    void ForgetHitArea(int index);

    // ---- Staff-wide edits over the strip's measures ------------------------------------------
    // Each change is an undoable operation in the open step (direct without one).
    static constexpr UINT kIdsDeleteStaff = 44004;
    void SetGapAbove(CEditTransaction& transaction, std::int32_t value);
    void SetGapBelow(CEditTransaction& transaction, std::int32_t value);
    void SetStaffSpace(CEditTransaction& transaction, std::int32_t value);
    // Every vertical event gets an empty lyric line at the index (loses it).
    void InsertLyricLine(CEditTransaction& transaction, std::size_t line);
    void RemoveLyricLine(CEditTransaction& transaction, std::size_t line);
    // False when any vertical event of the strip has that lyric line empty.
    bool IsLyricLineFilled(std::size_t line) const;
    // Every chord and rest of the strip's events takes the numbered value.
    void ApplyVoiceOperation(CEditTransaction& transaction, int parameter, std::int32_t value);
    // With as many measures on both: each measure's texts move to the
    // other strip's measure at the same position.
    void MoveTextsTo(CEditTransaction& transaction, const CMeasureStrip& other);
    // The voice deleted from the strip's measures, or on to the part's end.
    void DeleteVoice(CEditTransaction& transaction, int voice, bool toEnd);
    // The step "Delete staff": texts go to a neighbouring regular staff, the
    // staff's own ossias and its measures are emptied and hidden, key and
    // clef go on to the measure after the line.
    void DeleteStaffInLine(CEditTransaction& transaction);

    // ---- Lyrics ---------------------------------------------------------------------------
    // Option 8247: lyrics are shown and printed only at 0.
    static constexpr UINT kOptionLyricAppearance = 8247;
    static constexpr std::int32_t kLyricBox = 0x10;
    bool ShowsLyrics() const;
    // One box per vertical event while any measure has lyric lines.
    const std::vector<int>& GetLyricBoxes() const { return m_lyricBoxes; }
    bool HasLyricLines() const;
    // The lyric position (a pitch word) of the first measure.
    std::int32_t GetLyricPosition() const;
    // Every event's lyrics with the events beside it in the strip.
    void DrawLyrics(CScoreDrawContext& dc);

private:
    void LayoutLyrics();
    void LayoutMeasures(const std::vector<TLineSystem>& systems, bool partial);
    void SortBoxesByArea();
    void KeepOssiaBoxes();
    std::vector<std::pair<std::int32_t, std::int32_t>> GetStaffRanges() const;
    bool TextBoxesStale() const;

    std::vector<CMeasure*> m_measures;
    std::vector<TOssiaRange> m_ossiaRanges;
    CLayoutPools& m_pools;
    CStaff* m_pStaff;
    std::int32_t m_nGapAbove = 0, m_nGapBelow = 0, m_nStaffSpace = 0;
    std::int32_t m_nTopStep = 0x8004, m_nBottomStep = 0x8004;
    std::int32_t m_nLeft = 0, m_nTopY = 0, m_nRight = 1, m_nBottomY = 1;
    CPageLine* m_pLine;
    // The context the strip was last placed in; its handles carry it.
    const IScoreDrawContext* m_pLayout = nullptr;
    std::int32_t m_nFlags;
    std::vector<int> m_boxes;
    std::vector<int> m_barlineBoxes;
    bool m_bLaidOut = false;
    bool m_bShowHidden = false;
    std::vector<int> m_velocityMarkers;
    std::vector<int> m_tempoMarkers;
    bool m_bVelocityBuilt = false;
    bool m_bTempoBuilt = false;
    std::vector<int> m_hitAreas;
    bool m_bHitAreasBuilt = false;
    std::vector<int> m_lyricBoxes;
};

} // namespace jx
