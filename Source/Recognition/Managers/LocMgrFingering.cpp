/*
 * Decides from the whole page's digits whether its fingerings are believable, and writes those
 * that stay as text of an even height per stave. Sort has to run once all entries are in, since it
 * counts them together.
 */
#include "Managers/LocMgrFingering.h"

#include "PageResult/PageResult.h"

#include <array>
#include <string>

namespace jx {

void CLocMgrFingering::Sort()
{
    std::array<int, 10> counts{};
    for (const auto& entry : m_entries) {
        const int digit = static_cast<const TLocMgrValue&>(*entry).value;
        if (digit >= 0 && digit <= 9)
            ++counts[static_cast<std::size_t>(digit)];
    }
    int recurring = 0;
    for (int digit = 1; digit <= 5; ++digit)
        recurring += counts[static_cast<std::size_t>(digit)] >= 3 ? 1 : 0;
    // Digits 1, 2 and 3 found three times each keep everything; 1 and 2 found twenty times each do
    // not.
    if (recurring < 3)
        RemoveAll();
}

int CLocMgrFingering::GetTextHeight(int index) const
{
    const int stave = GetAt(index)->stave;
    int sum = 0, count = 0;
    for (const auto& other : m_entries)
        if (other->stave == stave) {
            sum += other->rect.Height();
            ++count;
        }
    // The entry itself is counted, so the divisor is at least one.
    return 2 * (sum / count);
}

void CLocMgrFingering::ExportEntry(int index, CPageResult* result, int cursor)
{
    const auto& entry = static_cast<const TLocMgrValue&>(*GetAt(index));
    result->AddText(cursor, entry.rect, CString(std::to_string(entry.value).c_str()), GetTextHeight(index), false);
}

} // namespace jx
