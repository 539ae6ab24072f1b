// A window's scroll bars, reached through its scroll-bar controls, and the
// layout query of its control bars.
#include "CWnd.h"

#include "Controls/CScrollBar.h"
#include "WinApi/WinApiWindows.h"

#include <QWidget>

namespace jx {

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw)
{
    CScrollBar* control = GetScrollBarCtrl(bar);
    return control != nullptr && control->SetScrollInfo(info, redraw);
}

int CWnd::SetScrollPos(int bar, int position, BOOL redraw)
{
    CScrollBar* control = GetScrollBarCtrl(bar);
    return control != nullptr ? control->SetScrollPos(position, redraw) : TRUE;
}

void CWnd::SetScrollRange(int bar, int minimum, int maximum, BOOL redraw)
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        control->SetScrollRange(minimum, maximum, redraw);
}

int CWnd::GetScrollPos(int bar) const
{
    CScrollBar* control = GetScrollBarCtrl(bar);
    return control != nullptr ? control->GetScrollPos() : 0;
}

int CWnd::GetScrollLimit(int bar)
{
    // The query fills in both ends, but only the maximum is returned. Starting from 0 gives a
    // defined result even if the query writes nothing.
    int minimum = 0;
    int maximum = 0;
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        control->GetScrollRange(&minimum, &maximum);
    else
        jx::GetScrollRange(HandleWidget(), bar, &minimum, &maximum);
    return maximum;
}

void CWnd::ShowScrollBar(UINT bar, BOOL show)
{
    // Each direction has its own control, so SB_BOTH is split into two calls; neither passes
    // SB_BOTH again, so the recursion ends after one level.
    if (bar == static_cast<UINT>(SB_BOTH)) {
        ShowScrollBar(SB_HORZ, show);
        ShowScrollBar(SB_VERT, show);
        return;
    }
    CScrollBar* control = GetScrollBarCtrl(static_cast<int>(bar));
    if (control == nullptr) {
        jx::ShowScrollBar(HandleWidget(), static_cast<int>(bar), show);
        return;
    }
    // A hidden bar stays in place, empty and disabled.
    if (!show)
        control->SetScrollRange(0, 0);
    // Showing only enables the bar. A range emptied by an earlier hide is not put back here, so
    // the caller has to set it again.
    control->EnableWindow(show);
}

void CWnd::RepositionBars(UINT /*first*/, UINT /*last*/, UINT /*leftOver*/, UINT flags, LPRECT out, LPCRECT client,
                          BOOL stretch)
{
    // Only the query is answered, with or without reposNoPosLeftOver. Any other request returns
    // with the output rectangle unchanged.
    if ((flags & ~reposNoPosLeftOver) != reposQuery || out == nullptr)
        return;
    // Without stretching the answer is an empty rectangle. Otherwise it is the caller's client
    // rectangle, or the window's own if none was given.
    if (!stretch)
        *out = RECT{0, 0, 0, 0};
    else if (client != nullptr)
        *out = *client;
    else
        GetClientRect(out);
}

} // namespace jx
