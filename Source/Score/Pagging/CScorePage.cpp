/*
 * Stacks the lines of one page from top to bottom, then places, draws and searches them.
 * Pagination sets the header reserves, then offers lines through AddLine, which tests them against
 * the height left and takes ownership of those that fit. Drawing and lookups walk m_lines in that
 * order and pass the work on to the lines and strips. Stepping past either end of the page goes
 * through m_pList to the neighbouring pages.
 */
#include "CScorePage.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreContext.h"
#include "CScoreDrawContext.h"
#include "CScoreSelection.h"
#include "ProgramFlag.h"
#include "Items/CBarlineChunk.h"
#include "CScorePageList.h"
#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"

#include <climits>

namespace jx {

// The page keeps plain references to the part, the list and the pools, so they must outlive its
// use of them. Both header reserves start at zero.
CScorePage::CScorePage(const CPageFormat& format, int pageIndex, CPart* part, CScorePageList* list,
                       CLayoutPools& pools)
    : CPageFormat(format), m_nPageIndex(pageIndex), m_pPart(part), m_pList(list), m_pools(pools)
{
    // Ten is a starting capacity, not a limit on the number of lines.
    m_lines.reserve(10);
}

// Defined here because destroying the owned lines needs the full CPageLine type, which the header
// only forward declares.
CScorePage::~CScorePage() = default;

// Call this before AddLine and SetHeightToFirstLine, since both count the reserves. A zero reserve
// also keeps Draw from drawing that header.
void CScorePage::SetHeaderReserves(std::int32_t title, std::int32_t subtitle)
{
    m_nTitleReserve = title;
    m_nSubtitleReserve = subtitle;
}

// Accepts only a CPageLine; another type, or null, fails the cast and stays with the caller. On
// success the caller's pointer is left null.
bool CScorePage::AddLine(std::unique_ptr<IScorePageLine>& line)
{
    auto* pageLine = dynamic_cast<CPageLine*>(line.get());
    if (!pageLine)
        return false;
    std::unique_ptr<CPageLine> owned(pageLine);
    // Ownership has already passed to owned, so the caller's pointer must let go or the line would
    // be deleted twice.
    line.release();
    const bool taken = AddLine(owned);
    // A refused line goes back to the caller, who can offer it to another page.
    if (!taken)
        line.reset(owned.release());
    return taken;
}

// A refused line stays with the caller, but its width has been fitted and its strips built for
// this page.
bool CScorePage::AddLine(std::unique_ptr<CPageLine>& line)
{
    if (!line)
        return false;
    line->FitWidth(GetPrintableWidth());
    line->BuildStrips();
    const std::int64_t h = line->GetHeight();
    if (!m_lines.empty()) {
        // The break and height tests apply only when the page already has a line. A line that
        // starts a new page would otherwise be refused by an empty page too. With a printable
        // height of 1000, reserves of 100 and 50 and 700 used, a line of 150 fits exactly and one
        // of 151 is refused. The 64-bit sum avoids overflow.
        const CSystem* first = line->GetSystem();
        if (GetPrintableHeight() < static_cast<std::int64_t>(m_nSubtitleReserve) + m_nTitleReserve + m_nUsedHeight + h ||
            (first && first->StartsNewPage()))
            return false;
    } else if (h > GetPrintableHeight()) {
        // The first line is always taken; a line taller than the page gives up gap.
        line->ShrinkGaps(static_cast<std::int32_t>(m_nTopMargin + h + m_nBottomMargin - m_nHeight));
    }
    // The height is read again rather than taken from h, because ShrinkGaps may have changed it.
    m_nUsedHeight += line->GetHeight();
    line->SetPage(this);
    line->ComputeRegions();
    m_lines.push_back(std::move(line));
    return true;
}

// Needs the first line in place, and does nothing on an empty page. Margins of 50 and 50, reserves
// of 80 and 20 and a line of 300 give a page height of 500.
void CScorePage::SetHeightToFirstLine()
{
    if (m_lines.empty())
        return;
    m_nHeight = m_nSubtitleReserve + m_nTitleReserve + m_nBottomMargin + m_nTopMargin + m_lines.front()->GetHeight();
}

// ---- Placement and drawing ----------------------------------------------------------------

void CScorePage::PlaceInContext(CScoreDrawContext& dc)
{
    dc.AddPage(this, m_nWidth, m_nHeight, m_nLeftMargin, m_nTopMargin, m_nRightMargin, m_nBottomMargin,
               m_nTitleReserve, m_nSubtitleReserve, m_nTemplateSlot == 1 || m_nTemplateSlot == 3);
    for (const auto& line : m_lines)
        line->PlaceInContext(dc);
}

void CScorePage::PlaceStripsInContext(CScoreDrawContext& dc)
{
    for (const auto& line : m_lines)
        line->PlaceStripsInContext(dc);
}

void CScorePage::Relayout()
{
    for (const auto& line : m_lines)
        line->LayoutStrips(false);
}

// Options 3 and 4 mirror each other by template slot: in slot 2, option 3 gives right and option 4
// left, and in other slots the reverse. Option 2 and unknown values fall to the middle.
int CScorePage::GetPageNumberAlignment(int option) const
{
    const bool leftPage = m_nTemplateSlot == 2;
    switch (option) {
    case 0:
        return -1;
    case 1:
        return 1;
    case 3:
        return leftPage ? 1 : -1;
    case 4:
        return leftPage ? -1 : 1;
    default:
        return 0;
    }
}

void CScorePage::Draw(CScoreDrawContext& dc, const CRect* clip, CScoreContext* controller)
{
    if (controller)
        DrawFrameAndMargins(dc, *controller);
    const CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    // Testing for the entry first keeps a stored zero distinct from a missing option, which takes
    // the fallback.
    const auto option = [document](UINT id, int fallback) {
        if (!document || document->GetNumberedOptions().count(id) == 0)
            return fallback;
        return document->GetNumberedOption(id);
    };
    const int shown = option(kOptionPageNumbersShown, 2);
    // Value 0 numbers every page, 1 skips page index 0, and other values, including the fallback
    // 2, show no number. With a first number of 5, page index 2 shows 7.
    if (shown == 0 || (shown == 1 && m_nPageIndex != 0)) {
        const bool atTop = option(kOptionPageNumberAtBottom, 1) == 0;
        dc.DrawPageNumber(this, atTop, atTop ? m_nTopMargin : m_nBottomMargin, m_nLeftMargin, m_nRightMargin,
                          GetPageNumberAlignment(option(kOptionPageNumberPosition, 2)),
                          option(kOptionFirstPageNumber, 1) + m_nPageIndex);
    }
    // The headers draw on this page, not on whichever page the context
    // placed or drew last.
    dc.SelectPage(this);
    // A non-null score implies a non-null m_pPart, so the part is used below without its own
    // check.
    if (m_nTitleReserve != 0 && score) {
        CString title = score->GetTitle();
        // The part name is added only when the score has several parts and this one is named.
        if (score->GetPartCount() > 1 && !m_pPart->GetName().IsEmpty())
            title = title + CString(" - ") + m_pPart->GetName();
        dc.DrawPageHeaderCentred(m_pPart->GetParam(partParamTitleOffset) + m_nTitleReserve, title);
    }
    if (m_nSubtitleReserve != 0 && score)
        dc.DrawPageHeaderRight(m_pPart->GetParam(partParamComposerOffset) + m_nSubtitleReserve + m_nTitleReserve,
                               score->GetComposer());
    dc.xOrigin = m_nLeftMargin;
    if (controller)
        controller->ResyncIfStale();
    for (const auto& line : m_lines)
        line->Draw(dc, clip, controller);
}

void CScorePage::DrawFrameAndMargins(CScoreDrawContext& dc, CScoreContext& controller)
{
    dc.DrawPageFrame(this, false);
    // Margins follow the program preference on screen, but in print preview they depend on page
    // format mode 5. A rendered copy never shows them.
    const bool preview = controller.IsPrintPreview();
    const bool copy = controller.m_bRenderingCopy;
    const bool show = !copy && !preview && GetProgramPrefFlag(kOptionShowMargins, false);
    const bool centred = m_pPart && m_pPart->PageFormats().GetMode() == 5;
    if (show || (preview && !copy && centred))
        dc.DrawPageMargins(this, m_nTopMargin, m_nBottomMargin, m_nLeftMargin, m_nRightMargin);
}

// ---- Finding -------------------------------------------------------------------------------

bool CScorePage::FindNearestStrip(CPoint point, CScoreDrawContext& dc, CMeasureStrip*& strip, CPageLine*& line)
{
    int best = INT_MAX;
    for (const auto& candidate : m_lines) {
        CMeasureStrip* found = nullptr;
        const int distance = candidate->NearestStrip(point, dc, found);
        // The strict comparison keeps the upper line on a tie. The outputs are written only when a
        // line offers a strip, so callers should set them beforehand.
        if (found && distance < best) {
            best = distance;
            strip = found;
            line = candidate.get();
        }
    }
    return true;
}

// Both ends of the line's system range count as inside it.
CPageLine* CScorePage::FindLineBySystemIndex(int i) const
{
    for (const auto& line : m_lines) {
        const CSystem* first = line->GetSystem();
        const CSystem* last = line->GetLastSystem();
        if (first && last && first->GetIndex() <= i && last->GetIndex() >= i)
            return line.get();
    }
    return nullptr;
}

bool CScorePage::FindStripAt(CPoint point, CScoreDrawContext& dc, CMeasureStrip*& strip, CPageLine*& line)
{
    for (const auto& candidate : m_lines)
        if (candidate->StripAt(point, dc, strip)) {
            line = candidate.get();
            return true;
        }
    return false;
}

CPageLine* CScorePage::FindLineByBarNumber(int n) const
{
    // A system without an opening barline counts as -1. If a line's first system opens at bar 5
    // and its last at bar 8, numbers 5 to 8 find it.
    const auto number = [](const CSystem* system) {
        const CBarlineChunk* barline = system ? system->GetStartBarline() : nullptr;
        return barline ? barline->GetMeasureNumber() : -1;
    };
    for (const auto& line : m_lines) {
        const CSystem* first = line->GetSystem();
        const CSystem* last = line->GetLastSystem();
        if (first && last && number(first) <= n && number(last) >= n)
            return line.get();
    }
    return nullptr;
}

void CScorePage::CollectMeasuresInBand(CScoreSelection& selection, CScoreDrawContext& dc) const
{
    for (const auto& line : m_lines)
        for (const auto& strip : line->GetStrips())
            strip->CollectMeasuresInBand(selection, dc);
}

void CScorePage::CollectBoxesInBand(CScoreSelection& selection, CScoreDrawContext& dc, unsigned modeFlags, int tool,
                                    unsigned extra) const
{
    for (const auto& line : m_lines)
        for (const auto& strip : line->GetStrips())
            strip->CollectBoxesInBand(selection, dc, modeFlags, tool, extra);
}

// Compares pointers across all the line's system records, not just its first and last.
CPageLine* CScorePage::FindLineWithSystem(const CSystem* system) const
{
    for (const auto& line : m_lines)
        for (const TLineSystem& record : line->GetSystems())
            if (record.system == system)
                return line.get();
    return nullptr;
}

// ---- Navigation ------------------------------------------------------------------------------

int CScorePage::IndexOfLine(const CPageLine* line) const
{
    for (std::size_t k = 0; k < m_lines.size(); ++k)
        if (m_lines[k].get() == line)
            return static_cast<int>(k);
    return -1;
}

bool CScorePage::IsFirstLine(const CPageLine* line) const
{
    return !m_lines.empty() && m_lines.front().get() == line;
}

bool CScorePage::IsLastLine(const CPageLine* line) const
{
    return !m_lines.empty() && m_lines.back().get() == line;
}

// Asks the list for the position instead of using m_nPageIndex; a page without a list is never
// first.
bool CScorePage::IsFirstPageOfPart() const
{
    return m_pList && m_pList->IndexOfPage(this) == 0;
}

CScorePage* CScorePage::GetNextPage() const
{
    const int index = m_pList ? m_pList->IndexOfPage(this) : -1;
    return index >= 0 ? m_pList->GetPage(static_cast<std::size_t>(index) + 1) : nullptr;
}

CScorePage* CScorePage::GetPreviousPage() const
{
    const int index = m_pList ? m_pList->IndexOfPage(this) : -1;
    return index > 0 ? m_pList->GetPage(static_cast<std::size_t>(index) - 1) : nullptr;
}

// A null line means start at the top of this page. With crossPages, a last line, or one not on
// this page, leads to the first line of the next page that has any.
CPageLine* CScorePage::GetNextLine(const CPageLine* line, bool crossPages) const
{
    if (!line)
        return m_lines.empty() ? nullptr : m_lines.front().get();
    const int index = IndexOfLine(line);
    if (index >= 0 && static_cast<std::size_t>(index) + 1 < m_lines.size())
        return m_lines[static_cast<std::size_t>(index) + 1].get();
    if (!crossPages)
        return nullptr;
    for (const CScorePage* page = GetNextPage(); page; page = page->GetNextPage())
        if (!page->m_lines.empty())
            return page->m_lines.front().get();
    return nullptr;
}

// Mirrors GetNextLine: null gives the last line here. Index 0 and the not-found -1 both go on to
// earlier pages, skipping empty ones.
CPageLine* CScorePage::GetPreviousLine(const CPageLine* line, bool crossPages) const
{
    if (!line)
        return m_lines.empty() ? nullptr : m_lines.back().get();
    const int index = IndexOfLine(line);
    if (index > 0)
        return m_lines[static_cast<std::size_t>(index) - 1].get();
    if (!crossPages)
        return nullptr;
    for (const CScorePage* page = GetPreviousPage(); page; page = page->GetPreviousPage())
        if (!page->m_lines.empty())
            return page->m_lines.back().get();
    return nullptr;
}

// Lines stack without extra space between them. With a top margin of 50, reserves of 80 and 20 and
// lines of 300 and 250, the third line starts at 700. A line not on this page gives the bottom of
// the last one.
std::int32_t CScorePage::GetLineTop(const CPageLine* line) const
{
    std::int32_t top = m_nTopMargin + m_nTitleReserve + m_nSubtitleReserve;
    for (const auto& candidate : m_lines) {
        if (candidate.get() == line)
            break;
        top += candidate->GetHeight();
    }
    return top;
}

} // namespace jx
