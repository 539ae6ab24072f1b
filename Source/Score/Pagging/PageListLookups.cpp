// Finding pages and lines of a part, and the part's page images drawn and
// listed page by page.
#include "CScorePageList.h"

#include "CPageLine.h"
#include "CScoreDrawContext.h"
#include "CScorePage.h"
#include "Controls/CListCtrl.h"
#include "GDI/CBitmap.h"
#include "Tables/CPageImageList.h"

#include <cmath>

namespace jx {

CScorePage* CScorePageList::GetNextPage(const CScorePage* page) const
{
    const int index = IndexOfPage(page);
    // A page that is not in the list leads to the first page, so a walk can start from one.
    if (index < 0)
        return GetFirstPage();
    return GetPage(static_cast<std::size_t>(index) + 1);
}

CScorePage* CScorePageList::GetPreviousPage(const CScorePage* page) const
{
    const int index = IndexOfPage(page);
    // The first page and a page that is not in the list both give null; unlike GetNextPage, there
    // is no fallback page.
    return index > 0 ? GetPage(static_cast<std::size_t>(index) - 1) : nullptr;
}

CPageLine* CScorePageList::FindLineOfSystem(const CSystem* system) const
{
    // Pages are asked in order and the first match ends the search.
    for (const auto& page : m_pages)
        if (CPageLine* line = page->FindLineWithSystem(system))
            return line;
    return nullptr;
}

CPageLine* CScorePageList::FindLineBySystemIndex(int index) const
{
    for (const auto& page : m_pages)
        if (CPageLine* line = page->FindLineBySystemIndex(index))
            return line;
    return nullptr;
}

CPageLine* CScorePageList::FindLineByNumber(int n) const
{
    for (const auto& page : m_pages)
        if (CPageLine* line = page->FindLineByBarNumber(n))
            return line;
    return nullptr;
}

void CScorePageList::DrawPageImages(CScoreDrawContext& dc, const CRect& clip, std::vector<CBitmap*>& cache,
                                    const CPageImageList& images) const
{
    // Rendering takes a whole number, so a zoom of 99.6 is passed as 100. Cached bitmaps are not
    // keyed by zoom; whoever holds the cache must drop them when the zoom changes.
    const int zoom = static_cast<int>(std::lround(dc.zoom));
    for (std::size_t k = 0; k < m_pages.size(); ++k) {
        const CScorePage& page = *m_pages[k];
        CRect visible;
        const CRect rect = dc.PageRectDevice(dc.PageIndexOf(&page));
        // The cache must be sized beforehand, because pages beyond its end are not drawn. Pages
        // outside the clip are not rendered until they come into view.
        if (k >= cache.size() || !visible.IntersectRect(&rect, &clip))
            continue;
        CString message;
        // The release hands the bitmap to the cache, whose holder must free it. A failed render
        // leaves the slot null, so the next draw tries again.
        if (cache[k] == nullptr)
            cache[k] = images.Render(static_cast<int>(k), zoom, page.m_nWidth, page.m_nHeight, message).release();
        if (cache[k] != nullptr)
            dc.DrawPageImage(&page, cache[k]);
        else if (!message.IsEmpty())
            dc.DrawPageMessage(&page, message, clip);
    }
}

void CScorePageList::ListPageImages(CListCtrl& list, const CPageImageList& images, int partNumber) const
{
    images.ListInto(list, partNumber);
    // Pages without an entry in the image list still get a row: with 3 images and 5 pages, rows
    // are added for page indexes 3 and 4, counted from zero.
    for (std::size_t k = static_cast<std::size_t>(images.GetSize()); k < m_pages.size(); ++k) {
        const int row = list.InsertItem(list.GetItemCount(), "");
        CString number;
        list.SetItemText(row, 1, "0");
        list.SetItemText(row, 2, "0");
        number.Format("%d", partNumber);
        list.SetItemText(row, 3, number);
        number.Format("%d", static_cast<int>(k));
        list.SetItemText(row, 4, number);
    }
}

} // namespace jx
