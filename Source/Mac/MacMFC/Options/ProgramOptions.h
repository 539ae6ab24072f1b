// Program options read and changed by id. The program registers each in
// one of its two sets (the preferences set or the
// main set) and as a switch, a number or a bit word; these find it wherever
// it is, so that a caller needs to know neither.
#pragma once

#include "WinTypes.h"

namespace jx {

// The option's value (a switch reads 0 or 1), or the fallback when the
// program has no such option.
int GetProgramOption(UINT id, int fallback);
// Nothing when the program has no such option.
void SetProgramOption(UINT id, int value);

} // namespace jx
