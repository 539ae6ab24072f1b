// A program-wide yes/no option of the preferences set as the page drawing
// reads it: the fallback when there is no owner or the option is not
// registered.
#pragma once

#include "WinTypes.h"

namespace jx {

bool GetProgramPrefFlag(UINT id, bool fallback);

} // namespace jx
