/*
 * Ties a window object to a Qt widget and supplies default answers for its messages. BindHandle
 * stores the object in a property of the widget, and FromHandle reads it back, so either side can
 * be found from the other. CreateEx makes and owns a widget through the CreateWidget hook, while
 * Attach borrows an existing one. TearDown ends both cases and schedules only owned widgets for
 * deletion. As Qt may delete a widget first, m_handleGuard is checked before the raw m_hWnd is
 * used in teardown. Most handlers just call Default, which reports the message as unhandled.
 */
#include "CWnd.h"

#include "AfxState.h"
#include "CCursor.h"
#include "CException.h"
#include "CFrameWnd.h"
#include "CWndMessageLayer.h"
#include "GDI/CDC.h"
#include "ControlID.h"
#include "WinApi/WinApiCursors.h"
#include "WinApi/WinApiWindows.h"

#include <QVariant>
#include <QWidget>

#include <cstdio>

namespace jx {

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// BindHandle, UnbindHandle and FromHandle must use the same key, or bound windows can no longer be
// found.
const char* const kBindingProperty = "CWnd";


} // namespace

CWnd* CWnd::s_pCapture = nullptr;

CWnd::CWnd() { AfxInstallWindowLayer(); }

// A special handle is kept as a value but not bound, since it does not stand for a widget that
// could hold the property.
CWnd::CWnd(HWND handle) : m_hWnd(handle)
{
    AfxInstallWindowLayer();
    if (!IsSpecialHandle(handle))
        BindHandle();
}

CWnd::~CWnd()
{
    // Virtual calls made from here reach CWnd's own hooks, because the derived part is already
    // gone. A class that needs its OnDestroy or OnUnbind override must call DestroyWindow before
    // this destructor runs. TearDown leaves m_pParentWnd set for the step below.
    if (m_hWnd != nullptr && !IsPlaceholder())
        TearDown();
    // A temporary is only ever deleted by the window that made it, which has
    // already dropped it from its map; its parent link may be stale.
    if (m_pParentWnd != nullptr && !m_bTemporary)
        m_pParentWnd->RemoveChild(this);
    // TearDown does this too, but it is skipped for an object without a real handle.
    DestroyChildren();
    DeleteTimers();
    ReleaseEventFilters();
    delete m_pMeasureDC;
    if (s_pCapture == this)
        s_pCapture = nullptr;
}

bool CWnd::IsPlaceholder() const { return IsSpecialHandle(m_hWnd); }

// ---- Binding ------------------------------------------------------------------

CWnd* CWnd::FromHandle(HWND handle)
{
    // Special handles are not objects, so this test must come before the property is read through
    // the pointer.
    if (IsSpecialHandle(handle))
        return nullptr;
    const QVariant value = handle->property(kBindingProperty);
    if (!value.isValid())
        return nullptr;
    if (value.metaType() == QMetaType::fromType<CWnd*>())
        return value.value<CWnd*>();
    // A value stored under another type is converted on a copy, because convert() changes the
    // variant in place.
    QVariant converted = value;
    if (!converted.convert(QMetaType::fromType<CWnd*>()))
        return nullptr;
    return converted.value<CWnd*>();
}

BOOL CWnd::BindHandle()
{
    if (IsSpecialHandle(m_hWnd))
        return FALSE;
    // Binding replaces whatever window the widget named before; UnbindHandle allows for that by
    // comparing with FromHandle.
    m_hWnd->setProperty(kBindingProperty, QVariant::fromValue(this));
    // The guard turns null when Qt deletes the widget, whereas m_hWnd would go on holding the old
    // address.
    m_handleGuard = m_hWnd;
    return TRUE;
}

// The order of the tests matters: FromHandle reads through the raw handle, so the guard has to be
// checked first.
void CWnd::UnbindHandle()
{
    // The object may already be gone (Qt deletes the widgets of forms), and
    // another window may have bound it since: then there is nothing to undo.
    if (IsSpecialHandle(m_hWnd) || m_handleGuard.isNull() || FromHandle(m_hWnd) != this)
        return;
    // Setting an invalid QVariant removes the dynamic property, so FromHandle then finds no
    // window.
    if (IsWindow(m_hWnd))
        m_hWnd->setProperty(kBindingProperty, QVariant());
}

BOOL CWnd::Attach(HWND handle)
{
    if (IsSpecialHandle(handle))
        return FALSE;
    // m_bOwnsWidget is not set here, so a widget that was merely attached survives DestroyWindow.
    m_hWnd = handle;
    BindHandle();
    // The parent is found only if its own widget is bound; otherwise the link is null, and
    // SubclassDlgItem fills it in.
    m_pParentWnd = FromHandle(jx::GetParent(handle));
    m_pWindowWidget = AsWidget(handle);
    // For an attached control both widget pointers name the control itself. After CreateEx,
    // m_pWindowWidget names the parent's widget instead.
    m_pControlWidget = IsControlHandle(handle) ? AsWidget(handle) : nullptr;
    return TRUE;
}

HWND CWnd::Detach()
{
    // This must run while m_hWnd and the guard are still set, as it uses both. The OnUnbind hook
    // follows even when there is no handle.
    UnbindHandle();
    OnUnbind();
    if (m_hWnd == nullptr)
        return nullptr;
    HWND old = m_hWnd;
    // The second argument tells whether the widget is still alive, so the guard is read before it
    // is cleared.
    ReleaseEventFilter(old, !m_handleGuard.isNull());
    m_hWnd = nullptr;
    m_handleGuard = nullptr;
    m_pControlWidget = nullptr;
    m_pWindowWidget = nullptr;
    return old;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (parent == nullptr)
        return FALSE;
    HWND item = jx::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    if (item == nullptr || !Attach(item))
        return FALSE;
    // The hook can already use the handle, but m_pParentWnd may still be null at this point.
    PreSubclassWindow();
    if (m_pParentWnd == nullptr)
        m_pParentWnd = parent;
    // The child is registered with the parent Attach found, which can be a bound window nested
    // inside the one passed in.
    m_pParentWnd->AddChild(static_cast<int>(id), this);
    return TRUE;
}

// ---- Hooks ----------------------------------------------------------------------

void CWnd::PreSubclassWindow() {}

void CWnd::OnUnbind() {}

void CWnd::Default() { SetMessageHandled(FALSE); }

void CWnd::ConnectSignals()
{
    // Wiring is only raised to 1, so a larger value and repeated calls are left alone. Without a
    // handle there is nothing to connect.
    if (m_hWnd != nullptr && m_nWiring <= 0)
        m_nWiring = 1;
}

void CWnd::SetCursor(CCursor* cursor)
{
    QWidget* widget = HandleWidget();
    if (cursor != nullptr && widget != nullptr)
        cursor->Apply(widget);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // The walk begins at the parent, so a frame does not find itself. The cast relies on
    // IsFrameWnd being TRUE for CFrameWnd classes alone.
    for (CWnd* window = m_pParentWnd; window != nullptr; window = window->m_pParentWnd) {
        if (window->IsFrameWnd())
            return static_cast<CFrameWnd*>(window);
    }
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    // A window without a parent gives null, not itself. For a view in a child frame in a main
    // window the result is the main window.
    CWnd* top = m_pParentWnd;
    while (top != nullptr && top->m_pParentWnd != nullptr)
        top = top->m_pParentWnd;
    return top;
}

// ---- Creation and destruction -----------------------------------------------------

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext* context)
{
    // The rectangle becomes a position and a size: left 10 and right 110 give x 10 and width 100.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr, id, context);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr, id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parentHandle, UINT id, LPVOID param)
{
    // The values follow the member order of CREATESTRUCT, so cy comes before cx and y before x.
    // The id travels in the menu member, as Windows does for child windows.
    CREATESTRUCT cs{param,
                    nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                    parentHandle,
                    cy,
                    cx,
                    y,
                    x,
                    static_cast<LONG>(style),
                    windowName,
                    className,
                    exStyle};
    if (!PreCreateWindow(cs)) {
        // An override may delete the object here, so no member is touched afterwards.
        PostNcDestroy();
        return FALSE;
    }

    QWidget* parentWidget = nullptr;
    // A parent that is not itself a window is replaced by the MDI subwindow around it.
    if (!IsSpecialHandle(parentHandle))
        parentWidget = IsWindowHandle(parentHandle) ? AsWidget(parentHandle)
                                                    : GetEnclosingMdiSubWindow(AsWidget(parentHandle));

    const RECT rect{x, y, x + cx, y + cy};
    // The hook must return TRUE and set m_pControlWidget or m_pWindowWidget. CWnd's own version
    // returns FALSE, so a class that is to be created has to override it.
    if (!CreateWidget(parentWidget, rect, style, windowName, id))
        return FALSE;
    if (m_pControlWidget == nullptr && m_pWindowWidget == nullptr)
        return FALSE;

    // The kind is remembered in a local because the failure path needs it to choose which widget
    // to delete.
    const bool isControl = m_pControlWidget != nullptr;
    m_bOwnsWidget = TRUE;
    try {
        if (isControl) {
            StoreControlID(m_pControlWidget, ControlID{static_cast<int>(id), m_nKindTag});
            m_hWnd = m_pControlWidget;
            BindHandle();
            // A control's handle is its own widget, so this member is free to name the parent's.
            m_pWindowWidget = parentWidget;
        } else {
            m_hWnd = m_pWindowWidget;
            BindHandle();
        }
        SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
        m_pParentWnd = FromHandle(parentHandle);
        // The link is made before OnCreate, so the handler can already reach its parent; the
        // failure path removes it.
        if (m_pParentWnd != nullptr)
            m_pParentWnd->AddChild(static_cast<int>(id), this);

        if (isControl)
            ConnectSignals();
        // OnCreate returns 0 to accept the window; any other value leads to the undo below.
        bool created = OnCreate(&cs) == 0;
        if (created) {
            CRect client;
            GetClientRect(&client);
            // The handler learns the real client size once before the window is shown, so it can
            // lay out its contents first.
            OnSize(0, client.Width(), client.Height());
            if (!IsWindow(m_hWnd))
                std::printf("CWnd::ShowWindow() : not a window\n");
            if ((style & WS_VISIBLE) != 0)
                ShowWidget(m_hWnd);
            else
                HideWidget(m_hWnd);
            return TRUE;
        }
    } catch (CException* e) {
        // An exception counts as a refused creation. It is deleted here and the caller sees only
        // FALSE.
        e->Delete();
    }

    // Undo the creation: the widget goes, the object is left unbound.
    QWidget* widget = isControl ? m_pControlWidget : m_pWindowWidget;
    // Unbinding comes first because it needs m_hWnd and the guard, which are cleared below.
    // PostNcDestroy is not called on this path, unlike after a refusal by PreCreateWindow.
    UnbindHandle();
    if (m_pParentWnd != nullptr)
        m_pParentWnd->RemoveChild(this);
    widget->deleteLater();
    m_bOwnsWidget = FALSE;
    m_pControlWidget = nullptr;
    m_pWindowWidget = nullptr;
    m_pParentWnd = nullptr;
    m_hWnd = nullptr;
    m_handleGuard = nullptr;
    return FALSE;
}

BOOL CWnd::TearDown()
{
    // Both hooks run while the handle is still set. Detach calls OnUnbind again, so overrides must
    // tolerate a second call.
    OnUnbind();
    OnDestroy();
    BOOL scheduled = FALSE;
    if (m_bOwnsWidget && !m_handleGuard.isNull()) {
        // Deletion is deferred to the event loop, because this may run inside one of the widget's
        // own event handlers.
        m_hWnd->deleteLater();
        scheduled = TRUE;
    }
    // Clearing the flag keeps a later TearDown from scheduling the same widget again.
    m_bOwnsWidget = FALSE;
    DestroyChildren();
    Detach();
    // FALSE means no deletion was scheduled, as for a borrowed widget; the object is detached all
    // the same.
    return scheduled;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    return TearDown();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) { return TRUE; }

void CWnd::CalcWindowRect(LPRECT /*rect*/, UINT /*adjust*/) {}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    const QWidget* widget = HandleWidget();
    *rect = widget != nullptr ? RECT{0, 0, widget->width(), widget->height()} : RECT{0, 0, 0, 0};
}

void CWnd::RequestRepaintRect(const RECT& rect)
{
    // QRect takes a width and height, not the right and bottom edges a RECT holds.
    if (QWidget* widget = HandleWidget())
        widget->update(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

void CWnd::RequestRepaint()
{
    if (QWidget* widget = HandleWidget())
        widget->update();
}

CScrollBar* CWnd::GetScrollBarCtrl(int /*bar*/) const { return nullptr; }

BOOL CWnd::ContinueModal() { return (m_nFlags & kModalLoop) != 0; }

void CWnd::EndModalLoop(int result)
{
    // The result is stored before the flag goes, so it is ready when ContinueModal first answers
    // FALSE. Nothing is closed here.
    m_nModalResult = result;
    m_nFlags &= ~kModalLoop;
}

BOOL CWnd::CreateWidget(QWidget* /*parentWidget*/, const RECT& /*rect*/, DWORD /*style*/, LPCSTR /*windowName*/,
                        UINT /*id*/)
{
    return FALSE;
}

// ---- Message handlers ------------------------------------------------------------

LRESULT CWnd::OnActivateTopLevel(WPARAM, LPARAM) { return 0; }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // Created windows reach this hook through here, so an OnCreate override that skips the base
    // version skips it too.
    PreSubclassWindow();
    Default();
    return 0;
}

void CWnd::OnDestroy() { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) {}
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() {}
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }

void CWnd::OnNcDestroy()
{
    // Nothing may keep pointing at a window that is going away.
    if (AfxGetModuleState()->m_pMainWnd == this)
        AfxGetModuleState()->m_pMainWnd = nullptr;
    // The handle is released before PostNcDestroy because an override may delete the object there.
    Detach();
    PostNcDestroy();
}

// Inside the client area or nowhere: windows have no non-client parts here.
LRESULT CWnd::OnNcHitTest(CPoint point)
{
    if (m_pControlWidget == nullptr || m_handleGuard.isNull())
        return HTNOWHERE;
    CRect client;
    GetClientRect(&client);
    // The point is in screen coordinates, so the client rectangle is moved there. PtInRect leaves
    // out the right and bottom edges: a control 100 wide at x 50 is hit from 50 to 149.
    const QPoint topLeft = m_pControlWidget->mapToGlobal(QPoint(0, 0));
    client.OffsetRect(topLeft.x(), topLeft.y());
    return client.PtInRect(point) ? HTCLIENT : HTNOWHERE;
}

void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
// A scroll bar control handles its own scrolling.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    if (bar == nullptr)
        Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* bar)
{
    // A null bar means the window's own scrolling, which is passed on as unhandled.
    if (bar == nullptr)
        Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }

int CWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    Default();
    return 0;
}

void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }

BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    Default();
    return FALSE;
}

void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }

// The parent decides first; the bottom edge shows the vertical-resize cursor.
BOOL CWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // Each CWnd parent asks its own parent first, so the outermost window that answers TRUE wins.
    if (m_pParentWnd != nullptr && m_pParentWnd->OnSetCursor(window, hitTest, message))
        return TRUE;
    if (static_cast<int>(hitTest) != HTBOTTOM)
        return FALSE;
    SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
    return TRUE;
}

void CWnd::OnTimer(UINT_PTR) { Default(); }

BOOL CWnd::OnNcCreate(LPCREATESTRUCT)
{
    Default();
    return FALSE;
}
void CWnd::OnCancelMode() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    Default();
    return FALSE;
}
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
BOOL CWnd::OnQueryEndSession()
{
    Default();
    return FALSE;
}
BOOL CWnd::OnQueryNewPalette()
{
    Default();
    return FALSE;
}
BOOL CWnd::OnNcActivate(BOOL)
{
    Default();
    return FALSE;
}
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*)
{
    Default();
    return 0;
}
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    Default();
    return nullptr;
}

LRESULT CWnd::OnNTCtlColor(WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnDisplayChange(WPARAM, LPARAM) { return 0; }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) {}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT item)
{
    // A control with a window object measures its own items (reflection).
    QWidget* widget = HandleWidget();
    // A menu item has no control behind it, so its id is not looked up among the descendants.
    if (item != nullptr && item->CtlType != ODT_MENU && widget != nullptr &&
        GetDescendantWindow(widget, static_cast<int>(item->CtlID), TRUE) != nullptr)
        return;
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT)
{
    Default();
    return 0;
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT) { Default(); }

// With a list box the list does what it would do by itself (-1).
int CWnd::OnCharToItem(UINT, CListBox* listBox, UINT)
{
    if (listBox != nullptr)
        return -1;
    Default();
    return 0;
}

int CWnd::OnVKeyToItem(UINT, CListBox* listBox, UINT)
{
    // As in OnCharToItem, -1 leaves the key to the list box.
    if (listBox != nullptr)
        return -1;
    Default();
    return 0;
}

void CWnd::OnDraw(CDC*) {}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

// A missing owner is replaced by the main window, which may itself be null.
CWnd* CWnd::GetSafeOwner(CWnd* window) { return window != nullptr ? window : AfxGetMainWnd(); }

void CWnd::DoDataExchange(CDataExchange*) {}
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::PostNcDestroy() {}
BOOL CWnd::IsFrameWnd() const { return FALSE; }

void CWnd::OnFinalRelease()
{
    // Without a handle there is no window to destroy, so PostNcDestroy is called directly to let a
    // class do its final cleanup.
    if (m_hWnd != nullptr)
        DestroyWindow();
    else
        PostNcDestroy();
}

} // namespace jx
