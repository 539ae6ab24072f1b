// Edits a page hands on to its lines.
#include "CScorePage.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

namespace jx {

void CScorePage::ClearStaffFrom(CEditTransaction& transaction, const CStaff* staff, int systemIndex)
{
    // The lines hand their clefs and keys on; the staff chains once for the page.
    CStaff* held = nullptr;
    for (const auto& line : m_lines) {
        const CSystem* first = line->GetSystem();
        if (!first || first->GetIndex() < systemIndex)
            continue;
        CMeasureStrip* strip = line->FindStripOfStaff(staff);
        if (!strip)
            continue;
        if (!held && (held = strip->GetStaff()) != nullptr)
            held->SetChainsHeld(transaction, true);
        strip->DeleteStaffInLine(transaction);
    }
    if (held)
        held->SetChainsHeld(transaction, false);
}

void CScorePage::AlignAllSystemLayouts(CEditTransaction& transaction)
{
    for (const auto& line : m_lines)
        line->AlignSystemLayouts(transaction);
}

} // namespace jx
