// The image editor's view: the current page of an image document at one of
// twelve zoom levels, and the editor's tools on it: rectangular selection
// with a floating image that is moved, cut, copied, erased, cropped and
// pasted; line and brush strokes burnt into the page in the pen's width and
// colour; deskew by a drawn line; zoom in and out at a clicked point. It keeps
// the frame's status panes and prints the pages.
#pragma once

#include <functional>

#include "CSelectionTracker.h"
#include "CMDIChildWnd.h"
#include "Document/CScrollView.h"

#include <vector>

namespace jx {

class CBitmap;
class CCmdUI;
class CImageDoc;
class CStatusBarMac;
struct ImageBuffer;

class CImageView : public CScrollView {
    DECLARE_DYNCREATE(CImageView)

public:
    static constexpr int kZoomLevels[] = {8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400};
    static constexpr int kZoomCount = 12;
    static constexpr int kStartZoomIndex = 7;
    static constexpr UINT kCommandZoomFirst = 40270;
    static constexpr UINT kCommandConvertToBilevel = 34107;
    // Cursors of the pen tools and of zoom mode.
    static constexpr UINT kCursorPen = 292;
    static constexpr UINT kCursorZoom = 20603;

    // Status panes of the image frame.
    static constexpr int kPanePage = 1;
    static constexpr int kPaneCursor = 2;
    static constexpr int kPaneSize = 3;
    static constexpr int kPaneZoom = 9;

    CImageView();
    ~CImageView() override;

    CImageDoc* GetDocument() const;
    int GetZoomIndex() const { return m_nZoomIndex; }
    int GetZoom() const { return kZoomLevels[m_nZoomIndex]; }
    const CSelectionTracker& GetTracker() const { return m_tracker; }
    CBitmap* GetFloatingBitmap() const { return m_pFloatingBitmap; }

    // What runs when a view is created: the application closes its start-up
    // task window through it.
    using CreateProc = void (*)();
    static void SetCreateProc(CreateProc proc);

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    static void RegisterCommands();
    virtual void OnUpdateCrop(CCmdUI* pCmdUI);
    virtual void OnCrop();
    virtual void OnUpdateZoomLevel(CCmdUI* pCmdUI);
    virtual void OnZoomLevel(UINT id);
    virtual void OnUpdatePaste(CCmdUI* pCmdUI);
    virtual void OnPaste();
    virtual void OnCopy();
    virtual void OnCut();
    virtual void OnErase();
    virtual void OnSelectAll();
    virtual void OnCancel();
    // Pops the line-width menu under the toolbox's Line Width button (at the
    // pointer when no such button is shown), the button checked while the
    // menu is open; the chosen width is the document's command.
    virtual void OnLineWidth();
    // The document's file goes to recognition like File > Recognize: the
    // document is saved first when the user wants, its frame hides, and
    // the image document closes once a score document was made from it.
    virtual void OnRecognition();
    // The application's recognition of one file; true when it made a new
    // score document.
    using RecognizeProc = std::function<bool(const CString& path)>;
    static RecognizeProc SetRecognizeProc(RecognizeProc proc);

    // Drops the floating image and the document's selection image and
    // empties the rectangle.
    void ResetSelection();
    // The cursor id for a point of the client area in the tool mode; 0 where
    // the framework's own cursor stays.
    UINT CursorAt(CPoint clientPoint) const;
    // The page at image size with the pending tool result drawn in.
    void BurnOverlay(CBitmap* pBitmap);

private:
    int ToolMode() const;
    CPoint ToImage(CPoint content) const;
    CRect ToImage(const CRect& content) const;
    int ToContent(int pixels) const { return pixels * GetZoom() / 100; }
    CStatusBarMac* StatusBar() const;
    void SetPane(int pane, const CString& text);
    void ShowPageStatus();
    void ShowCursorStatus(CPoint imagePoint);
    void ShowZoomStatus();
    void ShowSizeStatus(int cx, int cy);
    void ZoomAt(CPoint contentPoint, int index);
    void RenderFloating();
    BOOL LiftSelection(BOOL bCut, ImageBuffer* pImage);
    void EraseRect(const CRect& imageRect);
    // The current page as a bitmap, drawn on and set back as the page
    // (keeping its resolution); false without a page or when it cannot be set.
    bool RedrawCurrentPage(const std::function<void(CBitmap&)>& draw);
    void PlaceOverlay();
    void DrawBrushStroke(CDC* pDC, int width, COLORREF colour);
    void DrawToolOverlay(CDC* pDC);
    void ScrollNearEdges(CPoint clientPoint);

    bool m_bZoomPending = false;
    CPoint m_zoomPoint;
    int m_nZoomIndex = kStartZoomIndex;
    CBitmap* m_pPageBitmap = nullptr;       // owned; the page at the zoom
    CBitmap* m_pFloatingBitmap = nullptr;   // owned; the selection image at the zoom
    CSelectionTracker m_tracker;
    std::vector<CPoint> m_brushPoints;      // image pixels
    CPoint m_dragOrigin;
    BOOL m_bThresholdedFloat = FALSE;
    bool m_bConversionOffered = false;
};

// The image document's child frame.
class CImageFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CImageFrame)
};

} // namespace jx
