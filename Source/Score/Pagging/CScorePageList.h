// The laid-out pages of one part with the pools their layout records live
// in. Pagination clears and refills it at every layout; the pools keep
// their records, so a relayout allocates nothing once they have grown.
#pragma once

#include "CLayoutPools.h"
#include "Skeleton/IScorePageLayout.h"

#include <memory>
#include <vector>

namespace jx {

class CScoreDrawContext;
class CScorePage;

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

    // Every page placed in the context, then drawn.
    void PlaceInContext(CScoreDrawContext& dc);
    void Draw(CScoreDrawContext& dc);

private:
    // Declared first: the pages give their records back before it goes.
    std::unique_ptr<CLayoutPools> m_pools;
    std::vector<std::unique_ptr<CScorePage>> m_pages;
};

} // namespace jx
