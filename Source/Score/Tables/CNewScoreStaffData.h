// The staves of a new score as the new-score dialog sets them up: from a
// system template, or staff by staff on its custom page.
#pragma once

#include <array>
#include <cstdint>

namespace jx {

class CSystemTemplateTable;

constexpr int kNewScoreMaxStaves = 100;

struct NewScoreStaffEntry {
    std::uint8_t size = 100;
    std::uint8_t voiceIndex = 0;
    std::uint16_t spacing = 200;
    std::uint16_t flags = 0;
    std::int32_t value1 = 1;
    std::int32_t value2 = 0;
};

class CNewScoreStaffData {
public:
    // The entry's staves for the page variant (1 takes the entry's second
    // column of values, anything else the first); staves past the entry's
    // own take the defaults. TRUE.
    bool FromTemplate(const CSystemTemplateTable& table, int entryIndex, int variant);

    std::uint16_t systemsPerPage = 0;
    std::uint16_t staffCount = 1;
    std::uint16_t headerValue = 3;
    std::array<NewScoreStaffEntry, kNewScoreMaxStaves> staves{};
};

} // namespace jx
