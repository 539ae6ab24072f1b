// Splitting a text into fields at one delimiter, and joining them again.
#pragma once

#include <string>
#include <vector>

namespace jx {

// The fields between delimiters: consecutive delimiters give empty fields, a
// trailing delimiter gives no empty last field, an empty text no field.
std::vector<std::string> SplitString(const std::string& text, char delimiter);

// Every element preceded by the delimiter, the first one too: a and b
// joined by ';' give ";a;b".
std::string JoinStrings(const std::vector<std::string>& elements, char delimiter);

} // namespace jx
