// Recognition leaves hidden measures at a staff's start with whatever
// spacing they were made with; they take the spacing of the first measure
// that is shown, so that showing them later does not jump the staff.
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

void CStaff::SpreadFirstShownGeometry(CEditTransaction& transaction)
{
    const auto first =
        std::find_if(m_measures.begin(), m_measures.end(), [](const CMeasure* m) { return m && m->IsShown(); });
    if (first == m_measures.end())
        return;
    const CMeasure& model = **first;
    const std::int32_t spacing = model.GetParam(measureParamLineSpacing);
    // No line spacing of its own: nothing to hand on.
    if (spacing == -1)
        return;
    const std::int32_t above = model.GetParam(measureParamSpaceAbove);
    const std::int32_t below = model.GetParam(measureParamSpaceBelow);
    for (auto it = m_measures.begin(); it != first; ++it)
        if (*it)
            (*it)->SetGeometry(&transaction, above, below, spacing);
}

void CSystemManager::SpreadFirstVisibleSpacing(CEditTransaction& transaction)
{
    for (const auto& staff : m_staves)
        staff->SpreadFirstShownGeometry(transaction);
}

} // namespace jx
