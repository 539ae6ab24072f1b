#include "Controls/CStatic.h"

#include "ControlID.h"

namespace jx {

IMPLEMENT_DYNAMIC(CStatic, CWnd)

CStatic::CStatic() { m_nKindTag = kKindStatic; }

} // namespace jx
