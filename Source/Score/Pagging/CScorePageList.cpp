/*
 * Owns the laid-out pages in order and hands the one set of record pools to each page and line it
 * makes. Pagination empties the list, then appends pages and creates lines; a new line goes to the
 * caller and is not kept here. Lookups answer a bad index or a foreign page with null or -1.
 */
#include "CScorePageList.h"

#include "CPageLine.h"
#include "CScoreDrawContext.h"
#include "CScorePage.h"

namespace jx {

CScorePageList::CScorePageList() : m_pools(std::make_unique<CLayoutPools>()) {}

CScorePageList::~CScorePageList()
{
    m_pages.clear();
}

void CScorePageList::ClearPages()
{
    m_pages.clear();
}

IScorePage& CScorePageList::AppendPage(const CPageFormat& format, int index, CPart& part)
{
    m_pages.push_back(std::make_unique<CScorePage>(format, index, &part, this, *m_pools));
    return *m_pages.back();
}

std::unique_ptr<IScorePageLine> CScorePageList::CreateLine()
{
    return std::make_unique<CPageLine>(*m_pools);
}

void CScorePageList::ForEachLine(const LineVisitor& visitor) const
{
    std::vector<CSystem*> systems;
    for (const auto& page : m_pages)
        for (const auto& line : page->GetLines()) {
            // Reused for each line, so its contents last only for one visitor call.
            systems.clear();
            for (const TLineSystem& record : line->GetSystems())
                systems.push_back(record.system);
            visitor(systems, line->GetAvailableWidth());
        }
}

CScorePage* CScorePageList::GetPage(std::size_t index) const
{
    return index < m_pages.size() ? m_pages[index].get() : nullptr;
}

int CScorePageList::IndexOfPage(const CScorePage* page) const
{
    for (std::size_t k = 0; k < m_pages.size(); ++k)
        if (m_pages[k].get() == page)
            return static_cast<int>(k);
    return -1;
}

void CScorePageList::PlaceInContext(CScoreDrawContext& dc)
{
    for (const auto& page : m_pages)
        page->PlaceInContext(dc);
    // A second pass: strips are placed only after every page has been placed.
    for (const auto& page : m_pages)
        page->PlaceStripsInContext(dc);
}

void CScorePageList::Draw(CScoreDrawContext& dc)
{
    for (const auto& page : m_pages)
        page->Draw(dc, nullptr);
}

} // namespace jx
