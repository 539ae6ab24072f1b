// The widths and layouts of a line's systems changed together, as the
// barline handles of the score view change them.
#include "CPageLine.h"

#include "Operations/CEditTransaction.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <climits>

namespace jx {

// Without a following system the first system is the model, so the layout copied is the line's
// own. The loop starts at the second system: the first keeps its layout, which SetLeftIndent and
// SetRightIndent edit after calling this.
void CPageLine::AlignSystemLayouts(CEditTransaction& transaction)
{
    if (m_systems.empty())
        return;
    CSystem* model = m_systems.back().system->GetNextSystem();
    if (!model)
        model = m_systems.front().system;
    for (std::size_t i = 1; i < m_systems.size(); ++i)
        if (CSystem* target = m_systems[i].system; target != model)
            model->CopyLayoutTo(*target, transaction, false, true);
}

bool CPageLine::ScaleSystemWidths(CEditTransaction& transaction, std::int32_t delta)
{
    if (m_nAvailableWidth <= 0 || m_systems.empty())
        return false;
    CPart* part = m_systems.front().system->GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score)
        return false;
    // With 10000 available and a delta of 500 the factor is 1.05, so a system shown at 4000 is
    // resized to 4200. The delta is turned into a double before the sum, which therefore cannot
    // overflow an int32.
    const double factor = (static_cast<double>(delta) + m_nAvailableWidth) / m_nAvailableWidth;
    for (const TLineSystem& record : m_systems) {
        const double width = factor * record.system->GetDisplayWidth();
        // A delta that takes away the whole width gives a factor of zero or less; the lower bound
        // still leaves width 1, and the upper one keeps the cast within int32.
        const auto clamped = static_cast<std::int32_t>(std::clamp(width, 1.0, static_cast<double>(INT_MAX)));
        transaction.ExecuteOrApply(std::make_unique<COpSystemResize>(*score, *record.system, clamped));
    }
    return true;
}

// The score is reached through the first system's part; with no systems, part or score nothing is
// recorded, and the caller is not told.
void CPageLine::FreezeSystemWidths(CEditTransaction& transaction)
{
    CPart* part = m_systems.empty() ? nullptr : m_systems.front().system->GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score)
        return;
    for (const TLineSystem& record : m_systems)
        transaction.ExecuteOrApply(
            std::make_unique<COpSystemResize>(*score, *record.system, std::max(1, record.system->GetDisplayWidth())));
}

} // namespace jx
