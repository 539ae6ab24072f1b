// The two lines of a command's text: the status prompt and the tool tip.
#pragma once

#include "CString.h"

namespace jx {

struct CommandTextPair {
    CString first;    // before the first line feed
    CString second;   // after it
};

// Splits the text-table entry of the id at its first line feed; an empty
// half takes the other's value, so a one-line text serves as both. A missing
// entry gives two empty strings.
CommandTextPair SplitCommandText(UINT textId);

} // namespace jx
