#include "CStringArray.h"

namespace jx {

IMPLEMENT_SERIAL(CStringArray, CObject, 0)

} // namespace jx
