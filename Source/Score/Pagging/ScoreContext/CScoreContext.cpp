/*
 * Turns the cursor's page, line and strip indexes into pointers of the current layout, and scrolls
 * the view to boxes found through them. SyncCursor clamps the indexes, reloads the pointers,
 * places the pages in the draw context and records the layout counter as a stamp. Operations that
 * move the page or change the zoom only set the stamp to 0, and ResyncIfStale reloads on the next
 * use. The scrolling methods therefore resync before they read the cached line and strip. The page
 * bitmaps are kept apart from this and belong to the context.
 */
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "CScoreSelection.h"
#include "CTextEditor.h"
#include "GDI/CBitmap.h"
#include "Items/CChunkBox.h"
#include "Skeleton/CScore.h"

namespace jx {

// The caret is given the address of m_drawContext, so that member must stay declared before
// m_pCaret: it is then built first and destroyed last. A null score is accepted.
CScoreContext::CScoreContext(CScore* score, CEditTransaction* transaction, IScoreContextView* view,
                             CScoreLayout* layout)
    : m_pScore(score),
      m_pTransaction(transaction),
      m_pView(view),
      m_pLayout(layout),
      m_drawContext(score ? &score->GetTextStyles() : nullptr),
      m_pNextId(score ? score->GetIdCounter() : nullptr),
      m_pSelection(std::make_unique<CScoreSelection>()),
      m_pCaret(std::make_unique<CScoreCaret>(&m_drawContext))
{
    m_pCaret->Reset();
}

CScoreContext::~CScoreContext()
{
    ClearPageBitmaps();
}

// ---- Synchronisation -------------------------------------------------------------------------------

bool CScoreContext::SyncCursor()
{
    if (!m_pScore)
        return false;
    // Clamping comes before any pointer is loaded. With 3 pages, an index of 5 becomes 2; with
    // none it becomes -1, which leads to the branch that drops the caches.
    const int count = m_pLayout ? m_pLayout->GetPageCount() : 0;
    if (m_nPage >= count)
        m_nPage = count - 1;
    if (m_nPage < 0) {
        // The pages the caches pointed into are gone with the last layout.
        m_nPage = count > 0 ? 0 : -1;
        if (count == 0) {
            m_pPage = nullptr;
            m_pLine = nullptr;
            m_pStrip = nullptr;
            m_pHitBox = nullptr;
            return false;
        }
    }
    m_pPage = m_pLayout->GetPage(m_nPage);
    m_pPart = m_pPage->GetPart();
    m_nPart = m_pScore ? m_pScore->IndexOfPart(m_pPart) : 0;
    const auto& lines = m_pPage->GetLines();
    // This return, like the one for no pages, leaves the stamp as it was, so a stale cursor is
    // tried again on the next ResyncIfStale.
    if (lines.empty()) {
        m_pLine = nullptr;
        m_pStrip = nullptr;
        m_pHitBox = nullptr;
        return false;
    }
    if (m_nLine >= static_cast<int>(lines.size()))
        m_nLine = static_cast<int>(lines.size()) - 1;
    if (m_nLine < 0)
        m_nLine = 0;
    m_pLine = lines[static_cast<std::size_t>(m_nLine)].get();
    const auto& strips = m_pLine->GetStrips();
    if (m_nStrip >= static_cast<int>(strips.size()))
        m_nStrip = static_cast<int>(strips.size()) - 1;
    // A line without strips gives index -1 and a null strip, yet the sync still succeeds, so
    // callers must test m_pStrip even after true.
    m_pStrip = m_nStrip >= 0 && m_nStrip < static_cast<int>(strips.size()) ? strips[static_cast<std::size_t>(m_nStrip)].get()
                                                                           : nullptr;
    // The pages stand as the score's view mode arranges them.
    m_drawContext.Reset(m_pScore->GetViewMode());
    m_pLayout->PlaceInContext(m_drawContext);
    m_nLayoutStamp = static_cast<std::uint32_t>(m_pScore->GetLayoutCounter());
    // The hit box goes on every sync, even when the layout has not changed; set it after syncing,
    // not before.
    m_pHitBox = nullptr;
    return true;
}

void CScoreContext::ResyncIfStale()
{
    if (m_pScore && m_nLayoutStamp != static_cast<std::uint32_t>(m_pScore->GetLayoutCounter()))
        SyncCursor();
}

void CScoreContext::RelayoutAndSync()
{
    if (!m_pLayout)
        return;
    // The part is looked up in the score first because it may have been removed since the last
    // sync; in that case everything is laid out again.
    if (m_pPart && m_pScore && m_pScore->IndexOfPart(m_pPart) >= 0)
        m_pLayout->RelayoutPart(m_pPart);
    else
        m_pLayout->RelayoutAll();
    SyncCursor();
}

void CScoreContext::UpdatePageLines()
{
    ResyncIfStale();
    if (!m_pPage)
        return;
    for (const auto& line : m_pPage->GetLines())
        line->ResetStrips();
}

void CScoreContext::UpdateAllViews()
{
    if (m_pView)
        m_pView->UpdateAllViews();
}

void CScoreContext::NextPage()
{
    // There is no upper check here: on the last of 3 pages the index becomes 3, and the next
    // SyncCursor brings it back to 2.
    ++m_nPage;
    m_nLayoutStamp = 0;
}

void CScoreContext::PreviousPage()
{
    if (m_nPage > 0) {
        --m_nPage;
        m_nLayoutStamp = 0;
    }
}

void CScoreContext::SetZoom(double zoom)
{
    m_drawContext.zoom = zoom;
    m_nLayoutStamp = 0;
    RebuildPageBitmaps();
}

void CScoreContext::ClearPageBitmaps()
{
    // The vectors hold plain pointers, so clearing them alone would leak the bitmaps. Null entries
    // do no harm to delete.
    for (auto& part : m_pageBitmaps)
        for (CBitmap* bitmap : part)
            delete bitmap;
    m_pageBitmaps.clear();
}

void CScoreContext::RebuildPageBitmaps()
{
    ClearPageBitmaps();
    // Only the pane that shows the page images keeps them, one entry per
    // image slot of each part, drawn when first shown.
    if (m_pView && !m_pView->IsEditingPane() && m_pScore)
        m_pScore->ResetImageCaches(m_pageBitmaps);
}

void CScoreContext::SetCursorFromBox(CChunkBox* box)
{
    // The hit box is replaced even by null, while the cursor moves only if the box leads all the
    // way to a page. Nothing is resynced here, so the box must come from the current layout.
    m_pHitBox = box;
    CMeasureStrip* strip = box ? box->GetStrip() : nullptr;
    CPageLine* line = strip ? strip->GetLine() : nullptr;
    CScorePage* page = line ? line->GetPage() : nullptr;
    if (!page)
        return;
    m_pStrip = strip;
    m_pLine = line;
    m_pPage = page;
    m_nStrip = line->IndexOfStrip(strip);
    m_nLine = page->IndexOfLine(line);
    m_nPage = m_pLayout ? m_pLayout->IndexOfPage(page) : page->GetScorePageIndex();
}

CRect CScoreContext::VisibleRect() const
{
    if (!m_pView)
        return CRect(0, 0, 0, 0);
    CRect visible = m_pView->GetClientRect();
    const CPoint scroll = m_pView->GetScrollPosition();
    // Shifting by the scroll position gives the rectangle the same scrolled device coordinates as
    // the staff corners it is compared with.
    visible.OffsetRect(scroll.x, scroll.y);
    return visible;
}

void CScoreContext::ShowBox(CChunkBox* box, bool currentPartOnly, bool fromLineTop)
{
    ShowChunkBox(box, currentPartOnly, VisibleRect(), fromLineTop);
}

void CScoreContext::ShowChunkBox(CChunkBox* box, bool currentPartOnly, const CRect& visible, bool fromLineTop)
{
    ResyncIfStale();
    CMeasureStrip* strip = box ? box->GetStrip() : nullptr;
    CPageLine* line = strip ? strip->GetLine() : nullptr;
    CScorePage* page = line ? line->GetPage() : nullptr;
    // The part test relies on the resync above, which brings m_pPart up to date with the cursor's
    // page.
    if (!page || (currentPartOnly && page->GetPart() != m_pPart))
        return;
    m_nPage = m_pLayout ? m_pLayout->IndexOfPage(page) : page->GetScorePageIndex();
    m_nLine = page->IndexOfLine(line);
    m_nStrip = line->IndexOfStrip(strip);
    m_nLayoutStamp = 0;
    if (m_pScore && m_pScore->GetLayoutCounter() != 0)
        SyncCursor();
    if (fromLineTop)
        ScrollToBoxLine(box->left, visible);
    else
        ScrollToBox(box->left, visible);
}

void CScoreContext::ScrollToBox(std::int32_t boxX, const CRect& visible)
{
    ScrollToBoxAnchored(boxX, visible, false);
}

void CScoreContext::ScrollToBoxLine(std::int32_t boxX, const CRect& visible)
{
    ScrollToBoxAnchored(boxX, visible, true);
}

void CScoreContext::ScrollToBoxAnchored(std::int32_t boxX, const CRect& visible, bool fromLineTop)
{
    ResyncIfStale();
    if (!m_pLine || !m_pView)
        return;
    CMeasureStrip* first = m_pLine->GetFirstStrip();
    CMeasureStrip* last = m_pLine->GetLastStrip();
    if (!first || !last)
        return;
    CMeasureStrip* current = m_pStrip ? m_pStrip : first;
    // SelectedStaffCorner answers for the staff selected last, so each corner must be read before
    // the next SelectStaff call. The last strip's staff stays selected afterwards.
    m_drawContext.SelectStaff(current);
    const CPoint currentPoint = m_drawContext.SelectedStaffCorner();
    m_drawContext.SelectStaff(first);
    const CPoint firstPoint = m_drawContext.SelectedStaffCorner();
    m_drawContext.SelectStaff(last);
    const int bottom = m_drawContext.SelectedStaffCorner().y + 2 * m_drawContext.SelectedStaffHeight();

    const bool lineFits = bottom - firstPoint.y < visible.Height();
    // A line taller than the window is anchored at the current strip, unless the caller asked for
    // the line's top; otherwise the strip in use could end up out of sight.
    const CPoint anchor = fromLineTop || lineFits ? firstPoint : currentPoint;
    const double zoom = m_drawContext.zoom;
    // The target left edge puts the box a tenth of the window in. With anchor 100, strip left
    // 1000, box 200, zoom 50 and width 800 it is 100 + 500 + 100 - 80 = 620. If that already lies
    // inside the visible range, the horizontal position is kept.
    int x = anchor.x + static_cast<int>(current->GetLeft() * zoom / 100) + static_cast<int>(boxX * zoom / 100) -
            visible.Width() / 10;
    if (x > visible.left && x < visible.right)
        x = m_pView->GetScrollPosition().x;
    int y = visible.top;
    if (!(anchor.y >= visible.top && bottom <= visible.bottom)) {
        y = anchor.y;
        // A sixth of the spare height goes above the anchor: a 300 pixel span in a 600 pixel
        // window scrolls to 50 above it. A span that does not fit starts right at the top.
        if (bottom - anchor.y < visible.Height())
            y -= (visible.Height() - (bottom - anchor.y)) / 6;
    }
    if (x != visible.left || y != visible.top)
        m_pView->ScrollToPoint(CPoint(x, y), 2, true);
}

void CScoreContext::FitSelectionToPage()
{
    ResyncIfStale();
    if (m_pSelection && m_pPage)
        m_pSelection->SetRect(m_drawContext.PageRectDevice(m_pPage->GetScorePageIndex()));
}

TBandPoint CScoreContext::MakePointRecord(const TBandPoint& record, CPoint offset, double zoom) const
{
    TBandPoint moved = record;
    moved.deviceX += offset.x;
    moved.deviceY += offset.y;
    // Zoom is in per cent and must not be 0. Device x 150 moved by 30 at zoom 200 gives page x 90;
    // fractions are cut towards zero.
    moved.pageX = static_cast<std::int32_t>(moved.deviceX * 100 / zoom);
    moved.pageY = static_cast<std::int32_t>(moved.deviceY * 100 / zoom);
    return moved;
}

} // namespace jx
