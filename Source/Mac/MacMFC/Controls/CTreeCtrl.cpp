/*
 * Ties a tree control to the window class name "SysTreeView32", with no CreateWidget of its own.
 */
#include "Controls/CTreeCtrl.h"

#include "ControlID.h"
#include "Controls/ControlCreation.h"

namespace jx {

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::CTreeCtrl() { m_nKindTag = kKindTreeCtrl; }

CTreeCtrl::~CTreeCtrl() { DestroyWindow(); }

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysTreeView32", nullptr, style | WS_CHILD, rect, parent, id);
}

BOOL CTreeCtrl::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Create is evaluated before the helper runs, so a failed creation leaves the extended style
    // untouched.
    return CreateWithExStyle(*this, Create(style, rect, parent, id), exStyle);
}

} // namespace jx
