/*
 * Copies the names of the voice table, in table order, into the combo boxes of ten preference
 * options; without a preference set nothing happens.
 */
#include "InstrumentDefaultLists.h"

#include "Options/CPropertyItem.h"
#include "Options/CPropertyLayout.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"
#include "Tables/CScoreVoiceTable.h"

#include <vector>

namespace jx {

namespace {

// One to four staves per part: 1872 for one, 1873 and 1874 for two, ...
constexpr UINT kInstrumentListFirst = 1872;
// Three staves take 1875 to 1877 and four take 1878 to 1881, so the range holds 1 + 2 + 3 + 4 = 10
// options.
constexpr UINT kInstrumentListLast = 1881;

} // namespace

void FillInstrumentDefaultLists(IPropertiesOwner& owner)
{
    CPropertySet* set = owner.GetPrefSet();
    if (set == nullptr)
        return;
    const CScoreVoiceTable voices;
    std::vector<CString> names;
    for (int k = 0; k < voices.GetCount(); ++k)
        names.push_back(voices.GetEntry(k).GetName());
    for (UINT id = kInstrumentListFirst; id <= kInstrumentListLast; ++id) {
        const auto found = set->m_items.find(id);
        if (found == set->m_items.end())
            continue;
        // Assigning replaces the whole list, so a repeated call adds no duplicates.
        for (const auto& control : found->second->m_controls)
            if (control->m_nKind == kPropComboBox)
                control->m_texts = names;
    }
}

} // namespace jx
