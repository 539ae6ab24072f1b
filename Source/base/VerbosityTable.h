// Which verbose levels are enabled for which source files, built from the
// "v" (a global level) and "vmodule" (pattern=level pairs) switches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jx {

struct VerbosityPattern {
    enum Target { MODULE, WHOLE_PATH };

    std::string pattern;
    int level = 0;
    Target target = MODULE;
};

class VerbosityTable {
public:
    // Sets *minSeverity to minus v when v is a well-formed integer; reads
    // vmodule as comma-separated pattern=level pieces.
    VerbosityTable(std::string_view v, std::string_view vmodule, int* minSeverity);

    // The enabled verbose level for a source file as the compiler recorded
    // its path: the level of the first matching pattern, else minus the
    // minimum severity.
    int GetVerbosityLevel(std::string_view file) const;

    const std::vector<VerbosityPattern>& Patterns() const { return m_patterns; }

private:
    int* m_minSeverity;
    std::vector<VerbosityPattern> m_patterns;
};

// Case-sensitive glob match of text against pattern: "*" any run, "?" any one
// character, and "/" and "\" match each other.
bool MatchVerbosityPattern(std::string_view text, std::string_view pattern);

// Parses a decimal integer. Always delivers the value built so far (clamped
// to the int range); true only when the whole text was a well-formed number
// with no leading white space.
bool ParseLogInteger(std::string_view text, int* value);

} // namespace jx
