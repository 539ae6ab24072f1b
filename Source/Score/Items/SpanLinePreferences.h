// The numbered preferences that new crescendo and tempo lines take their
// values from.
#pragma once

#include "WinTypes.h"

namespace jx {

// The application's preference, or the fallback when it is not set.
int SpanLinePreference(UINT id, int fallback);

} // namespace jx
