/*
 * Keeps one process-wide copy of the command line, sorted into switches and plain arguments. Init
 * converts each element to wide text and hands the list to InitFromList, which takes the program
 * path and passes the rest to AddArguments; switch names are turned back into narrow text there to
 * serve as map keys. The converters must be installed before Init, since they are called while it
 * reads. GetSwitchText needs its converter later as well, for the value it returns.
 */
#include "base/ProgramArguments.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace jx {

namespace {

// The longest prefix must stand first: with "-" ahead of "--", the element "--v" would lose one
// dash and be stored as "-v".
constexpr std::array<std::wstring_view, 3> kSwitchPrefixes = {L"--", L"-", L"/"};
constexpr wchar_t kSwitchValueSeparator = L'=';
constexpr std::wstring_view kSwitchTerminator = L"--";

// A static inside the function is built on first use, so the converter can be set whatever the
// order of static initialisation.
ProgramArguments::NarrowToWideConverter& NarrowToWide()
{
    static ProgramArguments::NarrowToWideConverter converter;
    return converter;
}

ProgramArguments::WideToNarrowConverter& WideToNarrow()
{
    static ProgramArguments::WideToNarrowConverter converter;
    return converter;
}

std::unique_ptr<ProgramArguments>& Instance()
{
    static std::unique_ptr<ProgramArguments> instance;
    return instance;
}

bool IsCommandLineSpace(wchar_t c)
{
    switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0020:
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

std::wstring Trim(std::wstring_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsCommandLineSpace(text[first]))
        ++first;
    while (last > first && IsCommandLineSpace(text[last - 1]))
        --last;
    return std::wstring(text.substr(first, last - first));
}

template <typename Char>
std::size_t SwitchPrefixLength(std::basic_string_view<Char> text)
{
    for (std::wstring_view prefix : kSwitchPrefixes) {
        if (text.size() < prefix.size())
            continue;
        if (std::equal(prefix.begin(), prefix.end(), text.begin(),
                [](wchar_t p, Char c) { return p == static_cast<wchar_t>(c); }))
            return prefix.size();
    }
    return 0;
}

// Splits a switch element into its name (prefix included) and its value;
// false when the element is not a switch.
bool SplitSwitch(const std::wstring& element, std::wstring& name, std::wstring& value)
{
    std::size_t prefix = SwitchPrefixLength(std::wstring_view(element));
    // A bare prefix such as "-" or "/" has no name and counts as a plain argument.
    if (prefix == 0 || prefix == element.size())
        return false;
    // Only the first "=" splits: "--vmodule=list=2,map=1" gives the name "--vmodule" and the value
    // "list=2,map=1".
    std::size_t separator = element.find(kSwitchValueSeparator);
    name = element.substr(0, separator);
    value = separator == std::wstring::npos ? std::wstring() : element.substr(separator + 1);
    return true;
}

} // namespace

void ProgramArguments::SetNarrowToWideConverter(NarrowToWideConverter converter)
{
    NarrowToWide() = std::move(converter);
}

void ProgramArguments::SetWideToNarrowConverter(WideToNarrowConverter converter)
{
    WideToNarrow() = std::move(converter);
}

bool ProgramArguments::Init(int argc, const char* const* argv)
{
    if (Instance())
        return false;
    std::vector<std::wstring> elements;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg(argv[i]);
        std::wstring wide;
        // An element that is not valid text stays in its place, empty.
        if (!NarrowToWide()(arg.data(), arg.size(), wide))
            wide.clear();
        elements.push_back(std::move(wide));
    }
    Instance() = std::make_unique<ProgramArguments>();
    Instance()->InitFromList(elements);
    return true;
}

ProgramArguments* ProgramArguments::Current()
{
    return Instance().get();
}

// Frees the instance, so a pointer obtained from Current earlier must not be used afterwards.
void ProgramArguments::Reset()
{
    Instance().reset();
    NarrowToWide() = nullptr;
    WideToNarrow() = nullptr;
}

void ProgramArguments::InitFromList(const std::vector<std::wstring>& elements)
{
    m_switches.clear();
    m_args.clear();
    m_program.clear();
    if (elements.empty())
        return;
    const std::wstring& program = elements.front();
    m_program = Trim(std::wstring_view(program).substr(0, program.find(L'\0')));
    AddArguments(std::vector<std::wstring>(elements.begin() + 1, elements.end()));
}

void ProgramArguments::AddArguments(const std::vector<std::wstring>& elements)
{
    bool parseSwitches = true;
    for (const std::wstring& element : elements) {
        std::wstring arg = Trim(element);
        // The terminator itself is not a switch, so it falls through and is stored among the plain
        // arguments, as is everything after it.
        if (arg == kSwitchTerminator)
            parseSwitches = false;
        std::wstring name;
        std::wstring value;
        if (parseSwitches && SplitSwitch(arg, name, value)) {
            std::string narrowName;
            WideToNarrow()(name.data(), name.size(), narrowName);
            AddSwitch(narrowName, value);
        } else {
            m_args.push_back(std::move(arg));
        }
    }
}

void ProgramArguments::AddSwitch(const std::string& name, const std::wstring& value)
{
    // Keys are lowered here but not in the lookups, so callers must ask with lower-case names.
    // Only A to Z change.
    std::string key = name;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    key.erase(0, SwitchPrefixLength(std::string_view(key)));
    // A repeated switch overwrites the earlier value: "--v=1 --V=3" leaves v as 3.
    m_switches[key] = value;
}

bool ProgramArguments::IsSwitchPresent(const std::string& name) const
{
    return m_switches.count(name) != 0;
}

std::string ProgramArguments::GetSwitchText(const std::string& name) const
{
    auto found = m_switches.find(name);
    if (found == m_switches.end())
        return {};
    const std::wstring& value = found->second;
    // The cast turns a negative wchar_t into a large number, so it fails the test too. An empty
    // value passes and still goes through the converter.
    if (!std::all_of(value.begin(), value.end(), [](wchar_t c) { return static_cast<unsigned>(c) < 0x80; }))
        return {};
    std::string narrow;
    WideToNarrow()(value.data(), value.size(), narrow);
    return narrow;
}

std::wstring ProgramArguments::GetSwitchTextWide(const std::string& name) const
{
    auto found = m_switches.find(name);
    return found == m_switches.end() ? std::wstring() : found->second;
}

} // namespace jx
