#include "Controls/CSpinButtonCtrl.h"

#include "ControlID.h"

namespace jx {

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

CSpinButtonCtrl::CSpinButtonCtrl() { m_nKindTag = kKindSpin; }

} // namespace jx
