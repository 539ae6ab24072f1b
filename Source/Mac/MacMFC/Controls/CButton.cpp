#include "Controls/CButton.h"

#include "ControlID.h"

namespace jx {

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() { m_nKindTag = kKindButton; }

} // namespace jx
