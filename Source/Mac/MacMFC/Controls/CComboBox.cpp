#include "Controls/CComboBox.h"

#include "ControlID.h"

namespace jx {

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::CComboBox() { m_nKindTag = kKindComboBox; }

} // namespace jx
