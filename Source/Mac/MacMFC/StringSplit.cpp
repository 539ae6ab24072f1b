/*
 * Splits a text by reading it as a stream with getline, and joins fields by appending each after a
 * delimiter.
 */
#include "StringSplit.h"

#include <sstream>

namespace jx {

std::vector<std::string> SplitString(const std::string& text, char delimiter)
{
    std::vector<std::string> fields;
    std::istringstream stream(text);
    std::string field;
    while (std::getline(stream, field, delimiter))
        fields.push_back(field);
    return fields;
}

std::string JoinStrings(const std::vector<std::string>& elements, char delimiter)
{
    std::string joined;
    for (const std::string& element : elements) {
        // Splitting ";a;b" again gives an empty field before a and b.
        joined += delimiter;
        joined += element;
    }
    return joined;
}

} // namespace jx
