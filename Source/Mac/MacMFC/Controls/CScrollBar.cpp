#include "Controls/CScrollBar.h"

#include "ControlID.h"

namespace jx {

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar::CScrollBar() { m_nKindTag = kKindScrollBar; }

} // namespace jx
