#include "Controls/CEdit.h"

#include "ControlID.h"

namespace jx {

IMPLEMENT_DYNAMIC(CEdit, CWnd)

CEdit::CEdit() { m_nKindTag = kKindEdit; }

} // namespace jx
