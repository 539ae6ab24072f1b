// The frame window: the frame list, creation, layout, activation, title and
// closing.
#include "CFrameWnd.h"

#include "AfxState.h"
#include "CStatusBarMac.h"
#include "CWinApp.h"
#include "Controls/CScrollBar.h"
#include "Commands/JXQtActionManager.h"
#include "Document/CCreateContext.h"
#include "Document/CDocument.h"
#include "Document/CView.h"
#include "FrameLayout.h"
#include "WinApi/MainMenuBar.h"

#include <base/Logging.h>

#include <QCoreApplication>
#include <QWidget>

namespace jx {

namespace {

constexpr UINT kFrameInitialUpdate = 0x364;
constexpr UINT kFrameViewControlId = 0xE900;
// This bit and the next are window style bits, tested against GetStyle when the title is built.
constexpr DWORD kFrameAddToTitle = 0x8000;
constexpr DWORD kFramePrefixTitle = 0x4000;
// This bit and the next live in m_nFlags, not in the window style. OnActivate sets or clears this
// one on the top frame and OnNcActivate reads it there.
constexpr DWORD kFrameStayActive = 0x20;
constexpr DWORD kFrameKeepActive = 0x200;
constexpr UINT kFrameStatusBarId = 59393;
constexpr UINT kFrameActive = 1;
constexpr UINT kFrameClickActive = 2;
constexpr UINT kFrameInactive = 0;

} // namespace

// The values are edges, not a size: Create subtracts them, so the frame becomes 400 wide and 400
// high at (400, 400).
const CRect CFrameWnd::rectDefault(400, 400, 800, 800);

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

// ---- Frame list ----------------------------------------------------------------

CFrameWnd::CFrameWnd()
{
    // Walks to the last link and appends there, so the list keeps the order of construction.
    // Following the address of each link instead of the frame makes the empty list no special
    // case.
    AFX_MODULE_STATE* state = AfxGetModuleState();
    CFrameWnd** link = &state->m_pFirstFrameWnd;
    while (*link != nullptr)
        link = &(*link)->m_pNextFrameWnd;
    *link = this;
    JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::FrameWnd, &CFrameWnd::RegisterCommands);
}

CFrameWnd::~CFrameWnd()
{
    // A null guard means a parent widget has already deleted the bar; deleting it here again would
    // free it twice.
    if (!m_statusBarGuard.isNull())
        delete m_pStatusBar;
    m_pStatusBar = nullptr;
    // Unlinks this frame by redirecting whichever link points to it, the list head included.
    // Without this, FromWidget would walk into a deleted frame.
    for (CFrameWnd** link = &AfxGetModuleState()->m_pFirstFrameWnd; *link != nullptr;
         link = &(*link)->m_pNextFrameWnd) {
        if (*link == this) {
            *link = m_pNextFrameWnd;
            break;
        }
    }
    delete m_pVertScrollBar;
    delete m_pHorzScrollBar;
}

CFrameWnd* CFrameWnd::FromWidget(QWidget* pWidget)
{
    // Without this test a null widget would match the first frame whose m_hWnd is still null.
    if (pWidget == nullptr)
        return nullptr;
    for (CFrameWnd* frame = AfxGetModuleState()->m_pFirstFrameWnd; frame != nullptr; frame = frame->m_pNextFrameWnd)
        if (frame->m_hWnd == pWidget)
            return frame;
    return nullptr;
}

// The frame must therefore have been made with new, and nothing may use it after this call.
void CFrameWnd::PostNcDestroy() { delete this; }

// ---- Creation ------------------------------------------------------------------------

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr || cs.lpszClass[0] == '\0')
        cs.lpszClass = "AfxFrameOrView70s";
    // A frame that adds the document's name to its title also asks for the name to come first.
    if ((cs.style & kFrameAddToTitle) != 0)
        cs.style |= kFramePrefixTitle;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    // The text table answers an empty text for an id it does not hold.
    CString text;
    // Only the part before the first newline becomes the title: "Editor\nDoc" gives "Editor". A
    // missing or empty text leaves m_strTitle as it was.
    if (text.LoadString(nIDResource) && !text.IsEmpty()) {
        const int newline = text.Find('\n');
        m_strTitle = newline >= 0 ? text.Left(newline) : text;
    }
    CREATESTRUCT probe{};
    probe.style = static_cast<LONG>(dwDefaultStyle);
    PreCreateWindow(probe);
    // The resource id travels in the menu name's pointer. It is a number and not an address, so
    // nobody may read it as text; Create just copies it into cs.hMenu.
    return Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd,
                  reinterpret_cast<LPCTSTR>(static_cast<uintptr_t>(nIDResource)), 0, pContext);
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr || m_pWindowWidget == nullptr)
        return FALSE;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Position and size are set before OnCreate runs, because the layout made there measures the
    // client area.
    widget->move(rect.left, rect.top);
    widget->resize(width, height);
    m_strTitle = lpszWindowName;

    CREATESTRUCT cs{};
    cs.lpCreateParams = pContext;
    cs.hwndParent = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.hMenu = reinterpret_cast<HMENU>(const_cast<char*>(lpszMenuName));
    cs.dwExStyle = dwExStyle;
    OnCreate(&cs);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    return OnCreateHelper(cs, static_cast<CCreateContext*>(cs->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    // The order matters: the client view has to exist before RecalcLayout, which places nothing
    // while m_pClientView is null. A failure of the base class or of the client stops the sequence
    // with -1.
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    if (m_pStatusBar != nullptr)
        m_pStatusBar->SetPaneText(0, CString(QCoreApplication::translate("CFrameWnd", "Ready").toUtf8().constData()),
                                  TRUE);
    RecalcLayout(TRUE);
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext)
{
    // A frame without a context or view class is valid and simply has no client view, so this
    // counts as success.
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return TRUE;
    // The context names a view class, so what it makes is a view.
    auto* view = static_cast<CView*>(pContext->m_pNewViewClass->CreateObject());
    if (view == nullptr) {
        LOG(WARNING) << "Warning: Dynamic create of view type " << pContext->m_pNewViewClass->m_lpszClassName
                     << " failed.";
        return FALSE;
    }
    // Stored before Create, so that code running during the view's creation can already find it
    // through the frame.
    m_pClientView = view;
    if (!view->Create(nullptr, nullptr, 0x50800000, CRect(), this, kFrameViewControlId, pContext))
        return FALSE;
    // When the view draws its own client edge, the frame gives up its edge, so that there are not
    // two borders around one area.
    if ((view->GetExStyle() & WS_EX_CLIENTEDGE) != 0)
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return TRUE;
}

void CFrameWnd::OnDestroy() { CWnd::OnDestroy(); }

CScrollBar* CFrameWnd::EnsureScrollBar(DWORD dwStyleBit)
{
    const bool horizontal = dwStyleBit == WS_HSCROLL;
    if (!horizontal && dwStyleBit != WS_VSCROLL)
        return nullptr;
    // A reference to the member itself, so the delete and the assignment below act on the frame's
    // own pointer for that direction.
    CScrollBar*& slot = horizontal ? m_pHorzScrollBar : m_pVertScrollBar;
    // Pointers to the earlier bar that callers kept are invalid from here on. On first use the
    // slot is null and the delete does nothing.
    delete slot;
    slot = new CScrollBar;
    // The 30 by 30 rectangle is provisional; the bar gets its real place at the next RecalcLayout,
    // which the caller has to bring about.
    slot->Create(horizontal ? 0 : 1, CRect(0, 0, 30, 30), this, horizontal ? 1 : 2);
    return slot;
}

CStatusBarMac* CFrameWnd::GetStatusBar(int nPanes)
{
    // nPanes counts only for the call that creates the bar; later calls return the existing bar
    // whatever number they pass.
    if (m_pStatusBar == nullptr) {
        m_pStatusBar = new CStatusBarMac;
        // Set before Create, so the guard already watches the widget when it may be placed in a
        // parent that could delete it.
        m_statusBarGuard = static_cast<QWidget*>(m_pStatusBar);
        m_pStatusBar->Create(this, nPanes);
    }
    return m_pStatusBar;
}

CWnd* CFrameWnd::GetMessageBar()
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr)
        return nullptr;
    // Searches the widget tree by control id instead of returning m_pStatusBar, so it also finds a
    // bar that this frame did not make.
    return GetDescendantWindow(widget, kFrameStatusBarId, TRUE);
}

// ---- Layout ----------------------------------------------------------------------------

FrameLayout ComputeFrameLayout(const CRect& client, bool statusBar, bool vertBar, bool horzBar)
{
    // Cuts each bar off the remaining area in turn, so the order decides who gets the corners. A
    // client of 400 by 300 at the origin with all three bars gives a status bar at (0, 280) of 385
    // by 20, a vertical bar at (385, 0) of 15 by 265, a horizontal bar at (0, 265) of 385 by 15,
    // and a view of 385 by 265.
    FrameLayout layout;
    CRect rest = client;
    if (statusBar) {
        layout.statusBar = CRect(CPoint(0, rest.bottom - 20), CSize(rest.right - 15, 20));
        rest.bottom -= 20;
    }
    if (vertBar) {
        // The bar stops 15 above the bottom even without a horizontal bar: alone in 400 by 300 it
        // is 285 high, while the view keeps the full 300.
        layout.vertBar = CRect(CPoint(rest.right - 15, rest.top), CSize(15, rest.bottom - rest.top - 15));
        rest.right -= 15;
    }
    if (horzBar) {
        layout.horzBar = CRect(CPoint(0, rest.bottom - 15), CSize(rest.right, 15));
        rest.bottom -= 15;
    }
    layout.view = CRect(CPoint(rest.left, rest.top), CSize(rest.right - rest.left, rest.bottom - rest.top));
    return layout;
}

void CFrameWnd::RecalcLayout(BOOL /*bNotify*/)
{
    // The flag is set just around RepositionBars below, so a layout requested from inside that
    // call returns here instead of recursing.
    if (m_bInRecalcLayout)
        return;
    // Without a client view the bars stay where they are too.
    if (m_pClientView != nullptr) {
        CRect client;
        GetClientRect(&client);
        const FrameLayout layout = ComputeFrameLayout(client, m_pStatusBar != nullptr, m_pVertScrollBar != nullptr,
                                                      m_pHorzScrollBar != nullptr);
        if (m_pStatusBar != nullptr)
            m_pStatusBar->MoveWindow(&layout.statusBar, TRUE);
        if (m_pVertScrollBar != nullptr)
            m_pVertScrollBar->MoveWindow(&layout.vertBar, TRUE);
        if (m_pHorzScrollBar != nullptr)
            m_pHorzScrollBar->MoveWindow(&layout.horzBar, TRUE);
        static_cast<CWnd*>(m_pClientView)->MoveWindow(&layout.view, TRUE);
    }
    // The layout has just been done, so a request still waiting for idle time is dropped.
    m_nIdleFlags &= ~(idleNotify | idleLayout);
    m_bInRecalcLayout = TRUE;
    // Only answers the query: no bar of the program is laid out this way.
    RepositionBars(0, 0xFFFF, kFrameViewControlId, reposExtra, &m_rectBorder, nullptr, TRUE);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no useful client area; skipping it keeps the last layout of the view
    // and bars.
    if (type != SIZE_MINIMIZED)
        RecalcLayout(TRUE);
}

// ---- Active objects and activation ---------------------------------------------------------

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Cleared while the old view is told, so GetActiveView answers null during its deactivation.
    m_pViewActive = nullptr;
    if (pViewOld != nullptr) {
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
        // The old view's handler may have activated another view through a nested call. That
        // choice stands, and the outer call must not overwrite it.
        if (m_pViewActive != nullptr)
            return;
    }
    m_pViewActive = pViewNew;
    // bNotify governs the new view alone; the old view has been told in either case.
    if (pViewNew != nullptr && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive != nullptr ? m_pViewActive->m_pDocument : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    QWidget* widget = HandleWidget();
    // With -1 the widget's state decides: hidden becomes a normal show, minimized becomes a
    // restore. Otherwise it stays -1, so ShowWindow is skipped and the frame is only raised.
    if (nCmdShow == -1) {
        if (widget != nullptr && !widget->isVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (widget != nullptr && widget->isMinimized())
            nCmdShow = SW_RESTORE;
    }
    const bool raise = nCmdShow != SW_HIDE && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_MINIMIZE
                       && nCmdShow != SW_SHOWMINNOACTIVE && nCmdShow != SW_SHOWNA;
    if (raise && widget != nullptr)
        widget->raise();
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    // The handle is fetched again, since showing the window can run other code that changes or
    // removes it.
    if (raise && HandleWidget() != nullptr)
        HandleWidget()->raise();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // The client view becomes active without being notified, and only when no view has been chosen
    // yet.
    if (GetActiveView() == nullptr && m_pClientView != nullptr)
        SetActiveView(m_pClientView, FALSE);
    if (bMakeVisible) {
        // Sent before ActivateFrame, so the descendants are reached before this call shows the
        // frame.
        SendMessageToDescendants(kFrameInitialUpdate, 0, 0, TRUE, TRUE);
        int nCmdShow = -1;
        CWinApp* app = AfxGetApp();
        if (app != nullptr && AfxGetMainWnd() == this) {
            // The program's start-up show command is used once, by the main frame. Resetting it to
            // -1 lets ActivateFrame decide by the widget's state from then on.
            nCmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
    }
    if (pDoc != nullptr)
        pDoc->UpdateFrameCounts();
    // Comes after UpdateFrameCounts, because the title contains m_nWindow, which the counting may
    // change.
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CWnd::OnActivate(state, other, minimized);
    // Losing activation leaves the menu bar alone; the next activated frame installs its own.
    if (state == kFrameActive || state == kFrameClickActive) {
        SetMainMenuBar(m_nIDHelp);
    }

    CFrameWnd* top = (GetStyle() & WS_CHILD) != 0 ? this : GetTopLevelFrame();
    if (top == nullptr)
        top = this;
    // On activation this is the frame itself, on deactivation the window that takes over. The top
    // frame stays active only if that window is the top frame.
    CWnd* activated = state != kFrameInactive ? this : other;
    const bool stayActive = activated == top;
    if (stayActive)
        top->m_nFlags |= kFrameStayActive;
    else
        top->m_nFlags &= ~kFrameStayActive;
    // The flag above must be updated first, because OnNcActivate reads it. A top frame that is
    // itself activated passes FALSE here, and OnNcActivate turns that into TRUE by the flag.
    if (!stayActive || !top->IsWindowEnabled() || top == this)
        top->OnNcActivate(FALSE);
    else
        top->OnNcActivate((m_nFlags & kFrameKeepActive) != 0);

    CView* view = GetActiveView();
    // GetActiveFrame returns this frame unless a subclass overrides it, so the second lookup
    // matters just for such subclasses.
    if (view == nullptr) {
        CFrameWnd* active = GetActiveFrame();
        view = active != nullptr ? active->GetActiveView() : nullptr;
    }
    if (view == nullptr)
        return;
    // On deactivation the view gets FALSE and two null views, yet m_pViewActive keeps it for the
    // next activation. A minimized frame skips this call but still reports through
    // OnActivateFrame.
    if (!minimized)
        view->OnActivateView(state != kFrameInactive, state != kFrameInactive ? view : nullptr,
                             state != kFrameInactive ? view : nullptr);
    view->OnActivateFrame(state, this);
}

BOOL CFrameWnd::OnNcActivate(BOOL bActive)
{
    // The order gives a disabled window the last word: it is drawn inactive even when the
    // stay-active flag is set.
    if ((m_nFlags & kFrameStayActive) != 0)
        bActive = TRUE;
    if (!IsWindowEnabled())
        bActive = FALSE;
    return static_cast<BOOL>(DefWindowProc(WM_NCACTIVATE, bActive, 0));
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // TRUE reports the background as done without painting it; the active view is left to fill the
    // area.
    if (m_pViewActive != nullptr)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnSetFocus(CWnd* oldWindow)
{
    // The frame passes keyboard focus on to its active view, so that typing reaches the view.
    if (m_pViewActive != nullptr)
        static_cast<CWnd*>(m_pViewActive)->SetFocus();
    else
        CWnd::OnSetFocus(oldWindow);
}

BOOL CFrameWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    return CWnd::OnSetCursor(window, hitTest, message);
}

void CFrameWnd::OnHScroll(UINT /*code*/, UINT /*position*/, CScrollBar* /*bar*/)
{
    // Forwarding to the active view sends a message, which has no effect here.
}

void CFrameWnd::OnVScroll(UINT /*code*/, UINT /*position*/, CScrollBar* /*bar*/) {}

void CFrameWnd::OnEnterIdle(UINT /*why*/, CWnd* /*who*/) {}

BOOL CFrameWnd::OnQueryNewPalette()
{
    Default();
    return FALSE;
}

void CFrameWnd::OnInitMenu(CMenu* /*pMenu*/) { Default(); }

// ---- Title ---------------------------------------------------------------------------

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & kFrameAddToTitle) == 0)
        return;
    // Without bAddToTitle the name is null, and the title falls back to the base title alone.
    CDocument* document = bAddToTitle ? GetActiveDocument() : nullptr;
    UpdateFrameTitleForDocument(document != nullptr ? static_cast<LPCTSTR>(document->GetTitle()) : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString title;
    const bool named = lpszDocName != nullptr;
    CString number;
    // With base title "App", document "Plan" and window 2, the prefix style gives "Plan:2 - App"
    // and the other "App - Plan:2". The number appears only next to a name. An empty name still
    // counts as a name and keeps the dash; only null leaves it out.
    if (m_nWindow > 0)
        number.Format(":%d", m_nWindow);
    if ((GetStyle() & kFramePrefixTitle) != 0) {
        if (named)
            title = CString(lpszDocName) + number + " - ";
        title += m_strTitle;
    } else {
        title = m_strTitle;
        if (named)
            title += CString(" - ") + lpszDocName + number;
    }
    SetWindowText(title);
}

// ---- Closing -----------------------------------------------------------------------------

void CFrameWnd::OnClose()
{
    // Called before anyone is asked, so it also runs when the close is refused below.
    if (m_lpfnCloseProc != nullptr)
        m_lpfnCloseProc(this);
    CDocument* document = GetActiveDocument();
    if (document != nullptr && !document->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && AfxGetMainWnd() == this) {
        // With an active document CanCloseFrame has already been asked; only without one does the
        // main frame ask about all documents here.
        if (document == nullptr && !app->SaveAllModified())
            return;
        // Past the last chance to refuse. The documents are closed before the event goes on and
        // ExitInstance runs, and this path returns without DestroyWindow.
        app->HideApplication();
        app->CloseAllDocuments(FALSE);
        // The close event goes on to the window, which ends the event loop.
        Default();
        app->ExitInstance();
        return;
    }
    if (document != nullptr && document->m_bAutoDelete) {
        // Looks for a view of the document in another frame; one is enough to keep the document
        // open.
        bool onlyThisFrame = true;
        POSITION pos = document->GetFirstViewPosition();
        while (pos != nullptr) {
            CView* view = document->GetNextView(pos);
            if (view->GetParentFrame() != this) {
                onlyThisFrame = false;
                break;
            }
        }
        // With no other frame left, closing means closing the whole document. The return matters,
        // as the frame must not be touched again after that call.
        if (onlyThisFrame) {
            document->OnCloseDocument();
            return;
        }
        // The document lives on in another frame, so it is told that this frame goes, and just
        // this window is destroyed.
        document->PreCloseFrame(this);
    }
    DestroyWindow();
}

BOOL CFrameWnd::OnQueryEndSession()
{
    CWinApp* app = AfxGetApp();
    // Only the main frame speaks for the documents; other frames agree at once, so the user is not
    // asked once per frame.
    if (app != nullptr && AfxGetMainWnd() == this)
        return app->SaveAllModified();
    return TRUE;
}

void CFrameWnd::OnEndSession(BOOL bEnding)
{
    CWinApp* app = AfxGetApp();
    // Acts just once for the program, in the main frame, and not when the session end was called
    // off.
    if (!bEnding || app == nullptr || AfxGetMainWnd() != this)
        return;
    app->CloseAllDocuments(TRUE);
    app->ExitInstance();
}

} // namespace jx
