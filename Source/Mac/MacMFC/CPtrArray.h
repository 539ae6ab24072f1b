// An array of untyped pointers; it never owns what they point to.
#pragma once

#include "GrowArray.h"

namespace jx {

class CPtrArray : public CGrowArray<void*> {
    DECLARE_DYNAMIC(CPtrArray)
};

} // namespace jx
