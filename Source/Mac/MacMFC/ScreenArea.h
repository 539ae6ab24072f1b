// The part of the screen that windows may use.
#pragma once

#include "Geometry.h"

namespace jx {

// The available geometry of the first screen (without task bars and docks);
// an empty rectangle when there is no screen.
CRect GetPrimaryScreenWorkArea();

} // namespace jx
