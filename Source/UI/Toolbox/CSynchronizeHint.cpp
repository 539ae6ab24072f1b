#include "CSynchronizeHint.h"

namespace jx {

IMPLEMENT_DYNAMIC(CSynchronizeHint, CObject)

} // namespace jx
