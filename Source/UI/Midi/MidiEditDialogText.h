// The number texts of the MIDI editor's small dialogs: what typing may
// leave in a count or percentage field, and its value.
#pragma once

#include "CString.h"

namespace jx {

// Not empty, digits only, and not only zeros.
bool IsPositiveNumberText(const char* text);
// The value of the leading digits, at most the largest unsigned int; 0
// without a digit.
unsigned ParseLeadingNumber(const char* text);
CString FormatUnsigned(unsigned value);

} // namespace jx
