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
    if (!jx::ModifyStyleEx(window.m_hWnd, index, remove, add))
        return FALSE;
    if (flags != 0)
        window.SetWindowPos(nullptr, 0, 0, 0, 0, flags | kStyleChangeFlags);
    return TRUE;
}

} // namespace

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)); }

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
    if (IsSpecialHandle(m_hWnd) || m_handleGuard.isNull() || !m_hWnd->isWidgetType())
        return FALSE;
    auto* widget = static_cast<QWidget*>(m_hWnd);
    if ((flags & SWP_NOMOVE) == 0)
        widget->move(x, y);
    if ((flags & SWP_NOSIZE) == 0)
        widget->resize(cx, cy);
    if ((flags & SWP_NOZORDER) == 0 && insertAfter != nullptr) {
        if (insertAfter == &wndTop)
            widget->raise();
        else if (insertAfter == &wndBottom)
            widget->lower();
        else if (!IsSpecialHandle(insertAfter->m_hWnd) && !insertAfter->m_handleGuard.isNull() &&
                 insertAfter->m_hWnd->isWidgetType())
            widget->stackUnder(static_cast<QWidget*>(insertAfter->m_hWnd));
    }
    if ((flags & SWP_SHOWWINDOW) != 0)
        widget->show();
    else if ((flags & SWP_HIDEWINDOW) != 0)
        widget->hide();
    return TRUE;
}

CWnd* CWnd::SetCapture()
{
    CWnd* previous = s_pCapture;
    s_pCapture = this;
    return previous;
}

CWnd* CWnd::GetCapture() { return s_pCapture; }

BOOL CWnd::ReleaseCapture()
{
    s_pCapture = nullptr;
    return TRUE;
}

} // namespace jx
