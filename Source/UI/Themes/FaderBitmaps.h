// The pictures of one fader: groove (twice), knob, knob under the mouse,
// pressed knob and disabled knob, by fader key.
#pragma once

#include "WinTypes.h"

#include <array>
#include <map>

namespace jx {

using FaderBitmapIds = std::array<UINT, 6>;
using FaderBitmapTable = std::map<int, FaderBitmapIds>;

// Element index of the key's ids; the callers' keys and indexes are fixed,
// so an unknown one is a programming error that throws std::out_of_range.
UINT LookUpFaderBitmap(const FaderBitmapTable& table, int key, int index);

} // namespace jx
