#include "Controls/CTabCtrl.h"

#include "ControlID.h"

namespace jx {

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

CTabCtrl::CTabCtrl() { m_nKindTag = kKindTabs; }

} // namespace jx
