// The view: attachment to its document, creation inside its parent's
// widget, activation in its frame and command routing to its document.
#include "Document/CView.h"

#include "AfxMessageBox.h"
#include "CFrameWnd.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/CScrollBar.h"
#include "CPrintInfo.h"
#include "Controls/CSplitterWnd.h"
#include "Document/CCreateContext.h"
#include "Document/CDocument.h"
#include "Document/CPushRoutingView.h"
#include "GDI/CDC.h"
#include "JXQtTaskEvent.h"
#include "WinApi/NotImplemented.h"

#include <QWidget>

namespace jx {

namespace {

// Ties a window to one document and to the frame above it. Create links the view to its parent
// before OnCreate, which adds it to the document named in the creation context; from then on
// OnCmdMsg passes unhandled commands to that document. OnPaint goes through OnPrepareDC before
// drawing, and activation, destruction and the scroll bars find the frame through GetViewFrame. On
// the way out OnDestroy gives up the active place, PostNcDestroy deletes the object and the
// destructor leaves the document.
constexpr UINT kViewInitialUpdate = 0x364;
constexpr UINT kViewSplitCommand = 57653;
constexpr UINT kViewNextPane = 57680;
constexpr UINT kViewPrevPane = 57681;
constexpr UINT kViewPaneFirst = 0xE900;
constexpr UINT kViewPaneLast = 0xE9FF;
constexpr UINT kViewSplitterHorzBar = 0xEA00;
constexpr UINT kViewSplitterVertBar = 0xEA10;
constexpr DWORD kViewBorderStyle = 0x800000;
constexpr DWORD kViewClientEdge = 0x200;
constexpr int kViewNoActivate = 3;
constexpr int kViewNoActivateAndEat = 4;

} // namespace

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_COMMAND_EX(kViewSplitCommand, OnSplitCmd)
    ON_UPDATE_COMMAND_UI(kViewSplitCommand, OnUpdateSplitCmd)
    ON_UPDATE_COMMAND_UI(kViewNextPane, OnUpdateNextPaneMenu)
    ON_COMMAND_EX(kViewNextPane, OnNextPaneCmd)
    ON_UPDATE_COMMAND_UI(kViewPrevPane, OnUpdateNextPaneMenu)
    ON_COMMAND_EX(kViewPrevPane, OnNextPaneCmd)
    ON_MESSAGE_VOID(kViewInitialUpdate, OnInitialUpdate)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    // Derived parts are gone by now, so virtual calls RemoveView makes on this view end in the
    // base versions.
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetViewFrame() const
{
    for (CWnd* window = GetParent(); window != nullptr; window = window->GetParent()) {
        if (window->IsFrameWnd())
            return static_cast<CFrameWnd*>(window);
    }
    return nullptr;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_pDocument == nullptr)
        return FALSE;
    // A named local, so the record lasts through the document's call and the previous routing view
    // returns only after it.
    CPushRoutingView routing(this);
    return m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                   CCreateContext* context)
{
    // Views are not placed by the native view layer of the original platform.
    WarnNotImplemented("JXMacView HIView API", "Source/Mac/MacMFC/Document/View", 1328);
    // The link comes first because OnCreate overrides look up the parent and the view's child id,
    // as CScrollView's does.
    AttachToParent(parent, id);
    CREATESTRUCT cs{context,
                    nullptr,
                    nullptr,
                    parent != nullptr ? parent->GetSafeHwnd() : nullptr,
                    static_cast<int>(rect.bottom - rect.top),
                    static_cast<int>(rect.right - rect.left),
                    static_cast<int>(rect.top),
                    static_cast<int>(rect.left),
                    static_cast<LONG>(style),
                    windowName,
                    className,
                    0};
    OnCreate(&cs);
    return TRUE;
}

void CView::AttachToParent(CWnd* parent, UINT id)
{
    m_pWindowWidget = parent != nullptr ? parent->HandleWidget() : nullptr;
    if (parent != nullptr)
        parent->AddChild(static_cast<int>(id), this);
    m_pParentWnd = parent;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = "AfxFrameOrView70s";
    if ((cs.style & kViewBorderStyle) != 0) {
        cs.dwExStyle |= kViewClientEdge;
        cs.style &= ~static_cast<LONG>(kViewBorderStyle);
    }
    return TRUE;
}

CScrollBar* CView::GetScrollBarCtrl(int bar) const
{
    const auto id = static_cast<UINT>(GetParent() != nullptr ? GetParent()->GetChildID(this) : 0);
    if (auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
        splitter != nullptr && id >= kViewPaneFirst && id <= kViewPaneLast) {
        const UINT pane = id - kViewPaneFirst;
        // A pane number holds the row above its lowest four bits and the column in them. Panes in
        // a column share a horizontal bar, panes in a row a vertical one: 0xE912 is pane 18,
        // column 2 and row 1, with bars 0xEA02 and 0xEA11.
        const UINT barId = bar == SB_HORZ ? (kViewSplitterHorzBar | (pane % 16)) : kViewSplitterVertBar + pane / 16;
        return dynamic_cast<CScrollBar*>(splitter->GetDlgItem(static_cast<int>(barId)));
    }
    CFrameWnd* frame = GetViewFrame();
    if (frame == nullptr)
        return nullptr;
    return bar == SB_HORZ ? frame->m_pHorzScrollBar : frame->m_pVertScrollBar;
}

int CView::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The cast is unchecked: whoever fills lpCreateParams must put a CCreateContext there, or null
    // for a view without a document.
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    if (context != nullptr && context->m_pCurrentDoc != nullptr)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // Done before the base teardown, so that the frame does not keep a view that is going away as
    // its active one.
    CFrameWnd* frame = GetViewFrame();
    if (frame != nullptr && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, TRUE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    // The posted task captures nothing of the view, so it can run after the deletion. No member
    // may be touched after delete this.
    PostTask([] { JXQtActionManager::Instance()->UpdateAllActions(); });
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc, nullptr);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message)
{
    const int result = CWnd::OnMouseActivate(topParent, hitTest, message);
    if (result == kViewNoActivate || result == kViewNoActivateAndEat)
        return result;
    if (CFrameWnd* frame = GetViewFrame())
        frame->SetActiveView(this, TRUE);
    return result;
}

void CView::OnActivateView(BOOL bActivate, CView* /*pActivateView*/, CView* /*pDeactiveView*/)
{
    if (bActivate) {
        CWnd* top = GetTopLevelParent();
        CWnd* active = CWnd::GetActiveWindow();
        // Focus is taken only if the active window is this view's top-level window or its latest
        // popup, so an activation in the background does not pull focus from another window.
        if (top != nullptr && active != nullptr && (active == top || active == top->GetLastActivePopup()))
            SetFocus();
    }
    PostTask([] { JXQtActionManager::Instance()->UpdateAllActions(); });
}

void CView::OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/) { RequestRepaint(); }

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnPrepareDC(CDC* /*pDC*/, CPrintInfo* pInfo)
{
    // A maximum of 0xFFFF means the end is unknown. The print loop then stops after page 1 unless
    // an override sets the flag to TRUE again after this call; with a maximum of 5 it runs on.
    if (pInfo != nullptr)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnPrint(CDC* pDC, CPrintInfo* /*pInfo*/) { OnDraw(pDC); }

void CView::OnFilePrintPreview()
{
    // Print preview is not available here.
    AfxMessageBox(61705, MB_OK);
}

CSplitterWnd* CView::GetParentSplitter(const CWnd* pWnd, BOOL bAnyState)
{
    if (pWnd == nullptr)
        return nullptr;
    auto* splitter = dynamic_cast<CSplitterWnd*>(pWnd->GetParent());
    if (splitter == nullptr || bAnyState)
        return splitter;
    // The walk begins at the splitter itself and goes to the top, so one minimised window on the
    // way is enough.
    for (const CWnd* window = splitter; window != nullptr; window = window->GetParent()) {
        if (window->IsIconic())
            return nullptr;
    }
    return splitter;
}

} // namespace jx
