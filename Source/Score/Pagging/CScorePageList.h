// The laid-out pages of one part with the pools their layout records live
// in. Pagination clears and refills it at every layout; the pools keep
// their records, so a relayout allocates nothing once they have grown.
#pragma once

#include "CLayoutPools.h"
#include "Skeleton/IScorePageLayout.h"

#include <memory>
#include <vector>

namespace jx {

class CBitmap;
class CListCtrl;
class CPageImageList;
class CPageLine;
class CScoreDrawContext;
class CScorePage;
class CSystem;

class CScorePageList : public IScorePageLayout {
public:
    CScorePageList();
    ~CScorePageList() override;
    CScorePageList(const CScorePageList&) = delete;
    CScorePageList& operator=(const CScorePageList&) = delete;

    void ClearPages() override;
    IScorePage& AppendPage(const CPageFormat& format, int index, CPart& part) override;
    std::unique_ptr<IScorePageLine> CreateLine() override;
    void ForEachLine(const LineVisitor& visitor) const override;

    std::size_t GetPageCount() const { return m_pages.size(); }
    CScorePage* GetPage(std::size_t index) const;
    int IndexOfPage(const CScorePage* page) const;
    CLayoutPools& Pools() { return *m_pools; }

    // Null for an empty list.
    CScorePage* GetFirstPage() const { return GetPage(0); }
    CScorePage* GetLastPage() const { return m_pages.empty() ? nullptr : m_pages.back().get(); }
    // The page after it: null after the last; the first page for a page
    // that is not in this list.
    CScorePage* GetNextPage(const CScorePage* page) const;
    // The page before it: null for the first and for a page not here.
    CScorePage* GetPreviousPage(const CScorePage* page) const;
    // The first line, pages and lines in order, that holds the system.
    CPageLine* FindLineOfSystem(const CSystem* system) const;
    // The first line whose first and last systems enclose the index.
    CPageLine* FindLineBySystemIndex(int index) const;
    // The first line whose systems' opening bar numbers enclose n.
    CPageLine* FindLineByNumber(int n) const;

    // Each page within the clip drawn with its page image: the cache (one
    // entry per image slot, owned by the caller) is filled once per slot
    // at the context's zoom and the page's size; an image that was not
    // found shows its message instead.
    void DrawPageImages(CScoreDrawContext& dc, const CRect& clip, std::vector<CBitmap*>& cache,
                        const CPageImageList& images) const;
    // The slots' rows, then an empty row for each page past the slots.
    void ListPageImages(CListCtrl& list, const CPageImageList& images, int partNumber) const;

    // Every page placed in the context, then drawn.
    void PlaceInContext(CScoreDrawContext& dc);
    void Draw(CScoreDrawContext& dc);

private:
    // Declared first: the pages give their records back before it goes.
    std::unique_ptr<CLayoutPools> m_pools;
    std::vector<std::unique_ptr<CScorePage>> m_pages;
};

} // namespace jx
