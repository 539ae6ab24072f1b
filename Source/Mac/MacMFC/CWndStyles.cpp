// Style, placement and the emulated mouse capture of a window.
#include "CWnd.h"

#include "WinApi/WinApiWindows.h"

#include <QWidget>

namespace jx {

namespace {

// The repositioning that ModifyStyle asks for leaves place, size, order and
// activation alone.
constexpr UINT kStyleChangeFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

BOOL ModifyStyleWord(CWnd& window, int index, DWORD remove, DWORD add, UINT flags)
{
    // The index selects the plain or the extended style word. If the change reports FALSE, no
    // repositioning follows.
    if (!jx::ModifyStyleEx(window.m_hWnd, index, remove, add))
        return FALSE;
    // The four zeros are never used as a place or size, because kStyleChangeFlags always adds
    // SWP_NOMOVE and SWP_NOSIZE. Flags of 0 skip the call altogether.
    if (flags != 0)
        jx::SetWindowPos(window.m_hWnd, nullptr, 0, 0, 0, 0, flags | kStyleChangeFlags);
    return TRUE;
}

} // namespace

QWidget* CWnd::HandleWidget() const
{
    // The order matters: special handles and objects already destroyed must be ruled out before
    // isWidgetType dereferences the handle. Callers have to expect null at any time.
    if (IsSpecialHandle(m_hWnd) || m_handleGuard.isNull() || !m_hWnd->isWidgetType())
        return nullptr;
    return static_cast<QWidget*>(m_hWnd);
}

bool CWnd::HandleIsControl() const { return IsControlHandle(m_hWnd) && !IsWindowHandle(m_hWnd); }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)); }

DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    return ModifyStyleWord(*this, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    return ModifyStyleWord(*this, GWL_EXSTYLE, remove, add, flags);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr)
        return FALSE;

    if (HandleIsControl()) {
        QRect geometry = widget->geometry();
        // moveTopLeft keeps the size and setSize keeps the corner, so each flag holds back just
        // its own half of the change.
        if ((flags & SWP_NOMOVE) == 0)
            geometry.moveTopLeft(QPoint(x, y));
        if ((flags & SWP_NOSIZE) == 0)
            geometry.setSize(QSize(cx, cy));
        widget->setGeometry(geometry);
        return TRUE;
    }

    CRect rect;
    jx::GetWindowRect(widget, &rect);
    // The move below places a child in its parent's coordinates, so a child
    // that keeps its place must start from there, not from the screen.
    if (!widget->isWindow())
        rect.MoveToXY(widget->pos().x(), widget->pos().y());
    // When both place and size change, this step sets only the corner and the next one corrects
    // the far edges. From 10, 10, 110, 60 with x 20, y 30, cx 50, cy 40 it gives 20, 30, 110, 60,
    // then 20, 30, 70, 70.
    if ((flags & SWP_NOMOVE) == 0) {
        if ((flags & SWP_NOSIZE) != 0)
            rect.MoveToXY(x, y);
        else
            rect.SetRect(x, y, rect.right, rect.bottom);
    }
    if ((flags & SWP_NOSIZE) == 0)
        rect.SetRect(rect.left, rect.top, rect.left + cx, rect.top + cy);
    jx::MoveWindow(widget, rect);
    if ((flags & SWP_SHOWWINDOW) != 0)
        widget->show();
    // Tested after showing, so hiding wins if both flags are set.
    if ((flags & SWP_HIDEWINDOW) != 0)
        widget->hide();
    // Compared by address: only the wndTop object itself raises the widget.
    if ((flags & SWP_NOZORDER) == 0 && insertAfter == &wndTop)
        widget->raise();
    return TRUE;
}

CWnd* CWnd::SetCapture()
{
    // One pointer is shared by all windows, so taking the capture silently replaces the previous
    // holder, which is returned, or null if there was none.
    CWnd* previous = s_pCapture;
    s_pCapture = this;
    return previous;
}

CWnd* CWnd::GetCapture() { return s_pCapture; }

BOOL CWnd::ReleaseCapture()
{
    // Clears the capture whichever window holds it.
    s_pCapture = nullptr;
    return TRUE;
}

} // namespace jx
