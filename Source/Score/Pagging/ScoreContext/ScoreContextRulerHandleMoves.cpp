// What a dropped ruler handle changes, as one step "Change position". The
// indents change on a progress worker, admitted to the MIDI model like the
// format dialogs' work; with the document option the measures keep their
// widths across the change.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CMeasureWidthSnapshot.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpPartScoreValue.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>
#include <memory>

namespace jx {

namespace {

constexpr UINT kIdsChangePosition = 44134;
// Step words of staff lines carry this anchor.
constexpr std::int32_t kRulerStepAnchor = 0x80000;

} // namespace

// The spacing flag (score parameter 0) goes off once a handle moved
// something by hand.
static void ScoreContextStopAutoSpacing(CScore& score, CEditTransaction& transaction)
{
    // The test keeps a parameter that is already 0 from being written again.
    if (score.GetParam(0) != 0)
        score.SetParam(transaction, 0, 0);
}

// Takes the handle id and the position it was dropped at. The position counts from the page's
// edge, so each case subtracts the origin its own value is measured from. These formulas reverse
// the ones in SetRulerHandles, and the two must change together or a handle jumps after the drop.
void CScoreContext::SetRulerHandlePosition(std::int32_t id, std::int32_t position)
{
    ResyncIfStale();
    if (!m_pScore || !m_pTransaction || !m_pPart || !m_pPage)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    const CScorePage& page = *m_pPage;
    const CScoreDocumentCore* document = m_pScore->GetDocument();
    // The option's presence is tested before its value is read. An absent option, or no document,
    // means the widths are not kept.
    const bool keepWidths = document && document->GetNumberedOptions().count(kOptionKeepMeasureWidths) != 0 &&
                            document->GetNumberedOption(kOptionKeepMeasureWidths) != 0;
    transaction.Begin(kIdsChangePosition);
    // The second byte of the id is the kind and the low byte the strip index: a strip kind plus 3
    // splits back into that kind and index 3.
    const std::int32_t kind = id & 0xFF00;
    const int index = id & 0xFF;
    // Stays null without a current line or when the index is past its last strip. The height and
    // gap cases test for that.
    CMeasureStrip* strip = m_pLine && index < static_cast<int>(m_pLine->GetStrips().size())
                               ? m_pLine->GetStrips()[static_cast<std::size_t>(index)].get()
                               : nullptr;
    switch (kind) {
    case kRulerLeftIndent:
    case kRulerRightIndent:
        // The right indent grows leftwards from the right margin: on a page 2100 wide with a
        // margin of 100, a drop at 1900 gives 2100 - 100 - 1900 = 100.
        if (m_pLine)
            ChangeIndentOnWorker(kind == kRulerLeftIndent,
                                 kind == kRulerLeftIndent ? position - page.m_nLeftMargin
                                                          : page.m_nWidth - page.m_nRightMargin - position,
                                 keepWidths);
        break;
    case kRulerNameOffset:
        if (m_pLine)
            m_pLine->SetNameOffsetAll(transaction, position - page.m_nLeftMargin);
        break;
    case kRulerStavesTop:
        if (m_pLine)
            m_pLine->SetExtraAboveAll(transaction, position - m_pLine->GetTop());
        break;
    case kRulerStripTop:
        MoveStaffGap(index, position);
        break;
    case kRulerStripHeight:
        if (strip) {
            // A staff of one line has no height to measure a space by.
            const std::int32_t steps =
                (strip->GetTopStep() | kRulerStepAnchor) - (strip->GetBottomStep() | kRulerStepAnchor);
            // A staff space covers two steps, hence the factor 2, applied before the division to
            // lose less in rounding. A height of 80 over 8 steps gives 80 * 2 / 8 = 20. A drop at
            // or above the strip's top ends at the minimum of 2.
            if (steps > 0)
                strip->SetStaffSpace(transaction,
                                     std::max<std::int32_t>(2, (position - m_pLine->GetStripTop(strip)) * 2 / steps));
        }
        break;
    case kRulerStripGap:
        // The gap starts at the bottom of the staff, so a drop inside the staff gives 0 and not a
        // negative gap.
        if (strip)
            strip->SetGapBelow(transaction, std::max<std::int32_t>(
                                                0, position - m_pLine->GetStripTop(strip) - strip->GetStaffHeight()));
        break;
    case kRulerTitle:
        // The title handle stands at offset + top margin + title reserve, and taking the last two
        // away leaves the offset.
        transaction.Execute(std::make_unique<COpPartParam>(
            *m_pScore, *m_pPart, partParamTitleOffset, position - page.GetTitleReserve() - page.m_nTopMargin));
        break;
    case kRulerSubtitle:
        // The subtitle lies below the title, so the title's reserve is subtracted as well as its
        // own.
        transaction.Execute(std::make_unique<COpPartParam>(
            *m_pScore, *m_pPart, partParamComposerOffset,
            position - page.GetSubtitleReserve() - page.GetTitleReserve() - page.m_nTopMargin));
        break;
    case kRulerTopMargin:
    case kRulerBottomMargin:
    case kRulerLeftMargin:
    case kRulerRightMargin: {
        // The changes are made on a local copy of the formats, which SetPageFormats then hands to
        // the part through the transaction.
        CPageFormatList formats = m_pPart->PageFormats();
        const int pageInPart = PageIndexInPart();
        // The Adjust calls get the change and not the new margin. With a top margin of 100, a drop
        // at 130 passes 30. For the bottom and right margins the distance is taken from the far
        // edge: height 3000, margin 100 and a drop at 2850 pass 50.
        if (kind == kRulerTopMargin)
            formats.AdjustTopMargin(pageInPart, position - page.m_nTopMargin);
        else if (kind == kRulerBottomMargin)
            formats.AdjustBottomMargin(pageInPart, page.m_nHeight - page.m_nBottomMargin - position);
        else if (kind == kRulerLeftMargin)
            formats.AdjustLeftMargin(pageInPart, position - page.m_nLeftMargin);
        else
            formats.AdjustRightMargin(pageInPart, page.m_nWidth - page.m_nRightMargin - position);
        // Top and bottom margins leave the line width alone, so the wish to keep the measure
        // widths is passed on just for the two side margins.
        const bool sides = kind == kRulerLeftMargin || kind == kRulerRightMargin;
        m_pPart->SetPageFormats(transaction, formats, sides && keepWidths, nullptr);
        break;
    }
    default:
        break;
    }
    // Runs inside the same step as the move, for the indent handles too.
    ScoreContextStopAutoSpacing(*m_pScore, transaction);
    // The layout is asked to work on the part only while the score still lists it.
    if (m_pLayout && m_pScore->IndexOfPart(m_pPart) >= 0)
        m_pLayout->RelayoutPart(m_pPart);
    SyncCursor();
    transaction.End();
}

// Sets one indent of the current line inside the step the caller has already opened. The body
// captures the arguments and locals by reference, so it must have finished before this method
// returns.
void CScoreContext::ChangeIndentOnWorker(bool left, std::int32_t value, bool keepWidths)
{
    CEditTransaction& transaction = *m_pTransaction;
    // Remembered because the current line is set back to it after the capture.
    const int lineIndex = m_nLine;
    const auto body = [&](CProgressInterface* progress) {
        progress->BeginRange(2);
        std::unique_ptr<CMeasureWidthSnapshot> snapshot;
        if (keepWidths && m_pLayout) {
            // The widths have to be captured before the indent changes, since the new indent
            // alters the room the measures share.
            snapshot = std::make_unique<CMeasureWidthSnapshot>(progress, m_pPart, *m_pLayout);
            snapshot->Capture(false);
            m_nLine = lineIndex;
            // Makes m_pLine follow the restored index, as the indent below is set through it.
            SyncCursor();
        }
        if (m_pLine) {
            if (left)
                m_pLine->SetLeftIndent(transaction, value);
            else
                m_pLine->SetRightIndent(transaction, value);
        }
        progress->Step(1);
        // The captured widths go back once the new indent is in place. Without a snapshot the
        // spacing flag is switched off instead.
        if (snapshot)
            snapshot->Apply(transaction);
        else
            ScoreContextStopAutoSpacing(*m_pScore, transaction);
        progress->EndRange();
        return true;
    };
    RunBusyWorker(body);
}

} // namespace jx

namespace jx {

void CScoreContext::RemoveStaff()
{
    ResyncIfStale();
    if (!m_pStrip || !m_pTransaction)
        return;
    // No step is opened here; the strip receives the transaction as it is.
    m_pStrip->DeleteStaffInLine(*m_pTransaction);
    RelayoutAndSync();
}

} // namespace jx
