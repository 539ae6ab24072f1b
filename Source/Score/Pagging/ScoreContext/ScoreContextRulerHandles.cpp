// The handles the score view's rulers show for the current line or, in
// print preview, for the page margins. Ids carry what a handle moves; the
// strip handles add the strip's index in the line.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "CScorePage.h"
#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

// Document option: which lines show the part names (0 to 5).
constexpr UINT kRulerOptionPartNames = 8240;
// Two colour sets keep the strip handles apart: this one for the tops and the gap, the next one
// for the staff heights.
constexpr std::uint32_t kRulerStripLight = 0x0000FF, kRulerStripDark = 0x000033, kRulerStripFill = 0xCCCCFF;
constexpr std::uint32_t kRulerHeightLight = 0xFF0000, kRulerHeightDark = 0x330000, kRulerHeightFill = 0xFFCCCC;

} // namespace

// Adds the handles to the two sinks, vertical positions to the left ruler and horizontal ones to
// the top. The sinks are not emptied here. Each position is the one SetRulerHandlePosition turns
// back into a value when the handle is dropped.
void CScoreContext::SetRulerHandles(IRulerHandleSink& left, IRulerHandleSink& top)
{
    ResyncIfStale();
    if (!m_pView || !m_pView->IsEditingPane() || !m_pPage || !m_pPart)
        return;
    const CScorePage& page = *m_pPage;
    const std::uint32_t mode = CPaletteManager::Instance().GetMode();
    // In print preview the margins are the whole offer, and just while the part's page formats are
    // in mode 5.
    if (IsPrintPreview()) {
        if (m_bRenderingCopy || m_pPart->PageFormats().GetMode() != 5)
            return;
        left.AddHandle(kRulerTopMargin, page.m_nTopMargin, 1, 0);
        left.AddHandle(kRulerBottomMargin, page.m_nHeight - page.m_nBottomMargin, 1, 0);
        top.AddHandle(kRulerLeftMargin, page.m_nLeftMargin, 1, 0);
        top.AddHandle(kRulerRightMargin, page.m_nWidth - page.m_nRightMargin, 1, 0);
        return;
    }
    // While the hand or the zoom tool is active the rulers stay without handles.
    if (m_bRenderingCopy || (mode & (modeHand | modeZoom)) != 0 || !m_pLine)
        return;
    const CPageLine& line = *m_pLine;
    // With a left margin of 200 and an indent of 50 the handle stands at 250, and a drop there
    // gives 50 again.
    top.AddHandle(kRulerLeftIndent, line.GetLeftIndent() + page.m_nLeftMargin, 1, 0);
    top.AddHandle(kRulerRightIndent, page.m_nWidth - line.GetRightIndent() - page.m_nRightMargin, 1, 0);
    const CScoreDocumentCore* document = m_pScore ? m_pScore->GetDocument() : nullptr;
    // Without a document or a stored option the value is 5, which the test below does not match,
    // so no name handle appears.
    const int names = document && document->GetNumberedOptions().count(kRulerOptionPartNames) != 0
                          ? document->GetNumberedOption(kRulerOptionPartNames)
                          : 5;
    // Values 0, 2 and 4 give the handle on whichever line is current, 1 and 3 only when it is the
    // first line of the part.
    if (names == 0 || names == 2 || names == 4 || ((names == 1 || names == 3) && line.IsFirstLineOfPart()))
        top.AddHandle(kRulerNameOffset, line.GetNameOffset() + page.m_nLeftMargin, 0, 0);
    const std::int32_t titleReserve = page.GetTitleReserve();
    const std::int32_t subtitleReserve = page.GetSubtitleReserve();
    // A reserve of 0 means the page holds no room for a title, so there is nothing to drag. The
    // subtitle follows the same rule.
    if (titleReserve != 0)
        left.AddHandle(kRulerTitle, m_pPart->GetParam(partParamTitleOffset) + page.m_nTopMargin + titleReserve, 0, 1);
    if (subtitleReserve != 0)
        left.AddHandle(kRulerSubtitle,
                       m_pPart->GetParam(partParamComposerOffset) + titleReserve + page.m_nTopMargin + subtitleReserve,
                       0, 1);
    left.AddHandle(kRulerStavesTop, line.GetStavesTop(), 1, 1);
    const auto& strips = line.GetStrips();
    for (std::size_t i = 0; i < strips.size(); ++i) {
        const CMeasureStrip& strip = *strips[i];
        const std::int32_t stripTop = line.GetStripTop(&strip);
        const auto index = static_cast<std::int32_t>(i);
        // The index goes into the low byte of the id, so a line can have at most 256 strips before
        // it would run into the kind.
        left.AddHandle(kRulerStripTop + index, stripTop, 1, 0, kRulerStripLight, kRulerStripDark, kRulerStripFill);
        // Stands on the bottom edge of the staff, so dragging it changes the height measured from
        // the strip's top.
        left.AddHandle(kRulerStripHeight + index, stripTop + strip.GetStaffHeight(), 0, 0, kRulerHeightLight,
                       kRulerHeightDark, kRulerHeightFill);
        // Only the last strip has a handle for the gap below it. Under the others the next strip's
        // top handle follows.
        if (i + 1 == strips.size())
            left.AddHandle(kRulerStripGap + index, stripTop + strip.GetStaffHeight() + strip.GetGapBelow(), 1, 0,
                           kRulerStripLight, kRulerStripDark, kRulerStripFill);
    }
}

} // namespace jx
