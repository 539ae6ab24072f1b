#include "PdfToTiff.h"

#include <charconv>
#include <regex>

namespace jx {

namespace {

// A base-10 number that fits in an int; false for an empty or too long one.
bool ReadConverterNumber(const std::ssub_match& group, int& value)
{
    const std::string digits = group.str();
    if (digits.empty())
        return false;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, value);
    return error == std::errc() && end == last;
}

} // namespace

std::pair<int, int> ParsePdfConverterProgress(const std::string& text)
{
    // The three trailing dots match any three characters, as the converter's
    // "..." does.
    static const std::regex progressLine("Processing page ([0-9]*) of ([0-9]*)...", std::regex::ECMAScript);
    std::pair<int, int> result{0, 1};
    for (auto match = std::sregex_iterator(text.begin(), text.end(), progressLine); match != std::sregex_iterator();
         ++match) {
        // A number that cannot be read ends this match; one already taken
        // from it stays.
        if (!ReadConverterNumber((*match)[1], result.first))
            continue;
        ReadConverterNumber((*match)[2], result.second);
    }
    return result;
}

} // namespace jx
