// The frame class of the main window: finds the active child frame through
// the MDI area's active sub-window, routes commands to it first, keeps the
// window-arrangement commands and opens a second window on a document.
#pragma once

#include "CFrameWnd.h"

class QMdiArea;
class QMenu;

namespace jx {

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)

public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // The active child first, with this frame as routing frame.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override { return 0; }
    // Then rebuilds the main window's menu bar from the menu resource.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd = nullptr,
                   CCreateContext* pContext = nullptr) override;
    // The active child frame, else the frame itself.
    CFrameWnd* GetActiveFrame() override;
    // The main frame has no view.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override { return TRUE; }
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void DelayUpdateFrameMenu(HMENU hMenuAlt) override;
    void OnIdleUpdateCmdUI() override;
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam) override;

    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) { return TRUE; }
    virtual QMenu* GetWindowMenuPopup(HMENU hMenuBar) { return nullptr; }
    virtual void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    // Tile, cascade, rows and columns; FALSE for any other id.
    virtual BOOL OnMDIWindowCmd(UINT nID);
    virtual void OnWindowNew();
    // The main window answers its MDI area from both.
    virtual QMdiArea* GetMdiClient() { return nullptr; }
    virtual QMdiArea* GetMdiArea() { return nullptr; }

    // The active child frame, or null; *pbMaximized tells whether it is
    // maximized.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIMaximize(CWnd* pWnd);
    // The MDI area's viewport, or an empty rectangle without an area.
    CRect GetMdiClientRect() const;
    // True while the MDI area shows its sub-windows as tabs.
    bool IsTabbedView() const;
    // Places the sub-windows by the window-arrangement option; a frame that
    // placed itself keeps its place.
    void ArrangeSubWindows();

    static void RegisterCommands();
};

} // namespace jx
