#include "CPtrList.h"

namespace jx {

IMPLEMENT_DYNAMIC(CPtrList, CObject)

} // namespace jx
