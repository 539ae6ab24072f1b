// A text block as text items hold it: lines of 32-bit characters and the
// index of its style among the score's text styles.
#pragma once

#include "CString.h"

#include <string>
#include <vector>

namespace jx {

class CTextData {
public:
    CTextData() = default;
    // The text split into lines at line feeds; an empty text is one empty
    // line.
    CTextData(const CString& text, int style);

    int LineCount() const { return static_cast<int>(lines.size()); }
    int LineLength(int line) const;
    // The first count characters of the line as UTF-8 (all of them when
    // count is larger); empty for a line that does not exist.
    CString LinePrefix(int line, int count) const;

    std::vector<std::u32string> lines;
    int styleIndex = 0;
};

} // namespace jx
