/*
 * Fills the staff table of a new score from one template entry, with the page variant choosing the
 * column for size, spacing and systems per page.
 */
#include "Tables/CNewScoreStaffData.h"

#include "Tables/CSystemTemplateTable.h"

namespace jx {

bool CNewScoreStaffData::FromTemplate(const CSystemTemplateTable& table, int entryIndex, int variant)
{
    const SystemTemplateEntry& entry = table.GetEntry(entryIndex);
    const int column = variant == 1 ? 1 : 0;
    systemsPerPage = static_cast<std::uint16_t>(entry.systemsPerPage[column]);
    staffCount = static_cast<std::uint16_t>(entry.staffCount);
    headerValue = static_cast<std::uint16_t>(entry.headerValue);
    for (int s = 0; s < kNewScoreMaxStaves; ++s) {
        NewScoreStaffEntry& staff = staves[static_cast<std::size_t>(s)];
        // Each slot is reset before the count is checked, so a template of 3 staves leaves slots 3
        // to 99 at size 100 and spacing 200, whatever an earlier template put there.
        staff = NewScoreStaffEntry{};
        if (s >= entry.staffCount)
            continue;
        const SystemTemplateStaff& row = entry.staves[static_cast<std::size_t>(s)];
        staff.size = static_cast<std::uint8_t>(row.size[column]);
        staff.voiceIndex = static_cast<std::uint8_t>(row.voiceIndex);
        staff.spacing = static_cast<std::uint16_t>(row.spacing[column]);
        staff.flags = row.flags;
        staff.value1 = row.value1;
        staff.value2 = row.value2;
    }
    return true;
}

} // namespace jx
