// Static objects of the window layer built at start-up.
#pragma once

#include "Geometry.h"

namespace jx {

// The rectangle frames are created with when made from a resource id.
extern const CRect rectDefault;

} // namespace jx
