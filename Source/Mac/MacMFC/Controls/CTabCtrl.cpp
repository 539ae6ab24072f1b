/*
 * Ties a tab control to the window class name "SysTabControl32" and routes owner drawing to
 * DrawItem; unlike CStatic it has no CreateWidget of its own.
 */
#include "Controls/CTabCtrl.h"

#include "ControlID.h"
#include "Controls/ControlCreation.h"

namespace jx {

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

CTabCtrl::CTabCtrl() { m_nKindTag = kKindTabs; }

CTabCtrl::~CTabCtrl() { DestroyWindow(); }

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysTabControl32", nullptr, style | WS_CHILD, rect, parent, id);
}

BOOL CTabCtrl::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Create runs first, as an argument; its result decides whether the extended style is added
    // and is returned unchanged.
    return CreateWithExStyle(*this, Create(style, rect, parent, id), exStyle);
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT /*item*/) {}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    // A derived class draws by overriding DrawItem; other messages go to CWnd.
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
}

} // namespace jx
