#include "CWndMessageLayer.h"

#include "CWnd.h"
#include "GDI/CDC.h"
#include "MessageMap.h"
#include "WinApi/WinApiWindows.h"

namespace jx {

namespace {

CWnd* WindowFromHandle(HWND handle) { return CWnd::FromHandle(handle); }

BOOL IsOwnHandle(CCmdTarget* target, HWND handle)
{
    const auto* window = dynamic_cast<CWnd*>(target);
    return window != nullptr && !IsSpecialHandle(handle) && window->m_hWnd == handle;
}

// A handle without a window object gets a plain window bound to it for the
// one call; deleting it unbinds the handle again.
CWnd* NewTempWindow(HWND handle) { return IsSpecialHandle(handle) ? nullptr : new CWnd(handle); }

void DeleteTempWindow(CWnd* window) { delete window; }

// A DC handle is the painter it draws with: the registered DC of that
// painter, or one lent it for a single call.
CDC* DCFromHandle(HDC handle) { return CDC::FromHandle(static_cast<QPainter*>(handle)); }
CDC* NewTempDC(HDC handle) { return CDC::NewTempDC(static_cast<QPainter*>(handle)); }
void DeleteTempDC(CDC* dc) { CDC::DeleteTempDC(dc); }

// A command may have changed what the window's cursor should show; the holder
// of the mouse capture decides the cursor itself, so nothing is refreshed
// while there is one.
void RefreshCursor(CCmdTarget* target)
{
    CWnd* window = dynamic_cast<CWnd*>(target);
    if (window == nullptr || CWnd::GetCapture() != nullptr)
        return;
    window->OnSetCursor(window, HTCLIENT, 0);
}

constexpr AFX_WINDOW_LAYER kWindowLayer = {WindowFromHandle, DCFromHandle,  IsOwnHandle,      NewTempDC,
                                           DeleteTempDC,     NewTempWindow, DeleteTempWindow, RefreshCursor};

} // namespace

void AfxInstallWindowLayer()
{
    [[maybe_unused]] static const bool installed = (AfxSetWindowLayer(&kWindowLayer), true);
}

} // namespace jx
