// The process's command line, read once at start-up and sorted into switches
// (a name with an optional value) and plain arguments. Switches begin with
// "--", "-" or "/"; a value follows the first "="; "--" alone ends the
// switches. Only the logging set-up reads it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace jx {

class ProgramArguments {
public:
    using NarrowToWideConverter = std::function<bool(const char*, std::size_t, std::wstring&)>;
    using WideToNarrowConverter = std::function<bool(const wchar_t*, std::size_t, std::string&)>;

    // The converters the reader uses for switch names and values; installed
    // before the command line is read. A conversion asked for while its
    // converter is missing throws std::bad_function_call.
    static void SetNarrowToWideConverter(NarrowToWideConverter converter);
    static void SetWideToNarrowConverter(WideToNarrowConverter converter);

    // Creates the process-wide instance from main's arguments (converted to
    // wide text) and returns true; returns false and changes nothing when it
    // exists already.
    static bool Init(int argc, const char* const* argv);
    // The instance, or null before Init.
    static ProgramArguments* Current();
    // Drops the instance and the converters, so a later Init reads afresh.
    // For tests, which need each case to start from nothing.
    static void Reset();

    // Clears everything, then takes element 0 as the program path and the
    // rest as switches and plain arguments.
    void InitFromList(const std::vector<std::wstring>& elements);
    // Sorts elements in order; switch parsing ends at the first "--".
    void AddArguments(const std::vector<std::wstring>& elements);

    // True when exactly this key (lower-case, without prefix) was given.
    bool IsSwitchPresent(const std::string& name) const;
    // The value as narrow text; empty when absent, empty, or when it holds a
    // character above U+007F.
    std::string GetSwitchText(const std::string& name) const;
    // The value as given, case kept; empty when absent.
    std::wstring GetSwitchTextWide(const std::string& name) const;

    const std::wstring& GetProgram() const { return m_program; }
    const std::vector<std::wstring>& GetArgs() const { return m_args; }

private:
    void AddSwitch(const std::string& name, const std::wstring& value);

    std::map<std::string, std::wstring> m_switches;
    std::wstring m_program;
    std::vector<std::wstring> m_args;
};

} // namespace jx
