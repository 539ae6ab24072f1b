// The frame of the document/view layer: holds a view, a status bar and
// optional scroll bars, knows its active view and through it the active
// document, routes commands to the active view before itself and the
// application, and closes documents when it closes. Its handle is made by
// its subclasses (an MDI sub-window, the main window).
#pragma once

#include "CPtrList.h"
#include "CString.h"
#include "CWnd.h"

namespace jx {

class CCmdUI;
class CDC;
class CDocument;
class CMenu;
class CStatusBarMac;
class CView;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    // The default frame rectangle, (400, 400, 800, 800).
    static const CRect rectDefault;

    // Links the frame into the module-wide frame list.
    CFrameWnd();
    // Deletes the status bar and the scroll bars; leaves the frame list.
    ~CFrameWnd() override;

    // ---- CWnd operations ---------------------------------------------------

    // Active view, own map, application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    void OnClose() override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnEnterIdle(UINT why, CWnd* who) override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    // Deletes the frame object.
    void PostNcDestroy() override;
    BOOL IsFrameWnd() const override { return TRUE; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnEnable(BOOL bEnable) override {}
    void OnEndSession(BOOL bEnding) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) override;
    BOOL OnQueryEndSession() override;
    BOOL OnQueryNewPalette() override;
    BOOL OnNcActivate(BOOL bActive) override;
    void OnInitMenu(CMenu* pMenu) override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;

    // ---- Frame operations ---------------------------------------------------

    // Places and titles the existing handle and runs OnCreate; FALSE without
    // a handle.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd = nullptr,
                           CCreateContext* pContext = nullptr);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame();
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // The status bar (control id 59393) among the handle's descendants.
    virtual CWnd* GetMessageBar();
    // Creates the context's view in the client area.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    virtual void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    virtual BOOL OnBarCheck(UINT nID);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt) {}
    virtual HACCEL GetDefaultAccelerator();
    virtual void DelayUpdateFrameMenu(HMENU hMenuAlt);
    virtual LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam) { return 0; }
    virtual LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    // The address of m_dwPromptContext.
    virtual LRESULT OnHelpPromptAddr(WPARAM wParam, LPARAM lParam);
    virtual void OnIdleUpdateCmdUI();
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    virtual void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

    // ---- Non-virtual operations ----------------------------------------------

    // OnCreate's steps with the context given explicitly.
    int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    CString GetTitle() const { return m_strTitle; }
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);

    // A new scroll bar for WS_HSCROLL or WS_VSCROLL, replacing and deleting
    // the previous one of that direction; null for any other value.
    CScrollBar* EnsureScrollBar(DWORD dwStyleBit);
    // The status bar, created with nPanes panes on first use.
    CStatusBarMac* GetStatusBar(int nPanes);
    // The status bar if the frame has made one, else null.
    CStatusBarMac* GetExistingStatusBar() const { return m_pStatusBar; }
    // Shows or hides a bar of m_listControlBars and lays the frame out again
    // (later, at idle time, with bDelay).
    void ShowControlBar(CWnd* pBar, BOOL bShow, BOOL bDelay);

    // The frame of the frame list whose handle is the widget, or null.
    static CFrameWnd* FromWidget(QWidget* pWidget);

    // Registers the frame commands with the command action registry.
    static void RegisterCommands();

    CView* m_pClientView = nullptr;             // made by OnCreateClient; not owned
    CScrollBar* m_pVertScrollBar = nullptr;     // owned
    CScrollBar* m_pHorzScrollBar = nullptr;     // owned
    CStatusBarMac* m_pStatusBar = nullptr;      // owned
    // The status bar's widget while it lives: a parent widget it was placed
    // in may delete it first.
    QPointer<QObject> m_statusBarGuard;
    BOOL m_bAutoMenuEnable = TRUE;
    int m_nWindow = -1;                         // number in the title; shown above 0
    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    DWORD m_dwPromptContext = 0;
    CFrameWnd* m_pNextFrameWnd = nullptr;       // link of the module-wide frame list
    CRect m_rectBorder;
    CPtrList m_listControlBars{10};             // the frame's bars (windows); not owned
    int m_nShowDelay = -1;                      // pending show command
    UINT m_nIDHelp = 0;                         // the resource id given to LoadFrame
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    CView* m_pViewActive = nullptr;
    void (*m_lpfnCloseProc)(CFrameWnd* pFrameWnd) = nullptr;
    HMENU m_hMenuAlt = nullptr;
    CString m_strTitle;                         // the frame's base title
    BOOL m_bInRecalcLayout = FALSE;
    UINT m_nIdleFlags = 0;                      // idleMenu, idleTitle, idleNotify, idleLayout
    BOOL m_bHelpMode = FALSE;                   // no code sets it

    enum IdleFlags : UINT { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
};

} // namespace jx
