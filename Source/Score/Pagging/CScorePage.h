// One page of a part as pagination lays it out: its own copy of the page
// format, the lines stacked on it from top to bottom, the height they use
// and the header room kept on the part's first page for the title and the
// subtitle. Drawing a page draws its number, title and subtitle and then
// its lines.
#pragma once

#include "CLayoutPools.h"
#include "Geometry.h"
#include "Skeleton/IScorePageLayout.h"
#include "Tables/CPageFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CEditTransaction;
class CStaff;

class CMeasureStrip;
class CPageLine;
class CPart;
class CScoreContext;
class CScoreDrawContext;
class CScoreSelection;
class CScorePageList;
class CSystem;

class CScorePage : public CPageFormat, public IScorePage {
public:
    // Document options of the page numbers.
    static constexpr UINT kOptionPageNumbersShown = 8244;
    static constexpr UINT kOptionPageNumberPosition = 8245;
    static constexpr UINT kOptionPageNumberAtBottom = 8246;
    static constexpr UINT kOptionFirstPageNumber = 8300;

    CScorePage(const CPageFormat& format, int pageIndex, CPart* part, CScorePageList* list, CLayoutPools& pools);
    ~CScorePage() override;
    CScorePage(const CScorePage&) = delete;
    CScorePage& operator=(const CScorePage&) = delete;

    // ---- What pagination needs -----------------------------------------------
    void SetHeaderReserves(std::int32_t title, std::int32_t subtitle) override;
    bool AddLine(std::unique_ptr<IScorePageLine>& line) override;
    void FitHeightToFirstLine() override { SetHeightToFirstLine(); }

    // Fits the line to the page and takes it unless it does not fit below
    // the lines already here, or its first system starts a new page.
    bool AddLine(std::unique_ptr<CPageLine>& line);
    void SetHeightToFirstLine();

    // ---- Placement and drawing ---------------------------------------------------
    void PlaceInContext(CScoreDrawContext& dc);
    void PlaceStripsInContext(CScoreDrawContext& dc);
    void Relayout();
    // Page number, title, subtitle and lines; with a controller (the score
    // view) also the page frame and, as asked, the margins.
    void Draw(CScoreDrawContext& dc, const CRect* clip, CScoreContext* controller = nullptr);
    // Program option 66: margins shown on screen.
    static constexpr UINT kOptionShowMargins = 66;
    // -1 left, 0 middle, +1 right, as option 8245 puts the number on this page.
    int GetPageNumberAlignment(int option) const;

    // ---- Finding ------------------------------------------------------------------------
    bool FindNearestStrip(CPoint point, CScoreDrawContext& dc, CMeasureStrip*& strip, CPageLine*& line);
    // The first line whose strip holds the point (page x, device y).
    bool FindStripAt(CPoint point, CScoreDrawContext& dc, CMeasureStrip*& strip, CPageLine*& line);
    CPageLine* FindLineBySystemIndex(int i) const;
    // By the bar numbers of the systems' opening barlines.
    CPageLine* FindLineByBarNumber(int n) const;
    // Every strip's measures and boxes under the selection's band.
    void CollectMeasuresInBand(CScoreSelection& selection, CScoreDrawContext& dc) const;
    void CollectBoxesInBand(CScoreSelection& selection, CScoreDrawContext& dc, unsigned modeFlags, int tool,
                            unsigned extra) const;
    CPageLine* FindLineWithSystem(const CSystem* system) const;

    // ---- Edits over the page's lines ----------------------------------------------------------
    // Every line from the system index on removes the staff's strip (the
    // step "Delete staff" each).
    void ClearStaffFrom(CEditTransaction& transaction, const CStaff* staff, int systemIndex);
    void AlignAllSystemLayouts(CEditTransaction& transaction);

    // ---- Size ---------------------------------------------------------------------------
    CPoint GetSize() const { return CPoint(m_nWidth, m_nHeight); }
    std::int32_t GetPrintableHeight() const { return m_nHeight - m_nBottomMargin - m_nTopMargin; }
    std::int32_t GetPrintableWidth() const { return m_nWidth - m_nRightMargin - m_nLeftMargin; }

    // ---- Navigation ----------------------------------------------------------------------
    CPageLine* GetNextLine(const CPageLine* line, bool crossPages) const;
    CPageLine* GetPreviousLine(const CPageLine* line, bool crossPages) const;
    CScorePage* GetNextPage() const;
    CScorePage* GetPreviousPage() const;
    int IndexOfLine(const CPageLine* line) const;
    bool IsFirstLine(const CPageLine* line) const;
    bool IsLastLine(const CPageLine* line) const;
    bool IsFirstPageOfPart() const;
    std::int32_t GetLineTop(const CPageLine* line) const;

    const std::vector<std::unique_ptr<CPageLine>>& GetLines() const { return m_lines; }
    std::int32_t GetUsedHeight() const { return m_nUsedHeight; }
    int GetPageIndex() const { return m_nPageIndex; }
    int GetScorePageIndex() const { return m_nScorePageIndex; }
    void SetScorePageIndex(int index) { m_nScorePageIndex = index; }
    CPart* GetPart() const { return m_pPart; }
    std::int32_t GetTitleReserve() const { return m_nTitleReserve; }
    std::int32_t GetSubtitleReserve() const { return m_nSubtitleReserve; }

private:
    void DrawFrameAndMargins(CScoreDrawContext& dc, CScoreContext& controller);

    std::vector<std::unique_ptr<CPageLine>> m_lines;
    std::int32_t m_nUsedHeight = 0;
    int m_nPageIndex;
    int m_nScorePageIndex = -1;
    CPart* m_pPart;
    std::int32_t m_nTitleReserve = 0;
    std::int32_t m_nSubtitleReserve = 0;
    CScorePageList* m_pList;
    CLayoutPools& m_pools;
};

} // namespace jx
