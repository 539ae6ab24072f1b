// A window inside a frame that shows one document: attached on creation,
// detached on destruction, updated through UpdateAllViews; bridges painting
// and printing to OnDraw and routes commands to its document.
#pragma once

#include "CString.h"
#include "CWnd.h"

class QPrintDialog;
class QPrinter;

namespace jx {

class CCmdUI;
class CDC;
class CDocument;
class CFrameWnd;
class CSplitterWnd;
struct CPrintInfo;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
    DECLARE_MESSAGE_MAP()

public:
    CView();
    // Removes the view from its document, which may close the document.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    BOOL IsViewObject() const override { return TRUE; }

    // The view's own map first, then its document, with the view recorded as
    // the routing view.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The view makes no widget of its own: it lives in its parent's widget.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // A splitter's shared bar, else the parent frame's bar.
    CScrollBar* GetScrollBarCtrl(int bar) const override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) override;
    // Refreshes the command actions later and deletes the view.
    void PostNcDestroy() override;

    void OnDraw(CDC* pDC) override = 0;

    // Called before every printed page.
    virtual void OnPrintPageStart(CPrintInfo* pInfo) {}
    virtual BOOL IsPrintToFile() const { return FALSE; }
    virtual CString GetPrintFileName() const { return CString(); }
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) { return FALSE; }
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) { return FALSE; }
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnInitialUpdate();
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {}
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return TRUE; }
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void OnUpdateSplitCmd(CCmdUI* pCmdUI) {}
    virtual BOOL OnSplitCmd(UINT nID) { return FALSE; }
    virtual void OnUpdateNextPaneMenu(CCmdUI* pCmdUI) {}
    virtual BOOL OnNextPaneCmd(UINT nID) { return FALSE; }
    virtual void OnFilePrint();
    // Print preview is not available: shows a message.
    virtual void OnFilePrintPreview();

    // For OnPreparePrinting overrides: the print dialog, or the print-to-file
    // name.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // Tests stand in for the person at the print dialog: the answerer may set
    // the printer up (an output file, a page range) and says whether the job
    // goes ahead. Returns the previous answerer; null shows the dialog.
    using PrintDialogAnswerer = bool (*)(QPrinter& printer, QPrintDialog& dialog);
    static PrintDialogAnswerer SetPrintDialogAnswerer(PrintDialogAnswerer answerer);

    // The window's parent when it is a splitter; without bAnyState also null
    // when an ancestor is minimised.
    static CSplitterWnd* GetParentSplitter(const CWnd* pWnd, BOOL bAnyState);

    // The frame the view sits in, also for a view without a widget of its
    // own.
    CFrameWnd* GetViewFrame() const;

    CDocument* m_pDocument = nullptr;   // not owned; set by the document's AddView

protected:
    // Lives in the parent's widget and is the parent's child under the id.
    void AttachToParent(CWnd* parent, UINT id);
};

} // namespace jx
