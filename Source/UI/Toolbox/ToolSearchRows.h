// The searchable palette tools: each key the user's text is matched
// against, with the command it chooses, in the order of the symbol
// selection dialog's pages. Some commands have two keys.
#pragma once

#include <vector>

namespace jx {

struct ToolSearchRow {
    const char* key;   // English source of the translated key
    int command;
};

// Built once; 166 rows.
const std::vector<ToolSearchRow>& ToolSearchRows();

} // namespace jx
