#include "CImageList.h"

namespace jx {

IMPLEMENT_DYNCREATE(CImageList, CObject)

} // namespace jx
