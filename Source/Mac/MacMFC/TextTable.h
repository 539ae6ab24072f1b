// The table of user-visible texts, addressed by numeric id.
#pragma once

#include "WinTypes.h"

namespace jx {

class CString;

// The translated text of an entry, or the empty string when the table has no
// entry for the id.
CString GetTextTableEntry(UINT id);

// The entry's English text as stored, before translation; null when the
// table has no entry for the id.
const char* GetTextTableSource(UINT id);

} // namespace jx
