// The document window's frame: a QMdiSubWindow holding the MDI widget, with
// the MDI pieces of creation, activation, title and destruction.
#include "CMDIChildWnd.h"

#include "AfxState.h"
#include "CMDIFrameWnd.h"
#include "Controls/JXQtMdiArea.h"
#include "Document/CCreateContext.h"
#include "Document/CDocTemplate.h"
#include "Document/CDocument.h"
#include "Document/CView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPointer>

namespace jx {

namespace {

// Window titles are kept within the size of the original title buffer.
constexpr int kMdiChildTitleLimit = 515;

// Tears the view down in a fixed order. OnNcDestroy comes last because the view may not outlive
// it, so the caller must do nothing with its pointer afterwards except clear it.
void MdiChildDestroyView(CView* view)
{
    view->OnDestroy();
    view->DestroyWindow();
    view->OnNcDestroy();
}

} // namespace

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MOUSEACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_MDIACTIVATE()
    ON_WM_SIZE()
    ON_WM_NCCREATE()
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() = default;

// Null when there is no main window or it is of another class, so each caller tests the result
// before using it.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() { return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); }

// ---- Creation ----------------------------------------------------------------------------

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    // The frame shares its template's menu and accelerator table.
    if (auto* docTemplate =
            dynamic_cast<CMultiDocTemplate*>(pContext != nullptr ? pContext->m_pNewDocTemplate : nullptr)) {
        // Both handles keep their earlier values when there is no context or when its template is
        // not a CMultiDocTemplate.
        m_hMenuShared = docTemplate->m_hMenuShared;
        m_hAccelTable = docTemplate->m_hAccelTable;
    }
    CString title;
    title.LoadString(nIDResource);
    // A resource text such as "Drawing\nDraw\nFiles" gives the title "Drawing"; a text without a
    // newline is used whole.
    const int newline = title.Find('\n');
    if (newline >= 0)
        title = title.Left(newline);
    dwDefaultStyle |= WS_CHILD;
    // A scratch record with nothing but the style filled in. Whatever PreCreateWindow answers or
    // changes here is dropped, and Create calls it again with the full record, so an override runs
    // twice for each LoadFrame that reaches that point.
    CREATESTRUCT probe{};
    probe.style = static_cast<LONG>(dwDefaultStyle);
    PreCreateWindow(probe);
    // A parent of another class turns into null in the cast, and Create then falls back to the
    // main window.
    return Create(nullptr, title, dwDefaultStyle, rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (pParentWnd == nullptr)
        pParentWnd = GetMDIFrame();
    if (pParentWnd == nullptr)
        return FALSE;
    pParentWnd->RecalcLayout(TRUE);

    CREATESTRUCT cs{};
    cs.lpCreateParams = pContext;
    cs.hwndParent = pParentWnd->GetSafeHwnd();
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    // PostNcDestroy deletes this frame, so after a refusal the caller must not touch it. The
    // earlier FALSE, for a missing parent, leaves the frame alive.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Compares the record with the rectangle asked for, to see whether PreCreateWindow changed it.
    // With left 10 and right 210 the width goes in as 200: if it comes back as 200 the flag stays
    // FALSE, if as 300 it becomes TRUE and ArrangeSubWindows keeps the window out of the
    // arrangement.
    m_bPlacesItself = cs.x != rect.left || cs.y != rect.top || cs.cx != rect.right - rect.left
                      || cs.cy != rect.bottom - rect.top;

    auto* content = new JXQtMdiWidget;
    content->m_dWidthFraction = 0.8;
    content->m_dHeightFraction = 0.8;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* subWindow = new QMdiSubWindow;
    subWindow->setWidget(content);
    // Qt deletes the sub-window once a close is accepted. OnCreate filters the Close event so that
    // the frame gets to see it first.
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    // The handle and widget must be in place before BindHandle, which takes no argument, and
    // before OnCreate, whose handlers reach the window through them.
    m_hWnd = subWindow;
    m_pWindowWidget = subWindow;
    BindHandle();
    m_bOwnsWidget = TRUE;

    MDICREATESTRUCT mdi;
    mdi.szClass = cs.lpszClass;
    mdi.szTitle = cs.lpszName;
    mdi.x = cs.x;
    mdi.y = cs.y;
    mdi.cx = cs.cx;
    mdi.cy = cs.cy;
    // The maximize and visible bits are left out of the MDI record only; cs.style still carries
    // them.
    mdi.style = static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE);
    mdi.lParam = reinterpret_cast<LPARAM>(pContext);
    // From here the creation parameter is the MDI record, with the context one level deeper in its
    // lParam. PreCreateWindow above still saw the context itself. The record is a local, so
    // nothing may keep its address after OnCreate.
    cs.lpCreateParams = &mdi;
    m_strTitle = lpszWindowName;
    OnCreate(&cs);

    // Where PreCreateWindow placed the window.
    MoveWindow(cs.x, cs.y, cs.cx, cs.cy);
    return TRUE;
}

// Undoes the nesting made by Create. The creation parameter must be null or point to an
// MDICREATESTRUCT, because the cast cannot detect a context passed directly.
int CMDIChildWnd::OnCreate(LPCREATESTRUCT cs)
{
    FilterQtEvents({QEvent::Close});
    const auto* mdi = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams);
    return OnCreateHelper(cs, mdi != nullptr ? reinterpret_cast<CCreateContext*>(mdi->lParam) : nullptr);
}

void CMDIChildWnd::OnDestroy() { CWnd::OnDestroy(); }

// ---- Activation and size ---------------------------------------------------------------------

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    // Taken before the base class shows or hides the window, so that the code below reacts to a
    // real change only.
    const bool wasVisible = (GetStyle() & WS_VISIBLE) != 0;
    // With no explicit command, a new frame opens maximized if the active child is maximized, even
    // when its own style does not ask for it. If no case fits, -1 goes on to the base class.
    if (nCmdShow == -1) {
        BOOL maximized = FALSE;
        CMDIFrameWnd* main = GetMDIFrame();
        const bool activeMaximized = main != nullptr && main->MDIGetActive(&maximized) != nullptr && maximized;
        if (activeMaximized || (GetStyle() & WS_MAXIMIZE) != 0)
            nCmdShow = SW_SHOWMAXIMIZED;
        else if ((GetStyle() & WS_MINIMIZE) != 0)
            nCmdShow = SW_SHOWMINIMIZED;
    }
    CFrameWnd::ActivateFrame(nCmdShow);

    const bool visible = (GetStyle() & WS_VISIBLE) != 0;
    if (visible == wasVisible)
        return;
    if (visible) {
        if (m_bPseudoInactive)
            OnMDIActivate(TRUE, this, nullptr);
        return;
    }
    CMDIFrameWnd* main = GetMDIFrame();
    // Nothing activates the next window here: the hidden frame stays active.
    if (main != nullptr && main->MDIGetActive() == this) {
        // OnMDIActivate clears m_bPseudoInactive first thing, so the flag has to be set after this
        // call. It makes the next showing run the activation by hand.
        OnMDIActivate(FALSE, nullptr, this);
        m_bPseudoInactive = TRUE;
    }
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* /*pDeactivateWnd*/)
{
    m_bPseudoInactive = FALSE;
    CView* view = GetActiveView();
    if (!bActivate && view != nullptr)
        view->OnActivateView(FALSE, view, view);
    // Deactivation without a successor, as when ActivateFrame hides the active frame, passes
    // FALSE: the main title is refreshed and this window's own title is left alone.
    OnUpdateFrameTitle(bActivate || pActivateWnd != nullptr);
    CWnd* main = AfxGetMainWnd();
    // The view is activated only while the main window is the active one; otherwise just the title
    // and menu are updated.
    if (bActivate && view != nullptr && main != nullptr && CWnd::GetActiveWindow() == main)
        view->OnActivateView(TRUE, view, view);
    OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
}

int CMDIChildWnd::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message)
{
    return CWnd::OnMouseActivate(topParent, hitTest, message);
}

void CMDIChildWnd::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    // The main title depends on whether the active child is maximized, and a size change may have
    // switched that.
    if (CMDIFrameWnd* main = GetMDIFrame())
        main->OnUpdateFrameTitle(TRUE);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* /*msg*/)
{
    // No drop-downs to cancel and no accelerator table to translate here.
    return FALSE;
}

CWnd* CMDIChildWnd::GetMessageBar()
{
    CMDIFrameWnd* main = GetMDIFrame();
    return main != nullptr ? main->GetMessageBar() : nullptr;
}

// ---- Title ----------------------------------------------------------------------------------

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (CMDIFrameWnd* main = GetMDIFrame())
        main->OnUpdateFrameTitle(bAddToTitle);
    if (!bAddToTitle)
        return;
    CDocument* document = GetActiveDocument();
    CString text = document != nullptr ? document->GetTitle() : m_strTitle;
    if (text.GetLength() > kMdiChildTitleLimit)
        text = text.Left(kMdiChildTitleLimit);
    // The window number is added whole or not at all. With ":2", a title of 513 characters becomes
    // 515 and fits, while one of 514 would reach 516 and stays without the number.
    if (m_nWindow > 0) {
        CString number;
        number.Format(":%d", m_nWindow);
        if (text.GetLength() + number.GetLength() <= kMdiChildTitleLimit)
            text += number;
    }
    if (QWidget* widget = HandleWidget())
        widget->setWindowTitle(QString::fromUtf8(static_cast<const char*>(text)));
}

// ---- Destruction ----------------------------------------------------------------------------

BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    CWnd* main = AfxGetMainWnd();
    // Becomes null by itself if the main window's widget is deleted during the teardown. The main
    // frame is then looked up again from the widget, not through the older pointer.
    QPointer<QWidget> mainWidget(main != nullptr ? main->HandleWidget() : nullptr);
    MDIDestroy();
    // This frame is gone now.
    if (mainWidget != nullptr)
        if (auto* mainFrame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(mainWidget)))
            mainFrame->OnUpdateFrameTitle(TRUE);
    return TRUE;
}

// Goes from the inside out: the view, the frame's own OnDestroy, the widget, and last the frame
// object. Callers must not use any member after it returns.
BOOL CMDIChildWnd::MDIDestroy()
{
    if (m_pClientView != nullptr)
        MdiChildDestroyView(m_pClientView);
    m_pClientView = nullptr;
    OnDestroy();
    // Deletion waits for the event loop, so a destroy started from one of the sub-window's own
    // events does not delete the object whose handler is still running.
    if (QWidget* subWindow = HandleWidget())
        subWindow->deleteLater();
    // The pending deletion now has charge of the widget, so the rest of the teardown must not
    // delete it a second time.
    m_bOwnsWidget = FALSE;
    // Ends with PostNcDestroy, which deletes this frame.
    OnNcDestroy();
    return TRUE;
}

} // namespace jx
