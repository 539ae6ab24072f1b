// The form view: a scroll view of controls that remembers the control that
// had the focus.
#include "Document/CFormView.h"

#include "CFrameWnd.h"

#include <QApplication>
#include <QWidget>

namespace jx {

namespace {

// Builds a form view inside its parent and tracks which control had the focus. Create fills a
// CREATESTRUCT, lets PreCreateWindow change or refuse it, attaches the view and then applies
// style, size and visibility. The activation handlers record the focus widget while it lies inside
// the form, and PreTranslateMessage offers input to the view, its frames and finally the form's
// controls.
constexpr DWORD kFormDefaultStyle = 0x50800000;   // child, visible, border
constexpr DWORD kFormBorderAndCaption = 0xC00000;
constexpr DWORD kFormClientEdge = 0x200;
constexpr DWORD kFormVisible = 0x10000000;

} // namespace

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_WM_SETFOCUS()
    ON_WM_CREATE()
END_MESSAGE_MAP()

CFormView::CFormView(UINT nIDTemplate)
    : m_lpszTemplateName(reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(nIDTemplate & 0xFFFF)))
{
}

CFormView::~CFormView() = default;

BOOL CFormView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       CCreateContext* context)
{
    m_pCreateContext = context;
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(style != 0 ? style : kFormDefaultStyle);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.hwndParent = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    // A refusal comes before the view is attached, so only the context pointer has to be cleared.
    if (!PreCreateWindow(cs)) {
        m_pCreateContext = nullptr;
        return FALSE;
    }
    AttachToParent(parent, id);
    cs.lpCreateParams = m_pCreateContext;
    OnCreate(&cs);
    m_pCreateContext = nullptr;

    // Only the border and caption bits are passed on: the default 0x50800000 leaves 0x800000, the
    // border.
    ModifyStyle(0, static_cast<DWORD>(cs.style) & kFormBorderAndCaption);
    ModifyStyleEx(0, cs.dwExStyle & kFormClientEdge);
    SetDlgCtrlID(static_cast<int>(id));
    SetScrollSizes(1, CSize(rect.right - rect.left, rect.bottom - rect.top));
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Style 0 stands for the default, which includes the visible bit, so it shows the view too.
    if (style == 0 || (style & kFormVisible) != 0)
        ShowWindow(SW_NORMAL);
    return TRUE;
}

int CFormView::OnCreate(LPCREATESTRUCT cs) { return CScrollView::OnCreate(cs); }

void CFormView::OnInitialUpdate()
{
    // The controls receive their values before the views' first update.
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

namespace {

bool FormViewHoldsFocus(QWidget* form)
{
    QWidget* focus = QApplication::focusWidget();
    // Qt counts only widgets within the same window, so focus in a separate dialog does not
    // qualify.
    return form != nullptr && focus != nullptr && form->isAncestorOf(focus);
}

} // namespace

void CFormView::OnActivateFrame(UINT nState, CFrameWnd* /*pFrameWnd*/)
{
    // State 0 is deactivation, the last chance to note the control before the focus moves
    // elsewhere.
    if (nState == 0 && FormViewHoldsFocus(HandleWidget()))
        m_pFocusWidget = QApplication::focusWidget();
}

void CFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (FormViewHoldsFocus(HandleWidget())) {
        m_pFocusWidget = QApplication::focusWidget();
        // CView's activation is skipped so that it cannot disturb a control that already has the
        // focus.
        return;
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

BOOL CFormView::PreTranslateMessage(MSG* msg)
{
    if (CView::PreTranslateMessage(msg))
        return TRUE;
    CFrameWnd* top = GetTopLevelFrame();
    // In help mode neither the frames nor the form's controls translate the message.
    if (top != nullptr && top->m_bHelpMode)
        return FALSE;
    // Frames are asked from the inside out, ahead of the form's own input handling, so their
    // shortcuts win over the controls' keys.
    for (CFrameWnd* frame = GetViewFrame(); frame != nullptr; frame = frame->GetParentFrame()) {
        if (frame->PreTranslateMessage(msg))
            return TRUE;
    }
    return !m_children.empty() ? PreTranslateInput(msg) : FALSE;
}

} // namespace jx
