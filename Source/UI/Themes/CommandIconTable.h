// The icon sets of command buttons: eight picture ids per key, the four
// button states of the light theme in slots 0 to 3 and of the dark theme in
// slots 4 to 7 (CTheme::GetIconSlot turns a state into a slot). A key is a
// command id or an id that names the pictures of one widget, such as 647967
// for the combo-box arrow. A key listed more than once has one set per
// listing, its variants in list order.
#pragma once

#include "WinTypes.h"

#include <array>
#include <map>

namespace jx {

using CommandIconSet = std::array<UINT, 8>;

// Sets for buttons of every size, built on first use and never changed.
const std::multimap<int, CommandIconSet>& CommandIconTable();
// Sets of palette tools shown on 30 by 30 pixel buttons; a key listed again
// keeps its first set.
const std::map<int, CommandIconSet>& LargeCommandIconTable();

// The id in the slot (0 to 7) of the key's set, 0 when the key has none.
// Large looks in the large table first, where the variant plays no part;
// otherwise a variant beyond the key's last set gives the last.
UINT GetCommandIconId(int key, int slot, int variant, bool large);

} // namespace jx
