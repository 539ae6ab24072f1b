#include "CPtrArray.h"

namespace jx {

IMPLEMENT_DYNAMIC(CPtrArray, CObject)

} // namespace jx
