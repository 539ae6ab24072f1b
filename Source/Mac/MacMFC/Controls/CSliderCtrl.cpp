#include "Controls/CSliderCtrl.h"

#include "ControlID.h"

namespace jx {

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

CSliderCtrl::CSliderCtrl() { m_nKindTag = kKindSlider; }

} // namespace jx
