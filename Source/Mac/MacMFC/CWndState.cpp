// Showing, enabling, repainting and focus of a window's widget.
#include "CWnd.h"

#include "WinApi/WinApiWindows.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace jx {

namespace {


} // namespace

// TRUE means that the command was recognised and carried out. It does not tell whether the window
// was visible before, as the Win32 function of this name does.
BOOL CWnd::ShowWindow(int cmdShow)
{
    QWidget* widget = HandleWidget();
    // This is only a diagnostic; the null test that follows decides whether the call ends here.
    if (widget == nullptr || !IsWindow(widget))
        std::printf("CWnd::ShowWindow() : not a window\n");
    if (widget == nullptr)
        return FALSE;

    // Controls need their own switch because the same command acts differently on them: SW_RESTORE
    // gives a control the focus, but moves and activates a window.
    if (HandleIsControl()) {
        // Controls cannot be minimised or maximised; the "no activate"
        // forms take the focus away instead.
        switch (cmdShow) {
        case SW_HIDE:
            widget->hide();
            return TRUE;
        case SW_SHOWNORMAL:
        case SW_SHOW:
            widget->show();
            return TRUE;
        case SW_SHOWNOACTIVATE:
        case SW_SHOWNA:
            widget->show();
            widget->clearFocus();
            return TRUE;
        case SW_SHOWMINNOACTIVE:
            widget->clearFocus();
            return TRUE;
        case SW_RESTORE:
            widget->setFocus();
            return TRUE;
        default:
            return FALSE;
        }
    }

    switch (cmdShow) {
    case SW_HIDE:
        widget->hide();
        return TRUE;
    case SW_SHOWNORMAL:
    case SW_SHOW:
        widget->show();
        return TRUE;
    case SW_SHOWMINIMIZED:
        widget->show();
        widget->showMinimized();
        return TRUE;
    case SW_SHOWMAXIMIZED:
        // The rectangle must be read before maximising; afterwards it would be the maximised one,
        // and SW_RESTORE would have no smaller place to return to.
        GetWindowRect(&m_rectRestore);
        widget->showMaximized();
        return TRUE;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        widget->show();
        widget->activateWindow();
        return TRUE;
    case SW_MINIMIZE:
        widget->showMinimized();
        return TRUE;
    case SW_SHOWMINNOACTIVE:
        widget->activateWindow();
        return TRUE;
    case SW_RESTORE:
        // Without a rectangle saved by maximising there is nothing to go
        // back to; moving to the empty one would shrink the window to nothing.
        if (!m_rectRestore.IsRectEmpty())
            MoveWindow(&m_rectRestore);
        widget->activateWindow();
        return TRUE;
    default:
        return FALSE;
    }
}

void CWnd::Invalidate(BOOL /*erase*/)
{
    if (HandleWidget() != nullptr && IsWindow(m_hWnd))
        RequestRepaint();
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL /*erase*/)
{
    // A null rectangle stands for the whole window.
    if (rect == nullptr)
        RequestRepaint();
    else
        RequestRepaintRect(*rect);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags)
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr)
        return FALSE;
    // A call without RDW_INVALIDATE has nothing to repaint and still counts as a success.
    if (region != nullptr || (flags & RDW_INVALIDATE) == 0)
        return TRUE;
    // With RDW_UPDATENOW, repaint() paints before this call returns. Otherwise update() queues the
    // painting for the event loop, where Qt can merge several requests into one.
    const bool now = (flags & RDW_UPDATENOW) != 0;
    if (rect == nullptr)
        now ? widget->repaint() : widget->update();
    else
        now ? widget->repaint(ToQRect(*rect)) : widget->update(ToQRect(*rect));
    return TRUE;
}

// The jx:: prefix reaches the free function; an unqualified name would find this member.
BOOL CWnd::EnableWindow(BOOL enable) { return jx::EnableWindow(HandleWidget(), enable); }

BOOL CWnd::IsWindowEnabled() const { return jx::IsWindowEnabled(HandleWidget()); }

BOOL CWnd::IsWindowVisible() const
{
    QWidget* widget = HandleWidget();
    // Qt reports a widget as visible only if its ancestors are shown too, so a shown child of a
    // hidden parent gives FALSE. A window merely covered by others still counts as visible.
    return widget != nullptr && widget->isVisible();
}

BOOL CWnd::IsIconic() const
{
    QWidget* widget = HandleWidget();
    return widget != nullptr && widget->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    QWidget* widget = HandleWidget();
    return widget != nullptr && widget->isMaximized();
}

void CWnd::BringWindowToTop() { jx::BringWindowToTop(HandleWidget()); }

CWnd* CWnd::SetFocus() { return FromHandle(jx::SetFocus(HandleWidget())); }

CWnd* CWnd::GetFocus() { return FromHandle(jx::GetFocus()); }

} // namespace jx
