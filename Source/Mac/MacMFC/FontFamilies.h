// The font families installed on the machine.
#pragma once

#include "CString.h"

#include <vector>

namespace jx {

// Replaces the list with the families that write Latin text, sorted by their
// UTF-8 bytes.
void FillFontFamilyList(std::vector<CString>& list);

} // namespace jx
