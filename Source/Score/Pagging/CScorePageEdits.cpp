// Edits a page hands on to its lines.
#include "CScorePage.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "Skeleton/CSystem.h"

namespace jx {

void CScorePage::ClearStaffFrom(CEditTransaction& transaction, const CStaff* staff, int systemIndex)
{
    for (const auto& line : m_lines) {
        const CSystem* first = line->GetSystem();
        if (!first || first->GetIndex() < systemIndex)
            continue;
        if (CMeasureStrip* strip = line->FindStripOfStaff(staff))
            strip->DeleteStaffInLine(transaction);
    }
}

void CScorePage::AlignAllSystemLayouts(CEditTransaction& transaction)
{
    for (const auto& line : m_lines)
        line->AlignSystemLayouts(transaction);
}

} // namespace jx
