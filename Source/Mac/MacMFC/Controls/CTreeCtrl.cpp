#include "Controls/CTreeCtrl.h"

#include "ControlID.h"

namespace jx {

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::CTreeCtrl() { m_nKindTag = kKindTreeCtrl; }

} // namespace jx
