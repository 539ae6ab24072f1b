/*
 * Records each line's room and system widths, then scales those widths to the room found later.
 * Apply finds systems by running position in the system manager, so their order and count must
 * stay unchanged after Capture. The resizes go through the caller's transaction.
 */
#include "CMeasureWidthSnapshot.h"

#include "Operations/CEditTransaction.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/IScorePageLayout.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>

namespace jx {

// A null part leaves the system manager null, and Capture and Apply then return before using the
// part.
CMeasureWidthSnapshot::CMeasureWidthSnapshot(CProgressInterface* progress, CPart* part, IScorePartPages& pages)
    : m_pProgress(progress), m_pPart(part), m_pSystems(part ? part->GetSystemManager() : nullptr), m_pages(pages)
{
}

void CMeasureWidthSnapshot::Paginate()
{
    m_pPart->Paginate(m_pages.PagesOf(*m_pPart), false);
    m_pages.PagesChanged();
}

void CMeasureWidthSnapshot::Capture(bool relayoutFirst)
{
    Clear();
    if (!m_pSystems)
        return;
    if (relayoutFirst)
        Paginate();
    m_pages.PagesOf(*m_pPart).ForEachLine([this](const std::vector<CSystem*>& systems, std::int32_t available) {
        TLineWidths line;
        line.available = available;
        for (const CSystem* system : systems)
            line.widths.push_back(system->GetDisplayWidth());
        m_lines.push_back(std::move(line));
    });
    m_pages.PagesChanged();
}

void CMeasureWidthSnapshot::Apply(CEditTransaction& transaction)
{
    if (!m_pSystems)
        return;
    // At least one step, so that an empty record list does not open a zero-length range.
    if (m_pProgress)
        m_pProgress->BeginRange(static_cast<int>(std::max<std::size_t>(m_lines.size(), 1)));
    std::size_t first = 0;
    for (const TLineWidths& record : m_lines) {
        // Resizing the previous line can move systems across line breaks, so this line's room is
        // looked up afresh.
        Paginate();
        const CSystem* system = m_pSystems->GetSystem(first);
        std::int32_t available = -1;
        m_pages.PagesOf(*m_pPart).ForEachLine([&](const std::vector<CSystem*>& systems, std::int32_t width) {
            for (const CSystem* held : systems)
                if (held == system)
                    available = width;
        });
        m_pages.PagesChanged();
        // A system on no page: the part no longer matches the record.
        if (!system || available < 0)
            break;
        // A page narrower than its margins left the line no room to share.
        if (record.available > 0) {
            // With room 1000 recorded and 800 now, the factor is 0.8 and a width of 250 becomes
            // 200; fractions are cut off.
            const double factor = static_cast<double>(available) / record.available;
            for (std::size_t k = 0; k < record.widths.size(); ++k)
                if (CSystem* target = m_pSystems->GetSystem(first + k))
                    target->Resize(&transaction, static_cast<std::int32_t>(factor * record.widths[k]));
        }
        if (m_pProgress)
            m_pProgress->Step(1);
        // Skipped lines advance too, keeping later records matched to their systems.
        first += record.widths.size();
    }
    if (m_pProgress)
        m_pProgress->EndRange();
}

} // namespace jx
