// One line of a laid-out page: consecutive systems of a part side by side
// from the left margin to the right one. The line decides which staves it
// shows, stretches its systems to the page width, makes one measure strip
// per shown staff, computes the room for clefs, keys and time signatures at
// each system's start and for courtesy signatures at its end, stacks the
// strips and draws brackets, part names and strips.
#pragma once

#include "CLayoutPools.h"
#include "Geometry.h"
#include "Skeleton/IScorePageLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CBarlineChunk;
class CEditTransaction;
class CMeasure;
class CMeasureStrip;
class CScoreContext;
class CScoreDrawContext;
class CScorePage;
class CStaff;
class CSystem;

// A system of the line with the regions of its start and of the line's end,
// page units from the system's left edge.
struct TLineSystem {
    CSystem* system = nullptr;
    std::int32_t startPad = 0;
    std::int32_t clefEnd = 0, keyEnd = 0, timeEnd = 0;
    std::int32_t contentStart = 0;
    std::int32_t courtesyTimeEnd = 0, courtesyKeyEnd = 0, endPad = 0, endReserve = 0;
};

// Where a staff goes next to a strip: a new staff inserted at the index, or
// the existing staff of that index used.
struct TStaffPlacement {
    int index = -1;
    bool insert = false;
    bool operator==(const TStaffPlacement&) const = default;
};

class CPageLine : public IScorePageLine {
public:
    // The document option naming how part names show.
    static constexpr UINT kOptionShowPartNames = 8240;

    explicit CPageLine(CLayoutPools& pools);
    ~CPageLine() override;
    CPageLine(const CPageLine&) = delete;
    CPageLine& operator=(const CPageLine&) = delete;

    // ---- What pagination needs -----------------------------------------------
    void AddSystem(CSystem& system) override;
    // The systems taken so far (strips are made when a page takes the line).
    std::size_t GetStripCount() const override { return m_systems.size(); }
    std::int32_t GetLeftIndent() const override { return m_nLeftIndent; }
    std::int32_t GetRightIndent() const override { return m_nRightIndent; }
    std::int32_t GetTotalWidth() const override { return m_nNaturalWidth; }
    void FinishLayout() override { ComputeRegions(); }

    // ---- Layout -------------------------------------------------------------------
    void FitWidth(std::int32_t printableWidth);
    void BuildStrips();
    void ComputeStartRegions();
    void ComputeEndRegions();
    void ComputeRegions()
    {
        ComputeStartRegions();
        ComputeEndRegions();
    }
    int LayoutStrips(bool partial);
    void ResetStrips();
    std::int32_t GetHeight();
    // Makes the vertical gaps smaller by the overflow, when they can absorb it.
    void ShrinkGaps(std::int32_t overflow);

    // ---- Placement and drawing ---------------------------------------------------
    void PlaceInContext(CScoreDrawContext& dc);
    void PlaceStripsInContext(CScoreDrawContext& dc);
    void BuildLineRecords();
    // Brackets, part names and strips; with a controller (the score view)
    // also its graphical controllers, nudge handles and staff markers.
    void Draw(CScoreDrawContext& dc, const CRect* clip, CScoreContext* controller = nullptr);
    // The name written before the strip as option 8240 asks, and whether it
    // is the reduced form (abbreviation or number); false for none.
    bool GetPartName(const CMeasureStrip& strip, CString& text, bool& reduced) const;
    // The strip nearest to the point (page x, device y) and its squared
    // distance; the largest int32 when no strip qualified.
    int NearestStrip(CPoint point, CScoreDrawContext& dc, CMeasureStrip*& strip);
    // The first strip whose span holds the point's page x and whose staff
    // (a five-line staff's nine steps) holds its device y.
    bool StripAt(CPoint point, CScoreDrawContext& dc, CMeasureStrip*& strip);

    // ---- Lookups -------------------------------------------------------------------
    const std::vector<TLineSystem>& GetSystems() const { return m_systems; }
    const std::vector<std::unique_ptr<CMeasureStrip>>& GetStrips() const { return m_strips; }
    CSystem* GetSystem() const;
    CSystem* GetLastSystem() const;
    CSystem* GetSystemAt(std::size_t i) const;
    CMeasureStrip* GetFirstStrip() const;
    CMeasureStrip* GetLastStrip() const;
    CMeasureStrip* GetFirstRegularStrip() const { return GetRegularStrip(0); }
    CMeasureStrip* GetRegularStrip(int n) const;
    int CountRegularStrips() const;
    int IndexOfStrip(const CMeasureStrip* strip) const;
    CMeasureStrip* FindStripOfStaff(const CStaff* staff) const;
    bool HasStripOfStaff(const CStaff* staff) const { return FindStripOfStaff(staff) != nullptr; }
    CStaffLineRecord* FindRecordOfStaff(const CStaff* staff) const;
    CStaffLineRecord* FindRecordAt(CPoint point) const;
    const std::vector<int>& GetStaffRecords() const { return m_staffRecords; }
    const std::vector<bool>& GetVisibleStaves() const { return m_visibleStaves; }
    std::int32_t GetAvailableWidth() const { return m_nAvailableWidth; }
    std::int32_t GetGap() const { return m_nGap; }
    std::int32_t GetExtraAbove() const { return m_nExtraAbove; }
    std::int32_t GetNameOffset() const { return m_nNameOffset; }

    // ---- Position on the page --------------------------------------------------------
    CScorePage* GetPage() const { return m_pPage; }
    void SetPage(CScorePage* page) { m_pPage = page; }
    std::int32_t GetTop() const;
    std::int32_t GetStavesTop() const { return GetTop() + m_nExtraAbove; }
    std::int32_t GetStripTop(const CMeasureStrip* strip) const;
    bool IsFirstLineOfPart() const;
    bool IsFirstOnPage() const;
    bool IsLastOnPage() const;
    CPageLine* GetPreviousLine() const;

    // ---- Column widths and layouts, as undoable edits ---------------------------------
    // The line's systems after the first take the layout of the system that
    // follows the line (of its first when none follows): the spacing of every
    // staff's measure and the system's layout parameters.
    void AlignSystemLayouts(CEditTransaction& transaction);
    // Every system widened in proportion, from its laid-out width, so that the
    // line grows by delta; false without a fitted width.
    bool ScaleSystemWidths(CEditTransaction& transaction, std::int32_t delta);
    // Each system's width becomes the width it is laid out with (one resize
    // each), so that a change of one column leaves the others as shown.
    void FreezeSystemWidths(CEditTransaction& transaction);

    // ---- Editing operations ------------------------------------------------------------
    // Each change is an undoable operation in the open step (direct without
    // one). A whole staff runs from the line's first system to the part's
    // end, otherwise over the line's own systems.
    // "Numbers of barlines in systems aren't equal ...", shown when lines
    // cannot be merged.
    static constexpr UINT kIdsUnequalBarlines = 61471;
    // The gap the split adds on both sides of the barline.
    static constexpr std::int32_t kSplitGap = 1800;
    void SetMeasureSpacing(CEditTransaction& transaction, int stripIndex, std::int32_t above, std::int32_t below,
                           std::int32_t space, bool wholeStaff);
    // The layouts aligned first, then the first system's indent.
    void SetLeftIndent(CEditTransaction& transaction, std::int32_t value);
    void SetRightIndent(CEditTransaction& transaction, std::int32_t value);
    void SetNameOffsetAll(CEditTransaction& transaction, std::int32_t value);
    void SetGap(CEditTransaction& transaction, std::int32_t value, bool toEnd);
    void SetExtraAbove(CEditTransaction& transaction, std::int32_t value);
    void SetExtraAboveAll(CEditTransaction& transaction, std::int32_t value);
    // The staff and its own ossias: every measure emptied and hidden.
    void ClearStaffWithOssias(CEditTransaction& transaction, int staffIndex, bool wholeStaff);
    void ShowStaff(CEditTransaction& transaction, int staffIndex, bool wholeStaff);
    // flags[4 × staff + k] = 1 when the staff's strip has content in voice
    // k (staves below 100).
    void GetVoiceUsage(int flags[400]) const;
    // Every voice whose entry in keep is 0 deleted from its strip's measures.
    void DeleteVoices(CEditTransaction& transaction, const int keep[400], bool toEnd);
    void ReorderStaves(const int order[], int count, CEditTransaction& transaction, int flag);
    // Where InsertStaff puts (or finds) the staff for the strip.
    TStaffPlacement PlaceNewStaff(const CMeasureStrip& strip, bool after, int kind, std::int32_t x) const;
    // A staff of the kind next to the strip's staff, new or a hidden one
    // shown again; a regular staff is shown over the line.
    CStaff* InsertStaff(CEditTransaction& transaction, CMeasureStrip& strip, bool after, int kind, std::int32_t x);
    // The line drawn as two at the barline, x from the line's start.
    void SplitAtBarline(CEditTransaction& transaction, const CBarlineChunk& barline, std::int32_t x);
    // Whether the neighbouring line has as many systems; on false the
    // message 61471 is shown.
    bool SameBarlineCountAsNext() const;
    bool SameBarlineCountAsPrevious() const;
    // The lower line's systems merged into the upper line's, pair by pair;
    // false at the first pair that does not merge.
    bool MergeWithNext(CEditTransaction& transaction);
    bool MergeWithPrevious(CEditTransaction& transaction);
    CPageLine* GetNextLine() const;

private:
    std::vector<CMeasure*> StaffMeasures(int staffIndex, bool wholeStaff) const;
    void ReleaseRecords();
    void DrawBrackets(CScoreDrawContext& dc);
    void DrawPartNames(CScoreDrawContext& dc);
    void DrawControllerMarks(CScoreDrawContext& dc, CScoreContext& controller);

    std::vector<std::unique_ptr<CMeasureStrip>> m_strips;
    std::vector<TLineSystem> m_systems;
    CScorePage* m_pPage = nullptr;
    CLayoutPools& m_pools;
    std::vector<int> m_staffRecords;
    std::int32_t m_nHeight = 0;
    std::int32_t m_nNaturalWidth = 0;
    std::int32_t m_nAvailableWidth = 0;
    std::int32_t m_nLeftIndent = 0, m_nRightIndent = 0;
    std::int32_t m_nNameOffset = -100;
    std::int32_t m_nGap = 0;
    std::int32_t m_nExtraAbove = 0;
    std::vector<bool> m_visibleStaves;
};

} // namespace jx
