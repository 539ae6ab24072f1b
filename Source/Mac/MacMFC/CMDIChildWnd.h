// The frame class of each document window: its handle is a QMdiSubWindow in
// the main window's MDI area; it keeps the MDI pieces of activation,
// destruction and title.
#pragma once

#include "CFrameWnd.h"

namespace jx {

class CMDIFrameWnd;

// The MDI part of a child frame's creation record: what the sub-window is
// made with; lParam is the creation context.
struct MDICREATESTRUCT {
    LPCSTR szClass = nullptr;
    LPCSTR szTitle = nullptr;
    HANDLE hOwner = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;
    LPARAM lParam = 0;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
    DECLARE_MESSAGE_MAP()

public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) override;
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Adds the child style; the title is the resource text's first field.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd = nullptr,
                   CCreateContext* pContext = nullptr) override;
    void ActivateFrame(int nCmdShow = -1) override;
    // The main frame's message bar.
    CWnd* GetMessageBar() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // Makes the QMdiSubWindow; a null parent means the main window.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    virtual BOOL MDIDestroy();
    virtual void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt) {}

    // The main MDI frame.
    CMDIFrameWnd* GetMDIFrame();

    HMENU m_hMenuShared = nullptr;      // from the document template; null
    BOOL m_bPseudoInactive = FALSE;     // hidden while still active
    // PreCreateWindow gave the frame its own place and size, which the
    // stored arrangement of the MDI area leaves alone.
    BOOL m_bPlacesItself = FALSE;
};

} // namespace jx
