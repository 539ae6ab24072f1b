/*
 * Answers which verbose level a source file gets. The constructor writes the global level through
 * the caller's pointer as a negated minimum severity and turns the vmodule text into an ordered
 * list of patterns; GetVerbosityLevel tries them in that order and falls back to the current
 * minimum. The pointer is kept, not the number, so later changes to the minimum show in the
 * answers and the integer must outlive the table.
 */
#include "base/VerbosityTable.h"

#include <climits>

namespace jx {

namespace {

constexpr std::string_view kPieceSpace = "\t\v\f \n\r";

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The file's base name without its extension and without a trailing "-inl".
std::string_view ModuleName(std::string_view file)
{
    std::size_t slash = file.find_last_of("/\\");
    if (slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    // The extension goes first so that the suffix test sees the end of the name: "base/list-inl.h"
    // becomes "list-inl.h", "list-inl" and then "list".
    std::size_t dot = file.rfind('.');
    if (dot != std::string_view::npos)
        file = file.substr(0, dot);
    constexpr std::string_view kInlSuffix = "-inl";
    if (file.ends_with(kInlSuffix))
        file.remove_suffix(kInlSuffix.size());
    return file;
}

std::string_view TrimPiece(std::string_view piece)
{
    std::size_t first = piece.find_first_not_of(kPieceSpace);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = piece.find_last_not_of(kPieceSpace);
    return piece.substr(first, last - first + 1);
}

} // namespace

bool ParseLogInteger(std::string_view text, int* value)
{
    std::size_t i = 0;
    bool valid = true;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        valid = false;
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long number = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        anyDigit = true;
        number = number * 10 + (c - '0');
        // One above INT_MAX is let through because its negative is INT_MIN: "-2147483648" is
        // valid, while "2147483648" is cut to 2147483647 below and reported as invalid.
        if (number > static_cast<long long>(INT_MAX) + 1) {
            // Clamped; the rest of the digits cannot bring it back in range.
            valid = false;
            number = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative)
        number = -number;
    if (number > INT_MAX) {
        number = INT_MAX;
        valid = false;
    }
    *value = static_cast<int>(number);
    return valid && anyDigit;
}

bool MatchVerbosityPattern(std::string_view text, std::string_view pattern)
{
    while (!text.empty() && !pattern.empty() && pattern.front() != '*') {
        char p = pattern.front();
        char s = text.front();
        bool same = IsSeparator(p) ? IsSeparator(s) : (p == '?' || p == s);
        if (!same)
            return false;
        pattern.remove_prefix(1);
        text.remove_prefix(1);
    }
    if (pattern.empty())
        return text.empty();
    while (!pattern.empty() && pattern.front() == '*')
        pattern.remove_prefix(1);
    if (pattern.empty())
        return true;
    // The star may swallow zero or more characters, so the rest is tried at each position: "*_c"
    // on "a_b_c" fails at "a_b_c", "_b_c" and "b_c", then matches "_c". Each nested call has a
    // shorter pattern, which bounds the recursion.
    for (; !text.empty(); text.remove_prefix(1)) {
        if (MatchVerbosityPattern(text, pattern))
            return true;
    }
    return false;
}

VerbosityTable::VerbosityTable(std::string_view v, std::string_view vmodule, int* minSeverity)
    : m_minSeverity(minSeverity)
{
    int level = 0;
    // A v of "2" sets the minimum to -2, which enables levels up to 2; malformed text such as "2x"
    // leaves it unchanged.
    if (!v.empty() && ParseLogInteger(v, &level))
        *m_minSeverity = -level;

    while (true) {
        std::size_t comma = vmodule.find(',');
        std::string_view piece = TrimPiece(vmodule.substr(0, comma));
        if (!piece.empty()) {
            VerbosityPattern entry;
            std::size_t equals = piece.find('=');
            if (equals != std::string_view::npos) {
                entry.pattern = std::string(piece.substr(0, equals));
                // Repeated equals signs are skipped, so "list==3" gives 3; "list=" has no value
                // and ends up with level 0.
                std::size_t valueStart = piece.find_first_not_of('=', equals);
                std::string_view value = valueStart == std::string_view::npos ? std::string_view() : piece.substr(valueStart);
                // A level that is not a clean number keeps its leading digits.
                ParseLogInteger(value, &entry.level);
            }
            // A slash of either kind makes the pattern apply to the whole path, since a module
            // name contains none.
            if (entry.pattern.find_first_of("/\\") != std::string::npos)
                entry.target = VerbosityPattern::WHOLE_PATH;
            m_patterns.push_back(std::move(entry));
        }
        if (comma == std::string_view::npos)
            break;
        vmodule.remove_prefix(comma + 1);
    }
}

int VerbosityTable::GetVerbosityLevel(std::string_view file) const
{
    if (m_patterns.empty())
        return -*m_minSeverity;
    std::string_view module = ModuleName(file);
    // The first match wins, so narrow patterns belong before broad ones: "a*=1,abc=3" gives
    // abc.cpp level 1.
    for (const VerbosityPattern& entry : m_patterns) {
        std::string_view target = entry.target == VerbosityPattern::WHOLE_PATH ? file : module;
        if (MatchVerbosityPattern(target, entry.pattern))
            return entry.level;
    }
    return -*m_minSeverity;
}

} // namespace jx
