// The laid-out pages of a whole score: one page list per part, and the
// pages of all parts in part order under one global index. A view's
// controller reads its cursor against this list.
#pragma once

#include "Core/ScoreIds.h"
#include "Geometry.h"
#include "Skeleton/IScorePageLayout.h"

#include <functional>
#include <memory>
#include <vector>

namespace jx {

class CBitmap;
class CListCtrl;
class CPageLine;
class CPart;
class CScore;
class CScoreContext;
class CScoreDrawContext;
class CScorePage;
class CScorePageList;

class CScoreLayout : public IScorePartPages {
public:
    explicit CScoreLayout(CScore& score);
    ~CScoreLayout() override;
    CScoreLayout(const CScoreLayout&) = delete;
    CScoreLayout& operator=(const CScoreLayout&) = delete;

    CScore& GetScore() const { return m_score; }
    // Every part paginated again.
    void RelayoutAll();
    // The part paginated again (all parts when it is not in the score).
    void RelayoutPart(const CPart* part);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // Null outside 0 ... count - 1.
    CScorePage* GetPage(int index) const;
    int IndexOfPage(const CScorePage* page) const;
    // Global index of the part's first page, -1 when it has none.
    int GetFirstPageOfPart(int partIndex) const;
    int GetPageCountOfPart(int partIndex) const;

    // Every line of the part's pages, pages and lines in order.
    void ForEachPageLine(const CPart* part, const std::function<void(CPageLine&)>& functor) const;

    // Every page and its staves placed into the context, in global order.
    void PlaceInContext(CScoreDrawContext& dc) const;
    // With the controller of a score view, its strips are drawn active or
    // not as it says; without one, for output.
    void Draw(CScoreDrawContext& dc, const CRect* clip, CScoreContext* controller = nullptr) const;

    // Every part's pages within the clip with their page images, each part
    // filling its own cache (one per part, as CScore::ResetImageCaches
    // sizes them) once per image.
    void DrawPagesWithImages(CScoreDrawContext& dc, const CRect& clip,
                             std::vector<std::vector<CBitmap*>>& caches) const;
    // Every part's image slots, and an empty row for each page beyond them.
    void ListPageImages(CListCtrl& list) const;
    // The score lays its parts out through these: the part's page list
    // (its own list, made when the part is new to the layout), and the
    // global page index rebuilt once the parts are paginated. Between the
    // two the index lists no page, as pagination deletes the old ones.
    IScorePageLayout& PagesOf(CPart& part) override;
    void PagesChanged() override;

private:
    struct PartPages {
        CPart* part;
        ScoreId id;   // with the pointer: a new part at a freed address is new
        std::unique_ptr<CScorePageList> pages;
    };
    // One list per part of the score, in score order; lists of parts that
    // went are dropped. True when a list was made or dropped.
    bool MatchParts();
    void CollectPages();

    CScore& m_score;
    std::vector<PartPages> m_parts;
    std::vector<CScorePage*> m_pages;
};

} // namespace jx
