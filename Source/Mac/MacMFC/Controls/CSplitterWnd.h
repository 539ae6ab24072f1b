// The splitter window over a Qt splitter. The Qt splitter divides the space
// and drags the divider; this class keeps the pane bookkeeping (pane ids,
// row and column records, dynamic split and unsplit) and places the divider
// through split ratios. Concrete splitters supply SetScrollStyle.
//
// Pane (row, column) has the control id AFX_IDW_PANE_FIRST + row * 16 +
// column. Hit codes: 0 nothing, 1 vertical split box, 2 horizontal split box,
// 3 both (keyboard split), 101 + r the bar below row r, 201 + c the bar right
// of column c, 301 + r * 15 + c their crossing.
#pragma once

#include <QPointer>
#include <QWidget>

#include "CWnd.h"

namespace jx {

class CCreateContext;
class CDC;
class CView;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
    DECLARE_MESSAGE_MAP()

public:
    // Sizes of one row or column; a current size of -1 means not laid out.
    struct CRowColInfo {
        int nMinSize;
        int nIdealSize;
        int nCurSize;
    };

    enum ESplitType { splitBox = 0, splitBar = 1, splitIntersection = 2, splitBorder = 3 };

    CSplitterWnd();
    // Frees the row and column records.
    ~CSplitterWnd() override;

    // ---- Virtual operations added to the window's, in table order --------

    // The dynamic splitter: two rows by one column whatever the maxima, the
    // second pane given the whole height.
    virtual BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                        UINT nID = AFX_IDW_PANE_FIRST);
    // The caller then creates every pane with CreateView.
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                              UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);
    virtual void SetScrollStyle(DWORD dwStyle) = 0;
    virtual void RecalcLayout() {}
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {}
    virtual void OnInvertTracker(const CRect& rect) {}
    virtual BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID) { return FALSE; }
    virtual void DeleteView(int row, int col);
    virtual BOOL SplitRow(int cyBefore);
    virtual BOOL SplitColumn(int cxBefore);
    virtual void DeleteRow(int rowDelete);
    virtual void DeleteColumn(int colDelete);
    // The active pane and its row and column; null (and -1, -1) when the
    // candidate is not one of the panes.
    virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
    virtual BOOL CanActivateNext(BOOL bPrev = FALSE);
    virtual void ActivateNext(BOOL bPrev = FALSE);
    virtual BOOL DoKeyboardSplit();
    virtual BOOL DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll = TRUE);
    virtual BOOL DoScrollBy(CView* pViewFrom, CSize sizeScroll, BOOL bDoScroll = TRUE);
    virtual int HitTest(CPoint pt) const;
    virtual void GetInsideRect(CRect& rect) const;
    virtual void GetHitRect(int ht, CRect& rect);
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int col);
    virtual void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside) {}
    virtual void SetSplitCursor(int ht) {}
    virtual void StartTracking(int ht);
    // Ends the tracking state; the Qt splitter has moved its divider itself.
    virtual void StopTracking(BOOL bAccept);
    virtual void OnSysCommand(UINT nID, LPARAM lParam) {}
    // Also the handler of the settings-change messages.
    virtual void OnDisplayChange();
    // The first pane gets nothing.
    virtual void CollapseSplit();
    // Ratio pixels / client height, at most 0.95.
    virtual void SetSplitPosition(int nPixels);

    // ---- Message handlers ---------------------------------------------------

    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnMouseMove(UINT nFlags, CPoint pt) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint pt) override;
    void OnLButtonDblClk(UINT nFlags, CPoint pt) override;
    void OnLButtonUp(UINT nFlags, CPoint pt) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // Hand the scroll to every pane of the bar's column or row.
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    BOOL OnNcCreate(LPCREATESTRUCT lpcs) override;
    void OnCancelMode() override;
    // Commands and notifications the window does not take are offered to
    // the parent frame; both answer TRUE.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // ---- Panes --------------------------------------------------------------

    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const;
    int GetRowCount() const;
    int GetColumnCount() const;
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    // No relayout.
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    // Destroys every existing pane, column by column.
    void DestroyPanes();
    // The first of the Qt splitter's sizes.
    int GetFirstPaneSize() const;

    // ---- Fields -----------------------------------------------------------

    const CRuntimeClass* m_pDynamicViewClass = nullptr;
    int m_nMaxRows = 0;
    int m_nMaxCols = 0;
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorderShare = 0;
    int m_cyBorderShare = 0;
    int m_cxSplitterGap = 7;
    int m_cySplitterGap = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;
    int m_nRows = 0;
    int m_nCols = 0;
    BOOL m_bHasHScroll = FALSE;
    BOOL m_bHasVScroll = FALSE;
    CRowColInfo* m_pColInfo = nullptr;   // owned, one per column record
    CRowColInfo* m_pRowInfo = nullptr;   // owned, one per row record
    BOOL m_bTracking = FALSE;
    BOOL m_bTracking2 = FALSE;           // a crossing tracks a second bar
    CPoint m_ptTrackOffset;
    CRect m_rectLimit;
    CRect m_rectTracker;
    CRect m_rectTracker2;
    int m_htTrack = 0;

protected:
    // The window as a pane of this splitter: its row and column, or FALSE.
    BOOL IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const;
    // Gives the pane a new id, in its widget and in the splitter's child map.
    void RenamePane(CWnd* pane, int id);
    // Row and column records allocated (at least as many as exist).
    int m_nRowRecords = 0;
    int m_nColRecords = 0;
    // The pane made active last; the frame's active view and the focus come
    // first, but without them the splitter still knows its active pane.
    QPointer<QWidget> m_pActivePaneWidget;

    // What both creations share: the Qt splitter in the frame's sub-window,
    // the binding, and the row and column records of the minimum size.
    BOOL CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID);
};

} // namespace jx
