// The controller's cursor moves, the Go To dialog, the queries of the
// status bar and rulers, and the graphical controllers' display state.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <climits>

namespace jx {

// ---- Navigation ----------------------------------------------------------------------------------

int CScoreContext::PageIndexInPart() const
{
    // Counts from the first page of the part, whereas m_nPage counts through the whole layout.
    // With a part starting at layout page 3, m_nPage 4 is index 1 here.
    return m_pPage ? m_pPage->GetPageIndex() : 0;
}

// Without a score the part counts as the last, so the tests built on this offer no next part.
bool CScoreContext::IsCurrentPartLast() const
{
    return m_pScore == nullptr || m_nPart + 1 >= static_cast<int>(m_pScore->GetPartCount());
}

// A missing page or line counts as the last, and likewise as the first in IsLineFirstOfPage, so a
// line move then turns the page instead of stepping the line index.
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
    // A later part is taken to offer a next page, whatever the position within this one.
    if (!IsCurrentPartLast())
        return true;
    // For the last part only its own pages count: with 3 pages, index 1 still has a next page (1 <
    // 2) and index 2 has none.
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

// Tests the whole layout, not the part, and uses the cursor as it stands without resyncing first.
bool CScoreContext::IsLastPage()
{
    return m_pLayout == nullptr || m_nPage + 1 == m_pLayout->GetPageCount();
}

void CScoreContext::GoNextPage()
{
    if (!HasNextPage())
        return;
    // Pages are numbered through all parts, so stepping past a part's last page lands on the first
    // page of the next part.
    ++m_nPage;
    m_nLine = 0;
    AfterCursorMove();
}

void CScoreContext::GoNextPart()
{
    ResyncIfStale();
    if (!m_pPage || IsCurrentPartLast())
        return;
    // The page just after this part's pages: a part starting at page 3 with 2 pages leads to page
    // 5.
    m_nPage = m_pLayout->GetFirstPageOfPart(m_nPart) + m_pLayout->GetPageCountOfPart(m_nPart);
    m_nLine = 0;
    AfterCursorMove();
}

void CScoreContext::GoNextLine()
{
    if (!HasNextLine())
        return;
    // HasNextLine was true, so if this is the last line of the page, a next page exists and the
    // increment stays within the layout.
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
    // Lands on the last page of the previous part, not on its first: from a part starting at page
    // 3 the cursor goes to page 2.
    m_nPage = m_pLayout->GetFirstPageOfPart(m_nPart) - 1;
    m_nLine = 0;
    AfterCursorMove();
}

void CScoreContext::GoPrevLine()
{
    if (!HasPrevLine())
        return;
    // HasPrevLine was true, so at the first line there is an earlier page and m_nPage cannot drop
    // below zero.
    if (IsLineFirstOfPage()) {
        --m_nPage;
        m_nLine = INT_MAX;   // the previous page's last line, once clamped
    } else {
        --m_nLine;
    }
    AfterCursorMove();
}

// Shared end of the cursor moves. Callers set only the m_nPage and m_nLine indices; the page and
// line pointers must be brought in step with them before the scroll, which works from m_pLine.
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
    // The corner returned below is that of the selected staff, so the line's first strip must be
    // selected first.
    m_drawContext.SelectStaff(m_pLine->GetFirstStrip());
    m_pView->ScrollToPoint(m_drawContext.SelectedStaffCorner(), 2, true);
}

// The dialog works with numbers from 1 while the cursor counts from 0, so 1 is added here and
// taken off again in GoToChoice. Pages are numbered through the whole score, systems within the
// current part.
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
    // The choice is carried out by the context of the new window if one was asked for and opened,
    // and this window then keeps its place. Otherwise this context moves.
    CScoreContext* target = this;
    if (request.newWindow && m_pView)
        if (CScoreContext* opened = m_pView->OpenNewWindow())
            target = opened;
    target->GoToChoice(request);
}

// The request's value is read by kind: 0 is a part, 1 a page of the whole layout, 2 a system of
// the current part. A part or system that is not found, or another kind, leaves the cursor where
// it was.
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
        // A negative first page, for a part without pages, keeps the loop from running. The search
        // ends at the first page whose lines hold the system, and that line becomes current.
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

// The outputs are written only on success, so on false the caller's name and info are unchanged.
// The image is looked up by the page's index within the part, not by m_nPage.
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

// Being const, this cannot resync and answers for the page index as it stands; GetPageOrigin
// resyncs first and checks that there is a page.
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

// The zoom is a percentage: an extent of 2000 at zoom 150 gives 3000. Fractions are cut off.
void CScoreContext::GetExtentDevice(int& width, int& height) const
{
    width = static_cast<int>(m_drawContext.extentWidth * m_drawContext.zoom / 100);
    height = static_cast<int>(m_drawContext.extentHeight * m_drawContext.zoom / 100);
}

// The table is flat, four voices to a staff: voice 1 of staff 2 is entry 2 * 4 + 1 = 9. It is
// zeroed before anything can fail, so the caller gets a valid table even without a part.
void CScoreContext::GetVoicesUsedInPart(int table[kVoiceTableStaves * 4])
{
    std::fill(table, table + kVoiceTableStaves * 4, 0);
    ResyncIfStale();
    const CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    if (!manager)
        return;
    // Staves beyond the table's size are left out, which keeps the writes below inside it.
    const int staves = std::min(static_cast<int>(manager->GetStaffCount()), kVoiceTableStaves);
    for (int s = 0; s < staves; ++s) {
        const CStaff* staff = manager->GetStaff(s);
        for (std::size_t k = 0; staff && k < manager->GetSystemCount(); ++k)
            if (const CMeasure* measure = staff->GetMeasure(k))
                for (int voice = 0; voice < 4; ++voice)
                    if (measure->VoiceUsed(voice))
                        table[s * 4 + voice] = 1;
    }
}

void CScoreContext::GetVoicesUsedInLine(int table[kVoiceTableStaves * 4])
{
    std::fill(table, table + kVoiceTableStaves * 4, 0);
    ResyncIfStale();
    if (!m_pLine)
        return;
    for (const auto& strip : m_pLine->GetStrips()) {
        const int number = strip->GetStaffNumber();
        // Entries are placed by the strip's staff number, not by its order in the line, so numbers
        // outside the table must be skipped before they are used as an index.
        if (number < 0 || number >= kVoiceTableStaves)
            continue;
        for (const CMeasure* measure : strip->GetMeasures())
            for (int voice = 0; voice < 4; ++voice)
                if (measure && measure->VoiceUsed(voice))
                    table[number * 4 + voice] = 1;
    }
}

// ---- Graphical controllers and state tests --------------------------------------------------------

void CScoreContext::SetControllerMode(int mode)
{
    // The mode takes the low four bits and the high four are kept: 0xA3 with mode 1 becomes 0xA1.
    m_controllerView = static_cast<std::uint8_t>((m_controllerView & 0xF0) | (mode & 0x0F));
    CPaletteManager& palette = CPaletteManager::Instance();
    // The current tools are pushed before the selection is cleared, since the other branch brings
    // them back from the recent list; in the reverse order there would be nothing left to restore.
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

// A score keeps at least one part, so the last one cannot be removed.
bool CScoreContext::CanRemovePart() const
{
    return m_pScore && m_pScore->GetPartCount() > 1;
}

} // namespace jx
