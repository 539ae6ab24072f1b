#include "Controls/CListBox.h"

#include "ControlID.h"

namespace jx {

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() { m_nKindTag = kKindListBox; }

} // namespace jx
