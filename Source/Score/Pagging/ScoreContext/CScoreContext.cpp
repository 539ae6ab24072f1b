#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "CScoreSelection.h"
#include "GDI/CBitmap.h"
#include "GDI/CDC.h"
#include "Items/CMeasureChunk.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QPainter>

#include <algorithm>
#include <climits>

namespace jx {

namespace {

// Show the active staff: only the current strip is drawn in full colours.
constexpr UINT kOptionShowActiveStaff = 65;

// A program option of the preferences set, read as a number; 0 when it is
// not registered.
DWORD ScoreContextOption(UINT id)
{
    const IPropertiesOwner* options = *GetSettingsApp();
    const CPropertySet* set = options ? options->GetPrefSet() : nullptr;
    if (!set)
        return 0;
    if (set->Find(id, 'b') != nullptr)
        return options->GetPrefBool(id) ? 1 : 0;
    if (set->Find(id, '2') != nullptr)
        return options->GetPrefDWord(id);
    return 0;
}

} // namespace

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
    m_pStrip = m_nStrip >= 0 && m_nStrip < static_cast<int>(strips.size()) ? strips[static_cast<std::size_t>(m_nStrip)].get()
                                                                           : nullptr;
    m_drawContext.Reset(0);
    m_pLayout->PlaceInContext(m_drawContext);
    m_nLayoutStamp = static_cast<std::uint32_t>(m_pScore->GetLayoutCounter());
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
    for (auto& part : m_pageBitmaps)
        for (CBitmap* bitmap : part)
            delete bitmap;
    m_pageBitmaps.clear();
}

void CScoreContext::RebuildPageBitmaps()
{
    ClearPageBitmaps();
    // Only the pane that shows the page images keeps them; the parts fill
    // their entries once pages have images associated.
    if (m_pView && !m_pView->IsEditingPane() && m_pScore)
        m_pageBitmaps.resize(m_pScore->GetPartCount());
}

void CScoreContext::SetCursorFromBox(CChunkBox* box)
{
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
    m_drawContext.SelectStaff(current);
    const CPoint currentPoint = m_drawContext.SelectedStaffCorner();
    m_drawContext.SelectStaff(first);
    const CPoint firstPoint = m_drawContext.SelectedStaffCorner();
    m_drawContext.SelectStaff(last);
    const int bottom = m_drawContext.SelectedStaffCorner().y + 2 * m_drawContext.SelectedStaffHeight();

    const bool lineFits = bottom - firstPoint.y < visible.Height();
    const CPoint anchor = fromLineTop || lineFits ? firstPoint : currentPoint;
    const double zoom = m_drawContext.zoom;
    int x = anchor.x + static_cast<int>(current->GetLeft() * zoom / 100) + static_cast<int>(boxX * zoom / 100) -
            visible.Width() / 10;
    if (x > visible.left && x < visible.right)
        x = m_pView->GetScrollPosition().x;
    int y = visible.top;
    if (!(anchor.y >= visible.top && bottom <= visible.bottom)) {
        y = anchor.y;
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
    moved.pageX = static_cast<std::int32_t>(moved.deviceX * 100 / zoom);
    moved.pageY = static_cast<std::int32_t>(moved.deviceY * 100 / zoom);
    return moved;
}

// ---- Navigation ----------------------------------------------------------------------------------

int CScoreContext::PageIndexInPart() const
{
    return m_pPage ? m_pPage->GetPageIndex() : 0;
}

bool CScoreContext::IsCurrentPartLast() const
{
    return m_pScore == nullptr || m_nPart + 1 >= static_cast<int>(m_pScore->GetPartCount());
}

bool CScoreContext::IsLineLastOfPage() const
{
    return m_pPage == nullptr || m_pLine == nullptr || m_pPage->IsLastLine(m_pLine);
}

bool CScoreContext::IsLineFirstOfPage() const
{
    return m_pPage == nullptr || m_pLine == nullptr || m_pPage->IsFirstLine(m_pLine);
}

bool CScoreContext::HasNextPage()
{
    ResyncIfStale();
    if (!m_pPage)
        return false;
    if (!IsCurrentPartLast())
        return true;
    return PageIndexInPart() < m_pLayout->GetPageCountOfPart(m_nPart) - 1;
}

bool CScoreContext::HasNextPart()
{
    ResyncIfStale();
    return m_pPage != nullptr && !IsCurrentPartLast();
}

bool CScoreContext::HasNextLine()
{
    ResyncIfStale();
    return m_pPage != nullptr && (HasNextPage() || !IsLineLastOfPage());
}

bool CScoreContext::HasPrevPage()
{
    ResyncIfStale();
    return m_pPage != nullptr && (m_nPart >= 1 || PageIndexInPart() > 0);
}

bool CScoreContext::HasPrevPart()
{
    ResyncIfStale();
    return m_pPage != nullptr && m_nPart > 0;
}

bool CScoreContext::HasPrevLine()
{
    ResyncIfStale();
    return m_pPage != nullptr && (m_nPart > 0 || PageIndexInPart() > 0 || !IsLineFirstOfPage());
}

bool CScoreContext::IsLastPage()
{
    return m_pLayout == nullptr || m_nPage + 1 == m_pLayout->GetPageCount();
}

void CScoreContext::GoNextPage()
{
    if (!HasNextPage())
        return;
    ++m_nPage;
    m_nLine = 0;
    AfterCursorMove();
}

void CScoreContext::GoNextPart()
{
    ResyncIfStale();
    if (!m_pPage || IsCurrentPartLast())
        return;
    m_nPage = m_pLayout->GetFirstPageOfPart(m_nPart) + m_pLayout->GetPageCountOfPart(m_nPart);
    m_nLine = 0;
    AfterCursorMove();
}

void CScoreContext::GoNextLine()
{
    if (!HasNextLine())
        return;
    if (IsLineLastOfPage()) {
        ++m_nPage;
        m_nLine = 0;
    } else {
        ++m_nLine;
    }
    AfterCursorMove();
}

void CScoreContext::GoPrevPage()
{
    if (!HasPrevPage())
        return;
    --m_nPage;
    m_nLine = 0;
    AfterCursorMove();
}

void CScoreContext::GoPrevPart()
{
    if (!HasPrevPart())
        return;
    m_nPage = m_pLayout->GetFirstPageOfPart(m_nPart) - 1;
    m_nLine = 0;
    AfterCursorMove();
}

void CScoreContext::GoPrevLine()
{
    if (!HasPrevLine())
        return;
    if (IsLineFirstOfPage()) {
        --m_nPage;
        m_nLine = INT_MAX;   // the previous page's last line, once clamped
    } else {
        --m_nLine;
    }
    AfterCursorMove();
}

void CScoreContext::AfterCursorMove()
{
    m_nLayoutStamp = 0;
    SyncCursor();
    ResyncIfStale();
    ScrollToCurrentLine();
}

void CScoreContext::ScrollToCurrentLine()
{
    if (!m_pView || !m_pLine || !m_pLine->GetFirstStrip())
        return;
    m_drawContext.SelectStaff(m_pLine->GetFirstStrip());
    m_pView->ScrollToPoint(m_drawContext.SelectedStaffCorner(), 2, true);
}

void CScoreContext::GoTo()
{
    ResyncIfStale();
    if (!m_pPage || !m_pScore)
        return;
    TGoToRequest request;
    request.part = m_nPart + 1;
    request.page = m_nPage + 1;
    const CSystem* system = m_pLine ? m_pLine->GetSystem() : nullptr;
    request.system = system ? system->GetIndex() + 1 : 1;
    request.partCount = static_cast<int>(m_pScore->GetPartCount());
    request.pageCount = m_pLayout->GetPageCount();
    const CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    request.firstSystem = 1;
    request.lastSystem = manager ? static_cast<int>(manager->GetSystemCount()) : 1;
    if (!m_pDialogs->RunGoTo(request))
        return;
    CScoreContext* target = this;
    if (request.newWindow && m_pView)
        if (CScoreContext* opened = m_pView->OpenNewWindow())
            target = opened;
    target->GoToChoice(request);
}

void CScoreContext::GoToChoice(const TGoToRequest& request)
{
    ResyncIfStale();
    switch (request.kind) {
    case 0: {
        const int first = m_pLayout ? m_pLayout->GetFirstPageOfPart(request.value - 1) : -1;
        if (first < 0)
            return;
        m_nPage = first;
        m_nLine = 0;
        break;
    }
    case 1:
        m_nPage = request.value - 1;
        m_nLine = 0;
        break;
    case 2: {
        if (!m_pLayout || !m_pPart)
            return;
        const int first = m_pLayout->GetFirstPageOfPart(m_nPart);
        const int count = m_pLayout->GetPageCountOfPart(m_nPart);
        bool found = false;
        for (int k = first; k >= 0 && k < first + count && !found; ++k) {
            CScorePage* page = m_pLayout->GetPage(k);
            if (CPageLine* line = page->FindLineBySystemIndex(request.value - 1)) {
                m_nPage = k;
                m_nLine = page->IndexOfLine(line);
                found = true;
            }
        }
        if (!found)
            return;
        break;
    }
    default:
        return;
    }
    AfterCursorMove();
}

// ---- Queries -------------------------------------------------------------------------------------

CPoint CScoreContext::GetPageSize()
{
    ResyncIfStale();
    return m_pPage ? m_pPage->GetSize() : CPoint(0, 0);
}

bool CScoreContext::GetPageImage(CString& name, int& info)
{
    ResyncIfStale();
    if (!m_pPage || !m_pPart)
        return false;
    std::string file;
    int page = 0;
    if (!m_pPart->PageImages().GetInfo(PageIndexInPart(), file, page))
        return false;
    name = CString(file.c_str());
    info = page;
    return true;
}

bool CScoreContext::HasPageImage()
{
    CString name;
    int info = 0;
    return GetPageImage(name, info);
}

int CScoreContext::GetPageNumberInPart()
{
    ResyncIfStale();
    return PageIndexInPart();
}

CPoint CScoreContext::GetPageOrigin(bool device)
{
    ResyncIfStale();
    if (!m_pPage)
        return CPoint(0, 0);
    return device ? m_drawContext.PageOriginDevice(m_nPage) : m_drawContext.PageOrigin(m_nPage);
}

CPoint CScoreContext::GetCurrentPageOrigin() const
{
    return m_drawContext.PageOriginDevice(m_nPage);
}

CString CScoreContext::GetPageFormatName()
{
    ResyncIfStale();
    return m_pPage ? m_pPage->GetDisplayName() : CString("?");
}

int CScoreContext::GetPageCountInPart()
{
    ResyncIfStale();
    return m_pPage && m_pLayout ? m_pLayout->GetPageCountOfPart(m_nPart) : 0;
}

int CScoreContext::GetPartCount() const
{
    return m_pScore ? static_cast<int>(m_pScore->GetPartCount()) : 0;
}

void CScoreContext::GetExtentDevice(int& width, int& height) const
{
    width = static_cast<int>(m_drawContext.extentWidth * m_drawContext.zoom / 100);
    height = static_cast<int>(m_drawContext.extentHeight * m_drawContext.zoom / 100);
}

// ---- Graphical controllers and state tests --------------------------------------------------------

void CScoreContext::SetControllerMode(int mode)
{
    m_controllerView = static_cast<std::uint8_t>((m_controllerView & 0xF0) | (mode & 0x0F));
    CPaletteManager& palette = CPaletteManager::Instance();
    if (mode == controllersFilled || mode == controllersLines) {
        // The pointer edits the controllers: the tool set waits in the recent list.
        palette.PushCurrentToRecent();
        palette.SetModeFlags(modeGroup, 0);
        palette.ClearToolSelection(true);
    } else {
        palette.RestoreFromRecent();
    }
    if (m_pView)
        m_pView->RefreshCommandStates();
}

bool CScoreContext::IsHiddenSymbolsMode() const
{
    return (CPaletteManager::Instance().GetMode() & modeHiddenSymbols) != 0;
}

bool CScoreContext::IsNudgeMode() const
{
    return (CPaletteManager::Instance().GetMode() & modeNudge) != 0;
}

bool CScoreContext::IsPropertiesMode() const
{
    return (CPaletteManager::Instance().GetMode() & modeProperties) != 0;
}

bool CScoreContext::CanRemovePart() const
{
    return m_pScore && m_pScore->GetPartCount() > 1;
}

// ---- Selections ------------------------------------------------------------------------------------

namespace {

// Every item and measure of the part: selected flags off, hover marks off.
void ScoreContextClearPartMarks(CPart& part, bool selected, bool hover)
{
    CSystemManager* manager = part.GetSystemManager();
    if (!manager)
        return;
    for (std::size_t s = 0; s < manager->GetStaffCount(); ++s) {
        CStaff* staff = manager->GetStaff(static_cast<int>(s));
        for (std::size_t k = 0; staff && k < manager->GetSystemCount(); ++k) {
            CMeasure* measure = staff->GetMeasure(k);
            if (!measure)
                continue;
            if (selected) {
                measure->DeselectMeasure();
                for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
                    if (CMeasureChunk* chunk = measure->GetChunk(c))
                        chunk->Deselect();
            }
            if (hover)
                measure->UnhighlightMeasure();
        }
    }
}

// The measures of the staff in systems first to last (all for -1, -1),
// with their items.
void ScoreContextFillSystemRange(CScoreSelection& selection, CSystemManager& manager, int staffIndex, int first,
                                 int last)
{
    CStaff* staff = manager.GetStaff(staffIndex);
    if (!staff)
        return;
    const int count = static_cast<int>(manager.GetSystemCount());
    if (first == -1 && last == -1) {
        first = 0;
        last = count - 1;
    }
    for (int k = std::max(first, 0); k <= std::min(last, count - 1); ++k) {
        CMeasure* measure = staff->GetMeasure(static_cast<std::size_t>(k));
        if (!measure)
            continue;
        selection.AddMeasure(measure);
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (CMeasureChunk* chunk = measure->GetChunk(c))
                selection.AddObject(chunk);
    }
}

// Every selected item and measure of the score.
void ScoreContextCollectMarked(CScoreSelection& selection, CScore& score)
{
    for (std::size_t p = 0; p < score.GetPartCount(); ++p) {
        CSystemManager* manager = score.GetPart(p)->GetSystemManager();
        if (!manager)
            continue;
        for (std::size_t s = 0; s < manager->GetStaffCount(); ++s) {
            CStaff* staff = manager->GetStaff(static_cast<int>(s));
            for (std::size_t k = 0; staff && k < manager->GetSystemCount(); ++k) {
                CMeasure* measure = staff->GetMeasure(k);
                if (!measure)
                    continue;
                if (measure->IsMeasureSelected())
                    selection.AddMeasure(measure);
                for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
                    if (CMeasureChunk* chunk = measure->GetChunk(c); chunk && chunk->IsSelected())
                        selection.AddObject(chunk);
            }
        }
    }
}

} // namespace

void CScoreContext::SelectSystemRange(int first, int last)
{
    ResyncIfStale();
    if (!m_pPart || !m_pScore)
        return;
    if (m_pSelection) {
        m_pSelection->ClearSelectedFlags();
        m_pSelection.reset();
    }
    ScoreContextClearPartMarks(*m_pPart, true, false);
    for (std::size_t p = 0; p < m_pScore->GetPartCount(); ++p)
        ScoreContextClearPartMarks(*m_pScore->GetPart(p), false, true);

    const int staffIndex = m_pStrip ? m_pStrip->GetStaffIndex() : 0;
    ResyncIfStale();
    const CRect rect;
    if (!m_pPendingSelection) {
        m_pPendingSelection = std::make_unique<CScoreSelection>();
        if (CSystemManager* manager = m_pPart->GetSystemManager())
            ScoreContextFillSystemRange(*m_pPendingSelection, *manager, staffIndex, first, last);
        if (m_pPendingSelection->IsEmpty())
            m_pPendingSelection.reset();
    }
    m_pSelection = std::move(m_pPendingSelection);
    if (m_pSelection) {
        m_pSelection->MarkSelected();
        m_pSelection->SetRect(rect);
    }
}

void CScoreContext::RebuildSelectionFromMarks()
{
    ResyncIfStale();
    if (!m_pScore)
        return;
    const CRect rect = m_pSelection ? m_pSelection->GetRect() : CRect();
    if (m_pSelection)
        m_pSelection->ClearBoxes();
    if (!m_pPendingSelection) {
        m_pPendingSelection = std::make_unique<CScoreSelection>();
        ScoreContextCollectMarked(*m_pPendingSelection, *m_pScore);
        if (m_pPendingSelection->IsEmpty())
            m_pPendingSelection.reset();
    }
    m_pSelection.reset();
    if (m_pPendingSelection) {
        m_pSelection = std::make_unique<CScoreSelection>(*m_pPendingSelection);
        m_pSelection->SetRect(rect);
    }
}

// ---- Drawing -------------------------------------------------------------------------------------

void CScoreContext::Draw(CDC* dc, const CRect& clip)
{
    ResyncIfStale();
    if (!dc)
        return;
    const bool forOutput = dc->IsPrinting() || IsPrintPreview() || m_bRenderingCopy;
    const bool monochrome = forOutput && ScoreContextOption(optionPrintColors) == 0;
    m_drawContext.BeginDraw(dc, monochrome, forOutput);
    if (m_pLayout)
        m_pLayout->Draw(m_drawContext, &clip);
    m_drawContext.EndDraw();
}

void CScoreContext::DrawFromPageCache(CDC* dc, const CRect& clip)
{
    ResyncIfStale();
    if (!dc || !m_pLayout)
        return;
    m_drawContext.BeginDraw(dc, false, false);
    QPainter* painter = dc->m_hDC;
    for (int k = 0; painter && k < m_pLayout->GetPageCount(); ++k) {
        const CScorePage* page = m_pLayout->GetPage(k);
        const int part = m_pScore ? m_pScore->IndexOfPart(page->GetPart()) : -1;
        if (part < 0 || part >= static_cast<int>(m_pageBitmaps.size()))
            continue;
        const auto& bitmaps = m_pageBitmaps[static_cast<std::size_t>(part)];
        const std::size_t index = static_cast<std::size_t>(page->GetPageIndex());
        CBitmap* bitmap = index < bitmaps.size() ? bitmaps[index] : nullptr;
        const CRect target = m_drawContext.PageRectDevice(k);
        CRect visible;
        if (!bitmap || !bitmap->GetPixmap() || !visible.IntersectRect(&target, &clip))
            continue;
        painter->drawPixmap(QRect(target.left, target.top, target.Width(), target.Height()), *bitmap->GetPixmap());
    }
    m_drawContext.EndDraw();
}

void CScoreContext::StartRubberBand(const TBandPoint& record)
{
    m_pRubberBand = std::make_unique<CSelectionRect>();
    m_pRubberBand->Init(CPoint(record.deviceX, record.deviceY), CPoint(record.pageX, record.pageY));
}

void CScoreContext::DrawRubberBand(const CRect& client, CPoint scroll)
{
    if (!m_pRubberBand)
        return;
    const TBandPoint current = m_pRubberBand->GetCurrent();
    TBandRects rects = m_pRubberBand->GetBandRects(CPoint(current.deviceX, current.deviceY),
                                                   CPoint(current.pageX, current.pageY), scroll);
    CRect band = *rects.band;
    band.OffsetRect(-scroll.x, -scroll.y);
    if (band.IntersectRect(&band, &client) || rects.band->Width() == 0 || rects.band->Height() == 0)
        m_drawContext.DrawSelectionRect(band);
}

int CScoreContext::UpdateRubberBand(const TBandPoint& record, const CRect& client)
{
    TBandPoint point = record;
    const double zoom = m_drawContext.zoom;
    const auto recompute = [&point, zoom] {
        point.pageX = static_cast<std::int32_t>(point.deviceX * 100 / zoom);
        point.pageY = static_cast<std::int32_t>(point.deviceY * 100 / zoom);
    };
    if (point.deviceX < client.left + 1) {
        point.deviceX = client.left + 1;
        recompute();
    }
    if (point.deviceX > client.right - 2) {
        point.deviceX = client.right - 2;
        recompute();
    }
    if (point.deviceY < client.top + 1) {
        point.deviceY = client.top + 1;
        recompute();
    }
    if (point.deviceY > client.bottom - 2) {
        point.deviceY = client.bottom - 2;
        recompute();
    }
    if (m_pRubberBand)
        m_pRubberBand->SetCurrent(point);
    if (!m_pView)
        return 0;
    CDC* dc = m_pView->OpenPainter();
    if (dc) {
        m_drawContext.BeginDraw(dc, false, false);
        DrawRubberBand(client, m_pView->GetScrollPosition());
        m_drawContext.EndDraw();
    }
    return m_pView->ClosePainter(dc);
}

void CScoreContext::RedrawRubberBand()
{
    if (!m_pRubberBand || !m_pView)
        return;
    const CRect client = m_pView->GetClientRect();
    CDC* dc = m_pView->OpenPainter();
    if (dc) {
        m_drawContext.BeginDraw(dc, false, false);
        DrawRubberBand(client, m_pView->GetScrollPosition());
        m_drawContext.EndDraw();
    }
    m_pView->ClosePainter(dc);
}

bool CScoreContext::IsStripActive(CMeasureStrip* strip)
{
    ResyncIfStale();
    if (IsPrintPreview() || m_bRenderingCopy)
        return true;
    if (IsEditingControllers())
        return false;
    CPaletteManager& palette = CPaletteManager::Instance();
    if (strip != m_pStrip && palette.IsTemporaryModeActive())
        return false;
    if (ScoreContextOption(kOptionShowActiveStaff) == 0)
        return true;
    if (m_bLinkingOverlay)
        return strip && m_pLine && strip->GetLine() == m_pLine;
    if ((palette.GetMode() & (modeHand | modeZoom)) == 0 && !m_pPlayback->IsPlaying() && strip != m_pStrip)
        return false;
    return true;
}

} // namespace jx
