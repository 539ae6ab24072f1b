#include "CScoreLayout.h"

#include "CPageLine.h"
#include "CScorePage.h"
#include "CScorePageList.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

#include <algorithm>

namespace jx {

CScoreLayout::CScoreLayout(CScore& score) : m_score(score) {}

CScoreLayout::~CScoreLayout() = default;

bool CScoreLayout::MatchParts()
{
    std::vector<PartPages> matched;
    bool changed = false;
    for (std::size_t k = 0; k < m_score.GetPartCount(); ++k) {
        CPart* part = m_score.GetPart(k);
        auto found = std::find_if(m_parts.begin(), m_parts.end(), [part](const PartPages& entry) {
            return entry.pages && entry.part == part && entry.id == part->GetObjectId();
        });
        if (found != m_parts.end()) {
            matched.push_back(std::move(*found));
        } else {
            matched.push_back(PartPages{part, part->GetObjectId(), std::make_unique<CScorePageList>()});
            changed = true;
        }
    }
    for (const PartPages& entry : m_parts)
        changed = changed || entry.pages != nullptr;
    m_parts = std::move(matched);
    return changed;
}

void CScoreLayout::CollectPages()
{
    m_pages.clear();
    for (const PartPages& entry : m_parts)
        for (std::size_t k = 0; k < entry.pages->GetPageCount(); ++k) {
            CScorePage* page = entry.pages->GetPage(k);
            page->SetScorePageIndex(static_cast<int>(m_pages.size()));
            m_pages.push_back(page);
        }
}

void CScoreLayout::RelayoutAll()
{
    // A score without parts paginates nothing; its old pages go all the same.
    MatchParts();
    m_score.UpdateLayout(*this);
}

void CScoreLayout::RelayoutPart(const CPart* part)
{
    // A part that came or went: every part is laid out again.
    const bool partsChanged = MatchParts();
    auto found = std::find_if(m_parts.begin(), m_parts.end(), [part](const PartPages& e) { return e.part == part; });
    m_score.UpdateLayout(*this, partsChanged || found == m_parts.end() ? nullptr : found->part);
}

IScorePageLayout& CScoreLayout::PagesOf(CPart& part)
{
    // The part is about to paginate and delete its old pages, and lists of
    // parts that went are dropped: the global index is emptied until the
    // pages are gathered again.
    m_pages.clear();
    MatchParts();
    auto found = std::find_if(m_parts.begin(), m_parts.end(), [&part](const PartPages& e) { return e.part == &part; });
    if (found != m_parts.end())
        return *found->pages;
    // A part of no score this layout knows: a list of its own, dropped with
    // the next match.
    m_parts.push_back(PartPages{&part, part.GetObjectId(), std::make_unique<CScorePageList>()});
    return *m_parts.back().pages;
}

void CScoreLayout::PagesChanged()
{
    CollectPages();
}

CScorePage* CScoreLayout::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CScoreLayout::IndexOfPage(const CScorePage* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

int CScoreLayout::GetFirstPageOfPart(int partIndex) const
{
    int first = 0;
    for (int k = 0; k < static_cast<int>(m_parts.size()); ++k) {
        const int count = static_cast<int>(m_parts[static_cast<std::size_t>(k)].pages->GetPageCount());
        if (k == partIndex)
            return count > 0 ? first : -1;
        first += count;
    }
    return -1;
}

int CScoreLayout::GetPageCountOfPart(int partIndex) const
{
    if (partIndex < 0 || partIndex >= static_cast<int>(m_parts.size()))
        return 0;
    return static_cast<int>(m_parts[static_cast<std::size_t>(partIndex)].pages->GetPageCount());
}

void CScoreLayout::ForEachPageLine(const CPart* part, const std::function<void(CPageLine&)>& functor) const
{
    for (CScorePage* page : m_pages)
        if (page->GetPart() == part)
            for (const auto& line : page->GetLines())
                if (line)
                    functor(*line);
}

void CScoreLayout::DrawPagesWithImages(CScoreDrawContext& dc, const CRect& clip,
                                       std::vector<std::vector<CBitmap*>>& caches) const
{
    for (std::size_t k = 0; k < m_parts.size() && k < caches.size(); ++k)
        m_parts[k].pages->DrawPageImages(dc, clip, caches[k], m_parts[k].part->PageImages());
}

void CScoreLayout::ListPageImages(CListCtrl& list) const
{
    for (const PartPages& entry : m_parts)
        entry.pages->ListPageImages(list, entry.part->PageImages(), entry.part->GetNumber());
}

void CScoreLayout::PlaceInContext(CScoreDrawContext& dc) const
{
    for (CScorePage* page : m_pages)
        page->PlaceInContext(dc);
    for (CScorePage* page : m_pages)
        page->PlaceStripsInContext(dc);
    // Texts that must not vary from staff to staff (measure numbers, tempo,
    // dynamics) are sized from the typical staff space of the placed staves;
    // left unset it would ask for fonts as tall as the largest int.
    dc.ComputeTypicalSpace();
}

void CScoreLayout::Draw(CScoreDrawContext& dc, const CRect* clip, CScoreContext* controller) const
{
    for (std::size_t k = 0; k < m_pages.size(); ++k) {
        // A page outside the clip has nothing to draw.
        CRect visible;
        const CRect page = dc.PageRectDevice(static_cast<int>(k));
        if (clip != nullptr && !visible.IntersectRect(&page, clip))
            continue;
        m_pages[k]->Draw(dc, clip, controller);
    }
}

} // namespace jx
