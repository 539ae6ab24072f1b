#include "CDockState.h"

namespace jx {

IMPLEMENT_SERIAL(CDockState, CObject, 0)

} // namespace jx
