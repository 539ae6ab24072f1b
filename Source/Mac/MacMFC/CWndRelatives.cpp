// The windows related to a window: outer frame, owner, siblings and the
// active popup of its top-level parent.
#include "CWnd.h"

#include "CFrameWnd.h"
#include "WinApi/WinApiWindows.h"

#include <QWidget>

namespace jx {

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // The downcast relies on IsFrameWnd being true for CFrameWnd objects only. A window that is no
    // frame starts from its parent frame, and the result is null if it has none.
    CFrameWnd* frame =
        IsFrameWnd() ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
    while (frame != nullptr) {
        CFrameWnd* outer = static_cast<CWnd*>(frame)->GetParentFrame();
        if (outer == nullptr)
            break;
        frame = outer;
    }
    return frame;
}

CWnd* CWnd::GetOwner() const
{
    // An explicitly set owner wins over the parent.
    if (CWnd* owner = FromHandle(m_hWndOwner))
        return owner;
    return m_pParentWnd;
}

CWnd* CWnd::GetWindow(UINT command) const { return FromHandle(jx::GetWindow(HandleWidget(), command)); }

CWnd* CWnd::GetLastActivePopup() const { return FromHandle(jx::GetLastActivePopup(HandleWidget())); }

CWnd* CWnd::GetActiveWindow() { return FromHandle(jx::GetActiveWindow()); }

BOOL CWnd::IsTopParentActive() const
{
    const CWnd* top = GetTopLevelParent();
    // A window without a top-level parent counts as its own.
    if (top == nullptr)
        top = this;
    CWnd* popup = top->GetLastActivePopup();
    // Without the null test, no popup and no active window would compare equal and give TRUE.
    return popup != nullptr && popup == GetActiveWindow();
}

} // namespace jx
