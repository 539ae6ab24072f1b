// The table of system templates that new scores are made from: one entry per
// template score among the resources, with its page layout in both page
// orientations and one row per staff.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace jx {

constexpr int kSystemTemplateMaxEntries = 20;
constexpr int kSystemTemplateMaxStaves = 32;

struct SystemTemplateStaff {
    std::int32_t size[2] = {0, 0};      // by page variant
    std::int32_t voiceIndex = 0;        // into the voice table
    std::int32_t spacing[2] = {0, 0};   // by page variant
    std::uint16_t flags = 0;            // staff-group flags
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
};

struct SystemTemplateEntry {
    std::string resourceName;
    std::string fileName;   // "custom" for the custom entry
    std::int32_t systemsPerPage[2] = {0, 0};
    std::int32_t staffCount = 0;
    std::int32_t headerValue = 0;
    std::uint8_t tablature = 0;
    std::uint8_t percussion = 0;
    std::array<SystemTemplateStaff, kSystemTemplateMaxStaves> staves{};
};

class CSystemTemplateTable {
public:
    // Reads the table among the program's resources.
    CSystemTemplateTable();
    // Reads the table from its text form.
    explicit CSystemTemplateTable(const std::string& text);

    int GetCount() const { return m_nCount; }
    const SystemTemplateEntry& GetEntry(int index) const { return m_entries.at(static_cast<std::size_t>(index)); }
    // The entry of that resource name, or -1.
    int Find(const std::string& resourceName) const;

    // A staff-group flags word: "0x" and four hexadecimal digits; any other
    // form reads 0.
    static std::uint16_t ParseFlags(const std::string& text);

private:
    void Parse(const std::string& text);

    int m_nCount = 0;
    std::array<SystemTemplateEntry, kSystemTemplateMaxEntries> m_entries{};
};

// Where the template scores and their table are among the resources.
constexpr const char* kSystemTemplateTablePath = ":/SysTempl.dat";
constexpr const char* kSystemTemplateFolder = ":/templates/";

// Registers the template resources; the score library holds them, so a
// program linking it statically must ask for them once.
void EnsureSystemTemplateResources();

} // namespace jx
