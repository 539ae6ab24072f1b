#include "CObList.h"

namespace jx {

IMPLEMENT_SERIAL(CObList, CObject, 0)

} // namespace jx
