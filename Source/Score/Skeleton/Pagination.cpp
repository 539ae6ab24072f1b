// Pagination of a part: systems onto lines, lines onto pages.
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/IScorePageLayout.h"
#include "Tables/CPageFormat.h"

#include <algorithm>

namespace jx {

void CSystem::ApplyLineScale(double factor)
{
    m_nDisplayWidth = static_cast<std::int32_t>(m_nWidth * factor);
}

void CSystem::AddToLineMask(std::vector<std::uint32_t>& mask) const
{
    const std::size_t words = (m_measures.size() + 31) / 32;
    if (mask.size() < words)
        mask.resize(words, 0);
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        if (m_measures[i] && m_measures[i]->IsShown())
            mask[i / 32] |= 1u << (i % 32);
}

void CPart::Paginate(IScorePageLayout& layout, bool longView)
{
    if (m_pManager)
        m_pManager->Paginate(layout, m_pageFormats, longView);
}

void CSystemManager::Paginate(IScorePageLayout& layout, CPageFormatList& formats, bool longView)
{
    layout.ClearPages();
    if (!m_pPart)
        return;
    const std::size_t n = m_systems.size();
    std::int64_t allWidths = 0;
    for (const auto& system : m_systems)
        allWidths += system->GetWidth();
    if (n > 0)
        allWidths += m_systems.front()->GetParam(systemParamRightIndent) +
                     m_systems.front()->GetParam(systemParamLeftIndent);

    formats.ResetPageCounter();
    CPageFormat format = formats.NextFormat();
    if (longView)
        format.m_nWidth = static_cast<std::int32_t>(
            std::min<std::int64_t>(allWidths + format.m_nLeftMargin + format.m_nRightMargin, INT32_MAX));
    std::int64_t usable = static_cast<std::int64_t>(format.m_nWidth) - format.m_nLeftMargin - format.m_nRightMargin;
    IScorePage* page = &layout.AppendPage(format, 0, *m_pPart);
    page->SetHeaderReserves(m_pPart->GetParam(partParamTitleShown) ? kTitleReserve : 0,
                            m_pPart->GetParam(partParamComposerShown) ? kComposerReserve : 0);
    int nextPage = 1;

    // Every line made, in order, for the final placement; pages own them.
    std::vector<IScorePageLine*> created;
    std::unique_ptr<IScorePageLine> line;
    for (std::size_t i = 1; i <= n; ++i) {
        if (!line) {
            line = layout.CreateLine();
            created.push_back(line.get());
        }
        line->AddSystem(*m_systems[i - 1]);
        // Whether the line ends before system i.
        const auto closes = [&](bool breaksFollowView) {
            if (i == n)
                return true;
            const CSystem& next = *m_systems[i];
            const std::int64_t used =
                static_cast<std::int64_t>(line->GetRightIndent()) + line->GetLeftIndent() + line->GetTotalWidth();
            if (used + next.GetChainWidth() > usable && !next.KeepsWithPrevious())
                return true;
            return line->GetStripCount() > 0 && next.StartsNewPage() && !(breaksFollowView && longView);
        };
        if (!closes(true) || page->AddLine(line))
            continue;
        // The page is full: the line is tried again on a new page, whose
        // format may be narrower or wider.
        format = formats.NextFormat();
        page = &layout.AppendPage(format, nextPage++, *m_pPart);
        usable = static_cast<std::int64_t>(format.m_nWidth) - format.m_nLeftMargin - format.m_nRightMargin;
        if (closes(false))
            page->AddLine(line);
    }
    if (line) {
        // A page always takes its first line; a line no page took is not laid out.
        created.erase(std::remove(created.begin(), created.end(), line.get()), created.end());
        line.reset();
    }
    if (longView)
        page->FitHeightToFirstLine();
    // Spanning items are cut into pieces by line, so they follow the new lines.
    for (const auto& staff : m_staves)
        staff->UpdateLongChunks();
    for (const auto& staff : m_staves)
        staff->UpdateSpans();
    for (IScorePageLine* made : created)
        made->FinishLayout();
    if (CScore* score = m_pPart->GetScore()) {
        // Once for the layout, once for the pages taking their numbers.
        score->AdvanceLayoutCounter();
        score->AdvanceLayoutCounter();
    }
}

} // namespace jx
